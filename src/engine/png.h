#pragma once
// Screen captures: a 24-bit RGB image and its PNG encoding.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageRGB {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row by row from the top, 3 bytes a pixel
};

std::vector<uint8_t> EncodePNG(const ImageRGB& image);
// Writes the PNG file; on a failure `error` (optional) says what failed and why.
bool WritePNG(const ImageRGB& image, const std::string& path, std::string* error = nullptr);

}  // namespace engine
