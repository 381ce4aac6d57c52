/*
 * Takes what was drawn out of OpenGL as an opaque RGBA picture, writes it to disk as a PNG, and
 * computes two measures that come out low for a blank frame.
 */
#include "frontend/Screenshot.h"

#include "frontend/Gl.h"
#include <stb/stb_image_write.h>

#include <algorithm>
#include <unordered_set>

namespace kb {

Picture readFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.resize(static_cast<std::size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  // OpenGL hands rows over bottom first, so row y trades places with row height - 1 - y; with 5
  // rows, 0 swaps with 4, 1 with 3, and 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(p.rgba.begin() + static_cast<std::ptrdiff_t>(y * row),
                     p.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     p.rgba.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row));
  for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // the window is opaque
  return p;
}

bool writePng(const Picture& p, const std::string& file) {
  if (p.width <= 0 || p.height <= 0) return false;
  return stbi_write_png(file.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4) != 0;
}

double brightnessVariance(const Picture& p) {
  const std::size_t n = static_cast<std::size_t>(p.width) * p.height;
  if (n == 0) return 0.0;
  double sum = 0.0, sq = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double y = 0.299 * p.rgba[i * 4] + 0.587 * p.rgba[i * 4 + 1] + 0.114 * p.rgba[i * 4 + 2];
    sum += y;
    sq += y * y;
  }
  const double mean = sum / static_cast<double>(n);
  return sq / static_cast<double>(n) - mean * mean;
}

int distinctColours(const Picture& p) {
  // Each key packs the top four bits of red, green and blue, so (255, 128, 0) becomes 3968 and
  // shades sharing those bits count once.
  std::unordered_set<int> seen;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    seen.insert((p.rgba[i] >> 4) << 8 | (p.rgba[i + 1] >> 4) << 4 | (p.rgba[i + 2] >> 4));
  return static_cast<int>(seen.size());
}

}  // namespace kb
