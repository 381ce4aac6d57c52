/*
 * Turns panels, outlines and text into quads of two triangles and draws them in runs that share a
 * shader program. The shape methods and the text methods meet in quad(), which sends shapes
 * straight to the vertex list through append() and holds glyphs back until putDownText() moves
 * them there. A frame runs begin(), then the drawing methods, then flush(). A GL context must be
 * current from construction to destruction, and the font is kept by reference, so it must outlive
 * the batch.
 */
#include "frontend/UiBatch.h"

#include "frontend/GlMesh.h"

#include <algorithm>
#include <cstddef>

namespace kb {
namespace {

// Positions arrive in pixels with y down and leave in clip space with y up: on a screen 800 wide,
// x = 0 gives -1 and x = 800 gives 1, while y = 0 gives 1. The mode travels as a float, so adding
// 0.5 before the cast rounds it to the nearest whole number.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in float aMode;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
flat out int vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  vMode = int(aMode + 0.5);
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Two programs over one vertex stream: the software renderer runs both sides of a branch, so
// shapes never pay for the glyphs' texture reads and glyphs never pay for the shapes' distances.
const char* kShapeFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
flat in int vMode;
out vec4 oColor;
void main() {
  vec2 q = abs(vUv) - vParams.xy + vParams.z;
  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
  float a = vMode == 2 ? clamp(0.5 - d, 0.0, 1.0) * clamp(d + vParams.w + 0.5, 0.0, 1.0)
                       : clamp(0.5 - d / (vMode == 4 ? 1.0 : vParams.w), 0.0, 1.0);
  // Mode 4: a panel with a light rim of vParams.w pixels inside its edge, in one pass.
  float rim = vMode == 4 ? clamp(d + vParams.w + 0.5, 0.0, 1.0) * 0.22 : 0.0;
  oColor = vec4(mix(vColor.rgb, vec3(1.0), rim), vColor.a * a);
}
)";

// Square, solid panels (backdrops, bands): no edge to work out and nothing to blend.
const char* kFlatFragment = R"(
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// The glyph's edge lies where the distance is 0.5. The floor of 0.02 keeps the two smoothstep
// limits apart where the distance is constant, since equal limits give an undefined result.
const char* kTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
flat in int vMode;
uniform sampler2D uAtlas;
out vec4 oColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d), 0.02) * 0.75;
  oColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
}
)";

}  // namespace

