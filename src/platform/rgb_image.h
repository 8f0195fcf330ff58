// A picture in plain pixels: what the renderers produce and what a backend,
// a PNG file or a test takes from them.
#pragma once

#include <cstdint>
#include <vector>

namespace vlma1 {

// A picture as 8-bit red, green, blue triples, row by row from the top left.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 3
};

}  // namespace vlma1
