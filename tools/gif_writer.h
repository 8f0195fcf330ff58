// Writing a GIF87a file: one image of 8-bit pixels with a global colour
// table, LZW-compressed. Used by the starter kit for its placeholder
// pictures; the reader's own pictures are made by tools/pictures/.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace vlma1::tools {

using GifColour = std::array<std::uint8_t, 3>;  // red, green, blue, 0 to 255

// `pixels` holds width * height colour indexes, row by row; `palette` 2 to
// 256 colours, padded to a power of two in the file.
std::vector<std::uint8_t> EncodeGif(int width, int height, std::span<const std::uint8_t> pixels, std::span<const GifColour> palette);

}  // namespace vlma1::tools
