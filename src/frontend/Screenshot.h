#pragma once
// Reading back what was drawn and writing it as a PNG, and the check that a picture is not blank.
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom
};

// The bound read framebuffer's colour, turned top side up.
Picture readFramebuffer(int width, int height);
bool writePng(const Picture& picture, const std::string& file);
// The variance of the pixels' brightness (0..255 squared): a blank or single-colour frame is ~0.
double brightnessVariance(const Picture& picture);
// How many different colours (quantised to 4 bits per channel) the picture has.
int distinctColours(const Picture& picture);

}  // namespace kb
