#pragma once
// Everything flat on the screen in one vertex stream: rounded, soft-edged rectangles and
// distance-field text, drawn in the order they were added (one draw call per run of the same kind).
#include "frontend/Gl.h"

#include <initializer_list>
#include <vector>

#include "frontend/Font.h"
#include "frontend/GlProgram.h"
#include "frontend/TextLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/core/Math.h"

namespace kb {

class UiBatch {
 public:
  explicit UiBatch(const Font& font);
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  const Font& font() const { return font_; }

  void begin(int width, int height);
  // A rectangle in pixels (top-left corner); `radius` rounds its corners, `soft` widens the edge's
  // fade (a drop shadow is a dark rectangle with a soft edge).
  void rect(float x, float y, float w, float h, const Color& color, float radius = 0.0f, float soft = 1.0f);
  // A ring (outline) of `thickness` pixels inside the rectangle.
  void outline(float x, float y, float w, float h, const Color& color, float radius, float thickness);
  // A rounded panel with a light rim inside its edge (buttons), drawn in one pass.
  void panel(float x, float y, float w, float h, const Color& color, float radius, float rim);
  void glyph(const PlacedGlyph& g, float dx, float dy, const Color& tint);
  void text(const TextBlock& block, float x, float y, const Color& tint);
  // One line of text in the regular or bold face; returns its width.
  float line(const std::string& text, float x, float baselineY, float size, const Color& color, bool bold = false);
  void flush();

  int drawCalls() const { return drawCalls_; }
  int quadsDrawn() const { return quads_; }

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float p0, p1, p2, p3;  // rect: half size, radius, softness; glyph: font pixel size
    float mode;            // 0 rectangle, 1 glyph, 2 outline (p3 = thickness), 3 solid square panel, 4 panel with rim (p3 = rim)
  };
  void quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, const Color& c, float p0,
            float p1, float p2, float p3, float mode);

  const Font& font_;
  enum class Kind { Flat, Shape, Text };
  struct Segment {
    std::size_t first, count;
    Kind kind;
  };
  void append(Kind kind, std::initializer_list<Vertex> vs);
  void putDownText();

  GlProgram flat_, shapes_, text_;
  std::vector<Segment> segments_;
  std::vector<Vertex> pendingText_;
  std::vector<ScreenRect> pendingBoxes_;  // where the waiting glyphs are
  GLuint vao_ = 0, vbo_ = 0, atlas_ = 0;
  std::vector<Vertex> vertices_;
  int width_ = 1, height_ = 1;
  int drawCalls_ = 0;
  int quads_ = 0;
};

}  // namespace kb
