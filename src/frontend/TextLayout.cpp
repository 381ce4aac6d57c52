/*
 * Turns styled text into positioned glyph quads in two passes. split() cuts the runs into words,
 * spaces and breaks, which layoutText() sets along lines; once a line's tallest style is known,
 * its glyphs are shifted to their alignment and baseline. fitText() repeats the whole layout at
 * smaller scales when the block overflows its box.
 */
#include "frontend/TextLayout.h"

#include <algorithm>

namespace kb {
namespace {

// Points at the style inside the caller's run, so the runs must outlive the pieces.
struct Piece {
  std::string text;
  const TextStyle* style;
  enum Kind { Word, Space, Break } kind;
};

// A piece never spans two runs, so a word that changes style midway becomes two pieces and can
// wrap between them.
std::vector<Piece> split(const std::vector<TextRun>& runs) {
  std::vector<Piece> out;
  for (const TextRun& r : runs) {
    std::size_t i = 0;
    while (i < r.text.size()) {
      const char c = r.text[i];
      if (c == '\n') {
        out.push_back({"", &r.style, Piece::Break});
        ++i;
        continue;
      }
      const bool space = c == ' ' || c == '\t';
      std::size_t j = i;
      while (j < r.text.size() && r.text[j] != '\n' && ((r.text[j] == ' ' || r.text[j] == '\t') == space)) ++j;
      out.push_back({r.text.substr(i, j - i), &r.style, space ? Piece::Space : Piece::Word});
      i = j;
    }
  }
  return out;
}

struct Line {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;
  float ascent = 0;
  float height = 0;
};

}  // namespace

TextBlock layoutText(const Font& font, const std::vector<TextRun>& runs, float pixelScale, float maxWidth,
                     const std::string& align) {
  std::vector<Line> lines(1);
  float pen = 0.0f;
  const float baseSize = runs.empty() ? 32.0f * pixelScale : runs.front().style.size * pixelScale;
  auto newLine = [&] {
    lines.emplace_back();
    pen = 0.0f;
  };
  auto place = [&](const Piece& p) {
    const float size = p.style->size * pixelScale;
    const float k = size / Font::kBaseSize;
    Line& line = lines.back();
    line.ascent = std::max(line.ascent, font.ascent(size));
    line.height = std::max(line.height, font.lineHeight(size));
    char32_t prev = 0;
    for (std::size_t i = 0; i < p.text.size();) {
      const char32_t cp = Font::nextCodePoint(p.text, i);
      if (prev) pen += font.kerning(prev, cp, p.style->bold, size);
      const Glyph& g = font.glyph(cp, p.style->bold);
      if (g.w > 0) {
        PlacedGlyph pg;
        pg.x = pen + g.xoff * k;
        pg.y = g.yoff * k;  // from the baseline; the line's ascent is added once the line is done
        pg.w = g.w * k;
        pg.h = g.h * k;
        pg.u0 = g.u0;
        pg.v0 = g.v0;
        pg.u1 = g.u1;
        pg.v1 = g.v1;
        pg.size = size;
        pg.color = p.style->color;
        line.glyphs.push_back(pg);
      }
      pen += g.advance * k;
      prev = cp;
    }
    // Spaces move the pen but not the width, so trailing ones do not push centred or right-aligned
    // text aside.
    if (p.kind == Piece::Word) line.width = pen;
  };

  for (const Piece& p : split(runs)) {
    if (p.kind == Piece::Break) {
      const float size = p.style->size * pixelScale;
      lines.back().height = std::max(lines.back().height, font.lineHeight(size));
      lines.back().ascent = std::max(lines.back().ascent, font.ascent(size));
      newLine();
      continue;
    }
    // Spaces after a "\n" go as well; those opening the first line stay.
    if (p.kind == Piece::Space && pen == 0.0f && lines.size() > 1) continue;  // no leading space after a wrap
    // A word too wide for any line is set whole on its own line, as pen > 0 prevents endless
    // wrapping. With maxWidth 100 and pen 60, a word of 40.4 stays and one of 41 wraps.
    if (p.kind == Piece::Word && maxWidth > 0.0f && pen > 0.0f &&
        pen + font.measure(p.text, p.style->size * pixelScale, p.style->bold) > maxWidth + 0.5f)
      newLine();
    place(p);
  }

  TextBlock block;
  float y = 0.0f;
  for (Line& line : lines) {
    // Nothing was placed here, as after a final "\n" or with no runs, so the first run's size
    // gives the height.
    if (line.height == 0.0f) {
      line.height = font.lineHeight(baseSize);
      line.ascent = font.ascent(baseSize);
    }
    block.width = std::max(block.width, line.width);
  }
  const float frame = maxWidth > 0.0f ? maxWidth : block.width;
  for (Line& line : lines) {
    float dx = 0.0f;
    if (align == "center") dx = (frame - line.width) * 0.5f;
    else if (align == "right") dx = frame - line.width;
    for (PlacedGlyph& g : line.glyphs) {
      g.x += dx;
      g.y += y + line.ascent;
      block.glyphs.push_back(g);
    }
    y += line.height;
  }
  block.height = y;
  block.lines = static_cast<int>(lines.size());
  return block;
}

TextBlock fitText(const Font& font, const std::vector<TextRun>& runs, float pixelScale, float boxWidth,
                  float boxHeight, const std::string& align) {
  const float maxW = std::max(boxWidth, 1.0f);
  TextBlock block = layoutText(font, runs, pixelScale, maxW, align);
  // Without a height there is no shrinking, even for a word that is too wide.
  if (boxHeight <= 0.0f) return block;
  // Each try shrinks by what overflows (wrapping changes with the size, so a few tries settle it).
  float scale = pixelScale;
  for (int tries = 0; tries < 24 && (block.width > maxW + 0.5f || block.height > boxHeight + 0.5f); ++tries) {
    const float k = std::min(block.width > maxW ? maxW / block.width : 1.0f,
                             block.height > boxHeight ? boxHeight / block.height : 1.0f);
    // Height 110 in a box of 100 scales by 0.91; height 101 would give 0.99 but is held to 0.97,
    // so each try makes real progress.
    scale *= std::clamp(k, 0.5f, 0.97f);
    block = layoutText(font, runs, scale, maxW, align);
  }
  return block;
}

}  // namespace kb
