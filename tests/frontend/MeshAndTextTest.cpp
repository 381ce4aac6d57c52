// The data the renderer draws from: closed, outward-facing unit meshes, and text laid out in
// lines that stay inside their box.
#include <gtest/gtest.h>

#include <map>

#include "frontend/Font.h"
#include "frontend/ShapeMeshes.h"
#include "frontend/TextLayout.h"

namespace kb {
namespace {

struct MeshCase {
  const char* name;
  MeshData (*make)();
};

MeshData box() { return unitBox(); }
MeshData griddedBox() { return unitBox(6); }
MeshData sphere() { return unitSphere(); }
MeshData capsule() { return unitCapsule(); }

void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }

class UnitMesh : public ::testing::TestWithParam<MeshCase> {};

// Every triangle winds counter-clockwise seen from outside (the renderer culls by winding), and
// the surface is closed: each edge, by position, belongs to exactly two triangles.
TEST_P(UnitMesh, IsClosedAndFacesOutward) {
  const MeshData m = GetParam().make();
  ASSERT_EQ(m.indices.size() % 3, 0u);
  auto key = [](const Vec3& p) {
    return std::tuple<int, int, int>(static_cast<int>(std::lround(p.x * 1e4)), static_cast<int>(std::lround(p.y * 1e4)),
                                     static_cast<int>(std::lround(p.z * 1e4)));
  };
  std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> edges;
  int degenerate = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex& a = m.vertices[m.indices[t]];
    const MeshVertex& b = m.vertices[m.indices[t + 1]];
    const MeshVertex& c = m.vertices[m.indices[t + 2]];
    // The capsule's halves are pulled apart along Y, so its outward test uses the pulled shape.
    auto pulled = [](const MeshVertex& v) { return v.position + Vec3(0, v.half * 0.5f, 0); };
    const Vec3 pa = pulled(a), pb = pulled(b), pc = pulled(c);
    const Vec3 n = glm::cross(pb - pa, pc - pa);
    if (glm::length(n) < 1e-7f) {
      ++degenerate;  // the sphere's poles
      continue;
    }
    const Vec3 centroid = (pa + pb + pc) / 3.0f;
    const Vec3 out = (a.normal + b.normal + c.normal);
    EXPECT_GT(glm::dot(n, out), 0.0f) << GetParam().name << " triangle " << t / 3 << " winds inward";
    EXPECT_GT(glm::dot(out, centroid), 0.0f) << GetParam().name << " normal points inward";
    for (auto [p, q] : {std::pair{pa, pb}, std::pair{pb, pc}, std::pair{pc, pa}}) {
      auto kp = key(p), kq = key(q);
      if (kq < kp) std::swap(kp, kq);
      ++edges[{kp, kq}];
    }
  }
  for (const auto& [e, count] : edges) {
    if (std::get<0>(e.first) == std::get<0>(e.second) && std::get<1>(e.first) == std::get<1>(e.second) &&
        std::get<2>(e.first) == std::get<2>(e.second))
      continue;
    EXPECT_EQ(count, 2) << GetParam().name << ": an edge with " << count << " triangles (a hole or a fold)";
  }
  EXPECT_LT(degenerate, static_cast<int>(m.indices.size() / 6));
}

