// A decoded picture in memory: 8-bit red, green, blue per pixel, rows from top to bottom.
#pragma once

#include <cstdint>
#include <vector>

namespace tervio {

struct RgbImage {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 3 bytes: R, G, B of each pixel

  bool IsEmpty() const { return Width <= 0 || Height <= 0; }
  const uint8_t* Row(int32_t y) const {
    return Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(Width) * 3;
  }
};

}  // namespace tervio
