#pragma once
// The one font family of the game, regular and bold, as signed-distance glyphs in one atlas so
// text stays crisp at any size from one texture (and the whole UI is one draw call).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kb {

struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates
  float xoff = 0, yoff = 0;              // bitmap's top-left from the pen, at the base size
  float w = 0, h = 0;                    // bitmap size at the base size
  float advance = 0;                     // at the base size
};

class Font {
 public:
  static constexpr float kBaseSize = 40.0f;  // pixel height the distance field was made at

  // Reads the two TrueType files and builds the atlas (no GPU needed); throws when a file is
  // missing or not a font. The files are not kept: kerning is known for the made code points
  // only (any other reads as none).
  Font(const std::string& regularFile, const std::string& boldFile);
  // The DejaVu Sans pair installed with the system fonts.
  static Font standard();

  int atlasSize() const { return atlasSize_; }
  // The atlas's pixels, until releaseAtlas(): once they are in a texture this copy can go.
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }
  void releaseAtlas();

  // The glyph of a code point in the regular or bold face; a box glyph for ones the font lacks.
  const Glyph& glyph(char32_t cp, bool bold) const;
  float kerning(char32_t a, char32_t b, bool bold, float size) const;
  float ascent(float size) const { return ascent_ * size / kBaseSize; }
  float descent(float size) const { return descent_ * size / kBaseSize; }  // negative
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / kBaseSize; }
  // Width of a single line of text at `size` pixels.
  float measure(std::string_view utf8, float size, bool bold) const;

  // The next code point of UTF-8 text (malformed bytes read as U+FFFD); advances `i`.
  static char32_t nextCodePoint(std::string_view s, std::size_t& i);

 private:
  // What is kept of a face once its glyphs are made: the font file itself is let go, so the
  // kerning of every pair of made code points that kerns is read from it while baking.
  struct Face {
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, int> kerns;  // (first << 32 | second) -> font units
    float scale = 1.0f;
  };
  void bake(Face& face, const std::string& file);

  Face faces_[2];
  int atlasSize_ = 1024;
  std::vector<std::uint8_t> atlas_;
  int penX_ = 1, penY_ = 1, rowH_ = 0;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  Glyph missing_;
};

}  // namespace kb
