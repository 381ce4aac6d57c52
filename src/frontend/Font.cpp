/*
 * Turns two TrueType files into signed-distance glyphs packed in one square atlas, then answers
 * glyph, kerning and width queries from tables. The constructor bakes the regular face and then
 * the bold one; both share the pen and row height, so the second carries on where the first
 * stopped. Everything is read from the files while baking, so the list of wanted code points
 * decides what can be drawn later. Glyphs are kept at the base size, and kerning and width queries
 * scale to the size asked for.
 */
#include "frontend/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/core/Catalogue.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// Values drop by 25.6 per pixel from 128 on the outline, so they reach 0 five pixels outside it,
// just where the padding ends.
constexpr float kDistScale = 128.0f / kPadding;

// The order here is also the packing order. U+FFFD has to be included, because the constructor
// takes the fallback glyph from it.
std::vector<char32_t> wantedCodePoints() {
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
  for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192,
                     0x2193, 0x25B6, 0x25C0, 0x25B2, 0x25BC, 0x2605, 0x2606, 0x2713, 0x2715, 0x23F8, 0x2016, 0xFFFD})
    cps.push_back(c);
  return cps;
}

// The order of the pair matters: A then V and V then A get different keys, as the first code point
// fills the upper 32 bits.
std::uint64_t pairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

}  // namespace

Font::Font(const std::string& regularFile, const std::string& boldFile) {
  // Zero reads as far outside any outline, so the gaps between glyphs stay empty.
  atlas_.assign(static_cast<std::size_t>(atlasSize_) * atlasSize_, 0);
  bake(faces_[0], regularFile);
  bake(faces_[1], boldFile);
  missing_ = glyph(0xFFFD, false);
}

Font Font::standard() {
  // An installed or browser build carries its fonts beside its assets; a build tree uses the
  // system's.
  std::error_code ec;
  fs::path dir = defaultAssetDir().parent_path() / "fonts";
  if (!fs::is_regular_file(dir / "DejaVuSans.ttf", ec)) dir = "/usr/share/fonts/truetype/dejavu";
  return Font((dir / "DejaVuSans.ttf").string(), (dir / "DejaVuSans-Bold.ttf").string());
}