UiBatch::UiBatch(const Font& font)
    : font_(font), flat_(kVertex, kFlatFragment), shapes_(kVertex, kShapeFragment), text_(kVertex, kTextFragment) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // The attribute pointers are stored in the bound vertex array and refer to the buffer bound at
  // that moment, so both binds come before setAttributes().
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  setAttributes(sizeof(Vertex), {{0, 2, GL_FLOAT, offsetof(Vertex, x)},
                                 {1, 2, GL_FLOAT, offsetof(Vertex, u)},
                                 {2, 4, GL_FLOAT, offsetof(Vertex, r)},
                                 {3, 4, GL_FLOAT, offsetof(Vertex, p0)},
                                 {4, 1, GL_FLOAT, offsetof(Vertex, mode)}});
  glBindVertexArray(0);

  glGenTextures(1, &atlas_);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  // The atlas has one byte per pixel; with the default alignment of 4, rows whose width is not a
  // multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasSize(), font.atlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
               font.atlas().data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiBatch::~UiBatch() {
  glDeleteTextures(1, &atlas_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void UiBatch::begin(int width, int height) {
  width_ = width;
  height_ = height;
  vertices_.clear();
  segments_.clear();
  pendingText_.clear();
  pendingBoxes_.clear();
  drawCalls_ = 0;
  quads_ = 0;
}

void UiBatch::quad(float x, float y, float w, float h, float u0, float v0, float u1, float v1, const Color& c,
                   float p0, float p1, float p2, float p3, float mode) {
  const Vertex a{x, y, u0, v0, c.r, c.g, c.b, c.a, p0, p1, p2, p3, mode};
  const Vertex b{x + w, y, u1, v0, c.r, c.g, c.b, c.a, p0, p1, p2, p3, mode};
  const Vertex cc{x + w, y + h, u1, v1, c.r, c.g, c.b, c.a, p0, p1, p2, p3, mode};
  const Vertex d{x, y + h, u0, v1, c.r, c.g, c.b, c.a, p0, p1, p2, p3, mode};
  if (mode == 1.0f) {
    // Glyphs wait, so the text of many controls goes in one draw; they are put down before any
    // later shape that would cover them, so what is on top stays on top.
    pendingText_.insert(pendingText_.end(), {a, b, cc, a, cc, d});
    return;
  }
  // Boxes that just touch do not overlap: text ending at x = 140 keeps waiting when a quad starts
  // at 140. One hit puts down all the waiting text, because glyphs are not kept apart by box.
  for (const ScreenRect& box : pendingBoxes_)
    if (x < box.x + box.w && box.x < x + w && y < box.y + box.h && box.y < y + h) {
      putDownText();
      break;
    }
  append(mode == 3.0f ? Kind::Flat : Kind::Shape, {a, b, cc, a, cc, d});
}

// A segment grows while the kind stays the same, so two panels and then a flat band give {0, 12,
// Shape} and {12, 6, Flat}. Segments must cover the vertex list without gaps, hence a new one
// starts at the size before the insert.
void UiBatch::append(Kind kind, std::initializer_list<Vertex> vs) {
  if (segments_.empty() || segments_.back().kind != kind) segments_.push_back({vertices_.size(), 0, kind});
  segments_.back().count += vs.size();
  vertices_.insert(vertices_.end(), vs);
}

void UiBatch::putDownText() {
  if (!pendingText_.empty()) {
    if (segments_.empty() || segments_.back().kind != Kind::Text) segments_.push_back({vertices_.size(), 0, Kind::Text});
    segments_.back().count += pendingText_.size();
    vertices_.insert(vertices_.end(), pendingText_.begin(), pendingText_.end());
  }
  pendingText_.clear();
  pendingBoxes_.clear();
}

void UiBatch::rect(float x, float y, float w, float h, const Color& color, float radius, float soft) {
  if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  // Half the shorter side is the largest radius that fits: 12 on a 40 by 10 rectangle becomes 5.
  const float r = std::min(radius, std::min(w, h) * 0.5f);
  if (r <= 0.0f && soft <= 1.0f && color.a >= 1.0f) {
    // A solid square panel (a backdrop, a band): drawn as it is, with nothing to blend.
    quad(x, y, w, h, 0, 0, 0, 0, color, 0, 0, 0, 0, 3.0f);
    return;
  }
  // The quad grows by the soft edge so the fade is not cut off; uv is the offset from the centre.
  const float g = soft;
  // With w = 100, h = 40 and soft = 10 the quad is 120 by 60 and uv runs from -60 to 60 and -30 to
  // 30, around a half size of 50 by 20. The fade spans 5 pixels each side of the edge. The floor
  // of 0.5 keeps the shader from dividing by zero.
  quad(x - g, y - g, w + 2 * g, h + 2 * g, -w * 0.5f - g, -h * 0.5f - g, w * 0.5f + g, h * 0.5f + g, color, w * 0.5f,
       h * 0.5f, r, std::max(soft, 0.5f), 0.0f);
}

void UiBatch::outline(float x, float y, float w, float h, const Color& color, float radius, float thickness) {
  if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  const float r = std::min(radius, std::min(w, h) * 0.5f);
  quad(x - 1, y - 1, w + 2, h + 2, -w * 0.5f - 1, -h * 0.5f - 1, w * 0.5f + 1, h * 0.5f + 1, color, w * 0.5f, h * 0.5f,
       r, thickness, 2.0f);
}

void UiBatch::panel(float x, float y, float w, float h, const Color& color, float radius, float rim) {
  if (w <= 0.0f || h <= 0.0f || color.a <= 0.0f) return;
  const float r = std::min(radius, std::min(w, h) * 0.5f);
  quad(x - 1, y - 1, w + 2, h + 2, -w * 0.5f - 1, -h * 0.5f - 1, w * 0.5f + 1, h * 0.5f + 1, color, w * 0.5f, h * 0.5f,
       r, rim, 4.0f);
}

void UiBatch::glyph(const PlacedGlyph& g, float dx, float dy, const Color& tint) {
  quad(g.x + dx, g.y + dy, g.w, g.h, g.u0, g.v0, g.u1, g.v1, g.color * tint, g.size, 0, 0, 0, 1.0f);
  pendingBoxes_.push_back(ScreenRect{g.x + dx, g.y + dy, g.w, g.h});
}

void UiBatch::text(const TextBlock& block, float x, float y, const Color& tint) {
  if (block.glyphs.empty()) return;
  // The limits start inside out so the first glyph sets all four. One box covers the whole block,
  // which keeps the overlap test in quad() short but counts the gaps between glyphs as text too.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const PlacedGlyph& g : block.glyphs) {
    quad(g.x + x, g.y + y, g.w, g.h, g.u0, g.v0, g.u1, g.v1, g.color * tint, g.size, 0, 0, 0, 1.0f);
    x0 = std::min(x0, g.x + x);
    y0 = std::min(y0, g.y + y);
    x1 = std::max(x1, g.x + x + g.w);
    y1 = std::max(y1, g.y + y + g.h);
  }
  pendingBoxes_.push_back(ScreenRect{x0, y0, x1 - x0, y1 - y0});
}

float UiBatch::line(const std::string& s, float x, float baselineY, float size, const Color& color, bool bold) {
  TextStyle st;
  st.bold = bold;
  st.color = color;
  st.size = size;
  const TextBlock b = layoutText(font_, {TextRun{s, st}}, 1.0f, 0.0f, "left");
  text(b, x, baselineY - font_.ascent(size), Color(1.0f));
  return b.width;
}

void UiBatch::flush() {
  // Glyphs still waiting must join the list before the empty check, or a batch of text alone would
  // draw nothing.
  putDownText();
  if (vertices_.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The alpha channel takes the source at full weight: half-transparent paint over an opaque
  // target gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas_);
  for (const GlProgram* p : {&flat_, &shapes_, &text_}) {
    p->use();
    glUniform2f(p->uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
  }
  // glUniform1i() writes to the program in use, which is text_ because it comes last in the loop
  // above.
  glUniform1i(text_.uniform("uAtlas"), 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  for (const Segment& seg : segments_) {
    if (seg.kind == Kind::Flat) glDisable(GL_BLEND);
    (seg.kind == Kind::Text ? text_ : seg.kind == Kind::Flat ? flat_ : shapes_).use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(seg.first), static_cast<GLsizei>(seg.count));
    if (seg.kind == Kind::Flat) glEnable(GL_BLEND);
    ++drawCalls_;
  }
  glBindVertexArray(0);
  quads_ += static_cast<int>(vertices_.size() / 6);
  vertices_.clear();
  segments_.clear();
}

}  // namespace kb
