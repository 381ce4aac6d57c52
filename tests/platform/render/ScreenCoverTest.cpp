// The pixels a level surface surely covers: the apron and the floor are not drawn there, so a
// pixel named here that the surface does not cover would show a hole in the picture.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/ScreenCover.h"

namespace kb {
namespace {

// How far `p` lies inside the convex quad (negative outside); the corners go either way round.
float inside(const std::array<Vec2, 4>& q, Vec2 p) {
  float sign = 0.0f, nearest = 1e30f;
  for (std::size_t i = 0; i < 4; ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % 4];
    const float d = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / glm::length(b - a);
    if (sign == 0.0f && d != 0.0f) sign = d > 0.0f ? 1.0f : -1.0f;
    nearest = std::min(nearest, d * sign);
  }
  return nearest;
}

struct QuadCase {
  const char* name;
  std::array<Vec2, 4> quad;
  float minShare;  // of the quad's on-screen area the rectangle must take at least
};

TEST(ScreenCover, InnerRectStaysInsideTheQuadAndTakesMostOfIt) {
  const int w = 640, h = 360;
  const QuadCase cases[] = {
      {"a square", {{{100, 50}, {300, 50}, {300, 250}, {100, 250}}}, 0.9f},
      {"a canvas seen from its side, wider near the eye", {{{40, 0}, {600, 0}, {470, 200}, {170, 200}}}, 0.5f},
      {"the same wound the other way", {{{170, 200}, {470, 200}, {600, 0}, {40, 0}}}, 0.5f},
      {"a diamond", {{{320, 20}, {500, 180}, {320, 340}, {140, 180}}}, 0.4f},
      {"past the screen's foot and sides", {{{-300, -200}, {940, -200}, {500, 150}, {140, 150}}}, 0.5f},
  };
  for (const QuadCase& c : cases) {
    const PixelRect r = innerRect(c.quad, w, h, 2.0f);
    ASSERT_FALSE(r.empty()) << c.name;
    EXPECT_GE(r.x0, 0) << c.name;
    EXPECT_GE(r.y0, 0) << c.name;
    EXPECT_LE(r.x1, w) << c.name;
    EXPECT_LE(r.y1, h) << c.name;
    // Every pixel's centre in the rectangle is inside the quad with room to spare: the corner
    // pixels' centres are the rectangle's extremes.
    for (const Vec2 p : {Vec2(r.x0 + 0.5f, r.y0 + 0.5f), Vec2(r.x1 - 0.5f, r.y0 + 0.5f), Vec2(r.x0 + 0.5f, r.y1 - 0.5f),
                         Vec2(r.x1 - 0.5f, r.y1 - 0.5f)})
      EXPECT_GE(inside(c.quad, p), 0.5f) << c.name << " at " << p.x << "," << p.y;
    // The quad's area on the screen, counted pixel by pixel.
    long onScreen = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) onScreen += inside(c.quad, Vec2(x + 0.5f, y + 0.5f)) > 0.0f;
    EXPECT_GE(static_cast<float>(r.area()), c.minShare * static_cast<float>(onScreen)) << c.name;
  }
}

TEST(ScreenCover, NoRectWhereTheQuadLeavesNoRoom) {
  const std::array<Vec2, 4> offScreen{{{700, 10}, {900, 10}, {900, 100}, {700, 100}}};
  EXPECT_TRUE(innerRect(offScreen, 640, 360, 2.0f).empty());
  const std::array<Vec2, 4> sliver{{{10, 10}, {600, 10}, {600, 13}, {10, 13}}};
  EXPECT_TRUE(innerRect(sliver, 640, 360, 2.0f).empty());
  const std::array<Vec2, 4> line{{{10, 10}, {200, 100}, {400, 200}, {200, 100}}};
  EXPECT_TRUE(innerRect(line, 640, 360, 2.0f).empty());
}

// The pixels named for a 10 m canvas seen by a bout's camera: each one's ray meets the canvas's
// plane inside the canvas.
TEST(ScreenCover, CoveredPixelsLookOntoTheSurface) {
  const int w = 1280, h = 720;
  const glm::mat4 proj = glm::perspective(glm::radians(50.0f), float(w) / h, 0.1f, 200.0f);
  const std::array<Vec3, 4> canvas{{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}};
  for (const Vec3 eye : {Vec3(0, 4, -12), Vec3(3, 2.5f, -7), Vec3(0, 12, 0.1f)}) {
    const glm::mat4 view = glm::lookAt(eye, Vec3(0, 0.5f, 0), Vec3(0, 1, 0));
    const PixelRect r = coveredPixels(proj * view, canvas, w, h);
    ASSERT_FALSE(r.empty());
    const glm::mat4 toWorld = glm::inverse(proj * view);
    for (const Vec2 p : {Vec2(r.x0 + 0.5f, r.y0 + 0.5f), Vec2(r.x1 - 0.5f, r.y0 + 0.5f), Vec2(r.x0 + 0.5f, r.y1 - 0.5f),
                         Vec2(r.x1 - 0.5f, r.y1 - 0.5f)}) {
      const Vec2 ndc(p.x / w * 2.0f - 1.0f, p.y / h * 2.0f - 1.0f);
      Vec4 a = toWorld * Vec4(ndc, -1.0f, 1.0f), b = toWorld * Vec4(ndc, 1.0f, 1.0f);
      const Vec3 from = Vec3(a) / a.w, to = Vec3(b) / b.w;
      const Vec3 hit = from + (to - from) * (from.y / (from.y - to.y));
      EXPECT_LT(std::max(std::fabs(hit.x), std::fabs(hit.z)), 5.0f) << eye.x << "," << eye.y << "," << eye.z;
    }
  }
  // A corner behind the eye: nothing is named.
  const glm::mat4 onIt = proj * glm::lookAt(Vec3(0, 1, 0), Vec3(0, 1, 5), Vec3(0, 1, 0));
  EXPECT_TRUE(coveredPixels(onIt, canvas, w, h).empty());
}

}  // namespace
}  // namespace kb
