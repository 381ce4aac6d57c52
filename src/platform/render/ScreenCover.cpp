#include "platform/render/ScreenCover.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kb {
namespace {

// Where the horizontal line at `y` enters and leaves the convex quad; false when it misses.
bool spanAt(const std::array<Vec2, 4>& q, float y, float& left, float& right) {
  left = std::numeric_limits<float>::max();
  right = -std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < q.size(); ++i) {
    const Vec2 a = q[i], b = q[(i + 1) % q.size()];
    if ((y < a.y && y < b.y) || (y > a.y && y > b.y)) continue;
    if (a.y == b.y) {
      left = std::min({left, a.x, b.x});
      right = std::max({right, a.x, b.x});
      continue;
    }
    const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    left = std::min(left, x);
    right = std::max(right, x);
  }
  return left <= right;
}

}  // namespace

PixelRect innerRect(const std::array<Vec2, 4>& corners, int width, int height, float margin) {
  float lo = std::numeric_limits<float>::max(), hi = -std::numeric_limits<float>::max();
  for (const Vec2& c : corners) {
    lo = std::min(lo, c.y);
    hi = std::max(hi, c.y);
  }
  lo = std::max(lo + margin, 0.0f);
  hi = std::min(hi - margin, static_cast<float>(height));
  PixelRect best;
  if (!(hi > lo)) return best;
  // On a convex quad the span shared by every row between two heights is the overlap of the
  // spans at those two heights, so trying pairs of heights finds a rectangle near the largest.
  constexpr int kSteps = 24;
  float left[kSteps + 1], right[kSteps + 1], at[kSteps + 1];
  bool hit[kSteps + 1];
  for (int i = 0; i <= kSteps; ++i) {
    at[i] = lo + (hi - lo) * static_cast<float>(i) / kSteps;
    hit[i] = spanAt(corners, at[i], left[i], right[i]);
  }
  for (int i = 0; i <= kSteps; ++i)
    for (int j = i + 1; j <= kSteps; ++j) {
      if (!hit[i] || !hit[j]) continue;
      PixelRect r;
      // Pixel centres sit at half pixels; each kept pixel is whole inside the margin.
      r.x0 = static_cast<int>(std::ceil(std::max({left[i], left[j]}) + margin));
      r.x1 = static_cast<int>(std::floor(std::min({right[i], right[j]}) - margin));
      r.y0 = static_cast<int>(std::ceil(at[i]));
      r.y1 = static_cast<int>(std::floor(at[j]));
      r.x0 = std::max(r.x0, 0);
      r.x1 = std::min(r.x1, width);
      r.y0 = std::max(r.y0, 0);
      r.y1 = std::min(r.y1, height);
      if (r.area() > best.area()) best = r;
    }
  return best;
}

PixelRect coveredPixels(const glm::mat4& viewProj, const std::array<Vec3, 4>& corners, int width, int height) {
  std::array<Vec2, 4> screen;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vec4 c = viewProj * Vec4(corners[i], 1.0f);
    if (c.w < 1e-3f) return {};
    screen[i] = Vec2((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width), (c.y / c.w * 0.5f + 0.5f) * static_cast<float>(height));
  }
  // Two pixels clear of the edges: well inside the rasteriser's coverage of the quad's triangles.
  return innerRect(screen, width, height, 2.0f);
}

}  // namespace kb