void Font::bake(Face& face, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("font file not found: " + file);
  // The font info points into these bytes instead of copying them, so they must live until the
  // last glyph and kerning value has been read.
  const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  stbtt_fontinfo fontInfo{};
  stbtt_fontinfo* info = &fontInfo;
  if (data.empty() || !stbtt_InitFont(info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
    throw std::runtime_error("not a TrueType font: " + file);
  face.scale = stbtt_ScaleForPixelHeight(info, kBaseSize);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
  // Both faces write the line metrics, so those of the bold face, baked last, are the ones kept.
  ascent_ = static_cast<float>(asc) * face.scale;
  descent_ = static_cast<float>(desc) * face.scale;
  lineGap_ = static_cast<float>(gap) * face.scale;

  // The distance fields are most of the start-up time (about half a millisecond a glyph), so they
  // are made on several threads; packing stays in code-point order, so the atlas is the same.
  // Each code point's kerning against every other is read on the same threads.
  struct Made {
    bool present = false;
    int advance = 0, w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* sdf = nullptr;
    std::vector<std::pair<char32_t, int>> kerns;  // the code points after this one that kern
  };
  const std::vector<char32_t> cps = wantedCodePoints();
  std::vector<int> glyphIndex(cps.size());
  for (std::size_t i = 0; i < cps.size(); ++i) glyphIndex[i] = stbtt_FindGlyphIndex(info, static_cast<int>(cps[i]));
  // A font with neither table skips the pair loop, which would otherwise make 214 x 214 = 45,796
  // look-ups.
  const bool kerned = info->kern || info->gpos;
  std::vector<Made> made(cps.size());
  // Workers take every step-th code point, so with 8 of them worker 1 makes entries 1, 9, 17 and
  // so on. Each writes only its own entries of made, which is why no lock is needed.
  auto makeSome = [&](std::size_t first, std::size_t step) {
    for (std::size_t i = first; i < cps.size(); i += step) {
      const int cp = static_cast<int>(cps[i]);
      Made& m = made[i];
      for (std::size_t j = 0; kerned && j < cps.size(); ++j)
        if (const int k = stbtt_GetGlyphKernAdvance(info, glyphIndex[i], glyphIndex[j])) m.kerns.emplace_back(cps[j], k);
      // Index 0 means the font lacks the code point; it stays absent, so glyph() returns the
      // fallback for it.
      if (cp != 32 && glyphIndex[i] == 0) continue;
      m.present = true;
      int lsb = 0;
      stbtt_GetCodepointHMetrics(info, cp, &m.advance, &lsb);
      // The result is null for a glyph without an outline, such as the space, which then keeps
      // only its advance.
      m.sdf = stbtt_GetCodepointSDF(info, face.scale, cp, kPadding, kOnEdge, kDistScale, &m.w, &m.h, &m.xo, &m.yo);
    }
  };
#ifdef __EMSCRIPTEN__
  makeSome(0, 1);  // a page has one thread
#else
  // hardware_concurrency may return 0; the clamp turns that into 1, and the calling thread does
  // all the work.
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
  {
    // The threads join when this block closes, so made is complete before packing reads it.
    std::vector<std::jthread> pool;
    for (std::size_t k = 1; k < workers; ++k) pool.emplace_back(makeSome, k, workers);
    makeSome(0, workers);
  }
#endif

  for (std::size_t i = 0; i < cps.size(); ++i) {
    Made& m = made[i];
    for (const auto& [next, k] : m.kerns) face.kerns.emplace(pairKey(cps[i], next), k);
    if (!m.present) continue;
    Glyph g;
    g.advance = static_cast<float>(m.advance) * face.scale;
    if (m.sdf) {
      const int w = m.w, h = m.h;
      // One free pixel between glyphs keeps texture filtering from picking up a neighbour. With
      // the pen at 1000, a glyph 30 wide gives 1031, past 1024, and starts a new row.
      if (penX_ + w + 1 >= atlasSize_) {
        penX_ = 1;
        penY_ += rowH_ + 1;
        rowH_ = 0;
      }
      if (penY_ + h + 1 >= atlasSize_) {
        // Earlier bitmaps were freed as they were packed, so this one and those after it are all
        // that remain.
        for (std::size_t j = i; j < made.size(); ++j) stbtt_FreeSDF(made[j].sdf, nullptr);
        throw std::runtime_error("the glyph atlas is full");
      }
      for (int y = 0; y < h; ++y)
        std::copy_n(m.sdf + static_cast<std::ptrdiff_t>(y) * w, w,
                    atlas_.begin() + static_cast<std::ptrdiff_t>(penY_ + y) * atlasSize_ + penX_);
      stbtt_FreeSDF(m.sdf, nullptr);
      m.sdf = nullptr;
      const float inv = 1.0f / static_cast<float>(atlasSize_);
      g.u0 = static_cast<float>(penX_) * inv;
      g.v0 = static_cast<float>(penY_) * inv;
      g.u1 = static_cast<float>(penX_ + w) * inv;
      g.v1 = static_cast<float>(penY_ + h) * inv;
      // The bitmap was made at the base size, so its offsets and size need no scaling, unlike the
      // advance, which comes in font units.
      g.xoff = static_cast<float>(m.xo);
      g.yoff = static_cast<float>(m.yo);
      g.w = static_cast<float>(w);
      g.h = static_cast<float>(h);
      penX_ += w + 1;
      rowH_ = std::max(rowH_, h);
    }
    face.glyphs[cps[i]] = g;
  }
}

const Glyph& Font::glyph(char32_t cp, bool bold) const {
  const Face& f = faces_[bold ? 1 : 0];
  auto it = f.glyphs.find(cp);
  if (it != f.glyphs.end()) return it->second;
  return missing_;
}

float Font::kerning(char32_t a, char32_t b, bool bold, float size) const {
  const Face& f = faces_[bold ? 1 : 0];
  const auto it = f.kerns.find(pairKey(a, b));
  if (it == f.kerns.end()) return 0.0f;
  // The face scale turns font units into base-size pixels, and the rest fits the text size: -2
  // pixels at 40 becomes -1 at 20.
  return static_cast<float>(it->second) * f.scale * size / kBaseSize;
}

void Font::releaseAtlas() {
  atlas_.clear();
  // clear() alone would keep the memory reserved.
  atlas_.shrink_to_fit();
}

float Font::measure(std::string_view s, float size, bool bold) const {
  float w = 0.0f;
  char32_t prev = 0;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = nextCodePoint(s, i);
    // Kerning belongs to a pair, so the first code point adds none.
    if (prev) w += kerning(prev, cp, bold, size);
    w += glyph(cp, bold).advance * size / kBaseSize;
    prev = cp;
  }
  return w;
}

// The caller must keep i below the size. The first byte gives the length and top bits, and each
// following byte adds six more: E2 82 AC gives 2, then 0x82, then 0x20AC.
char32_t Font::nextCodePoint(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    // A stray continuation byte or invalid lead byte uses up one byte, so callers' loops still
    // advance.
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks the sequence is not consumed, so the next call starts on it and a valid
    // character there is kept.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace kb