INSTANTIATE_TEST_SUITE_P(Shapes, UnitMesh,
                         ::testing::Values(MeshCase{"box", box}, MeshCase{"griddedBox", griddedBox}, MeshCase{"sphere", sphere},
                                           MeshCase{"capsule", capsule}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnitMesh, UnitSizes) {
  // Box edge 1, sphere and capsule diameter 1: the shader scales them by Shape::size as it is.
  for (const MeshData& m : {unitBox(), unitBox(6), unitSphere(), unitCapsule()}) {
    float maxX = 0, maxY = 0;
    for (const MeshVertex& v : m.vertices) {
      maxX = std::max(maxX, std::fabs(v.position.x));
      maxY = std::max(maxY, std::fabs(v.position.y));
    }
    EXPECT_NEAR(maxX, 0.5f, 1e-4f);
    EXPECT_NEAR(maxY, 0.5f, 1e-4f);
  }
  // The capsule's halves: the upper half never dips below the middle, the lower never rises.
  for (const MeshVertex& v : unitCapsule().vertices) EXPECT_GE(v.position.y * v.half, -1e-5f);
}

// The renderer draws a large floor's top in parts, cell by cell: each cell's indices are where
// unitBoxTopCell says, on the top face, within that cell.
TEST(UnitMesh, TopCellsOfAGriddedBox) {
  const int cells = 5;
  const MeshData m = unitBox(cells);
  for (int x = 0; x < cells; ++x)
    for (int z = 0; z < cells; ++z) {
      const std::size_t first = unitBoxTopCell(cells, x, z);
      ASSERT_LE(first + 6, m.indices.size());
      for (std::size_t k = first; k < first + 6; ++k) {
        const Vec3 p = m.vertices[m.indices[k]].position;
        EXPECT_NEAR(p.y, 0.5f, 1e-5f);
        EXPECT_GE(p.x, -0.5f + static_cast<float>(x) / cells - 1e-5f);
        EXPECT_LE(p.x, -0.5f + static_cast<float>(x + 1) / cells + 1e-5f);
        EXPECT_GE(p.z, -0.5f + static_cast<float>(z) / cells - 1e-5f);
        EXPECT_LE(p.z, -0.5f + static_cast<float>(z + 1) / cells + 1e-5f);
      }
    }
}

class Text : public ::testing::Test {
 protected:
  static const Font& font() {
    static const Font f = Font::standard();
    return f;
  }
  static std::vector<TextRun> plain(const std::string& s, float size = 32.0f) {
    TextStyle st;
    st.size = size;
    return {TextRun{s, st}};
  }
};

TEST_F(Text, WrapsAtTheBoxWidthAndBreaksAtNewlines) {
  const TextBlock one = layoutText(font(), plain("Winner"), 1.0f, 0.0f, "left");
  EXPECT_EQ(one.lines, 1);
  const TextBlock wrapped = layoutText(font(), plain("The best score is kept for next time"), 1.0f, 200.0f, "left");
  EXPECT_GT(wrapped.lines, 2);
  EXPECT_LE(wrapped.width, 200.5f);
  for (const PlacedGlyph& g : wrapped.glyphs) EXPECT_LE(g.x + g.w, 200.0f + 8.0f);  // a glyph's padding may overhang
  const TextBlock broken = layoutText(font(), plain("Round 1\nFight"), 1.0f, 0.0f, "left");
  EXPECT_EQ(broken.lines, 2);
  EXPECT_NEAR(broken.height, 2 * font().lineHeight(32.0f), 0.01f);
}

TEST_F(Text, AlignsEachLineInTheBox) {
  const float w = 400.0f;
  auto firstX = [&](const char* align) { return layoutText(font(), plain("KO"), 1.0f, w, align).glyphs.front().x; };
  const float width = font().measure("KO", 32.0f, false);
  EXPECT_NEAR(firstX("left"), 0.0f, 4.0f);
  EXPECT_NEAR(firstX("center"), (w - width) * 0.5f, 4.0f);
  EXPECT_NEAR(firstX("right"), w - width, 4.0f);
}

TEST_F(Text, RichRunsKeepTheirColourSizeAndWeight) {
  TextStyle base;
  const auto runs = parseRichText("A<color=#ff0000>B</color><size=64>C</size><b>D</b>", base);
  const TextBlock b = layoutText(font(), runs, 0.5f, 0.0f, "left");
  ASSERT_EQ(b.glyphs.size(), 4u);
  EXPECT_EQ(b.glyphs[1].color, Color(1, 0, 0, 1));
  EXPECT_NEAR(b.glyphs[2].size, 32.0f, 1e-3f);  // 64 canvas units at half a pixel each
  EXPECT_NEAR(b.glyphs[0].size, 16.0f, 1e-3f);
  EXPECT_GT(b.glyphs[2].h, b.glyphs[0].h * 1.5f);
  // Bold glyphs come from the bold face: wider than the same letter in the regular one.
  EXPECT_GT(font().measure("D", 32, true), font().measure("D", 32, false));
}

// The font files are let go once the glyphs are made, so the pairs that kern are kept from the
// bake: they must still close up, in both faces, and in the laid-out text.
TEST_F(Text, KernedPairsCloseUpInBothFaces) {
  for (const bool bold : {false, true})
    for (const char* pair : {"AV", "To", "Yo", "LT", "P.", "Av"}) {
      SCOPED_TRACE(std::string(pair) + (bold ? " bold" : " regular"));
      EXPECT_LT(font().kerning(static_cast<char32_t>(pair[0]), static_cast<char32_t>(pair[1]), bold, 32.0f), -0.1f);
      const float apart = font().measure(std::string(1, pair[0]), 32.0f, bold) + font().measure(std::string(1, pair[1]), 32.0f, bold);
      EXPECT_LT(font().measure(pair, 32.0f, bold), apart - 0.1f);
    }
  EXPECT_EQ(font().kerning(U'o', U'o', false, 32.0f), 0.0f);
  const TextBlock av = layoutText(font(), plain("AV"), 1.0f, 0.0f, "left");
  const TextBlock aa = layoutText(font(), plain("AA"), 1.0f, 0.0f, "left");
  ASSERT_EQ(av.glyphs.size(), 2u);
  ASSERT_EQ(aa.glyphs.size(), 2u);
  EXPECT_LT(av.glyphs[1].x - av.glyphs[0].x, aa.glyphs[1].x - aa.glyphs[0].x - 0.1f);
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  const std::string s = "a\xC3\xA9\xE2\x98\x85\xFF\xC3";
  std::size_t i = 0;
  std::vector<char32_t> cps;
  while (i < s.size()) cps.push_back(Font::nextCodePoint(s, i));
  EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xE9, 0x2605, 0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace kb
