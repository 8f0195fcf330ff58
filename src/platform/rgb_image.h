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

// A picture as indexes into a palette of at most 256 colours, row by row
// from the top left: the form a screen of the PC has before the DAC, and a
// quarter or less of an RgbImage's size.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> palette;  // red, green, blue of each colour, 8-bit
  std::vector<std::uint8_t> indexes;  // width * height, each below the palette's size
};

}  // namespace vlma1
