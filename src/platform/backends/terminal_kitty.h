// The kitty encoder of the terminal's graphics mode: RGB pixels as one image
// of the kitty graphics protocol, stretched by the terminal over its cells.
//
// Contract:
//   - KittyImage takes `width` x `height` pixels of three bytes (R, G, B),
//     row by row, and gives the commands that show them over `columns` x
//     `rows` cells from the cursor: a=T, f=24, the size, the cells, C=1 (the
//     cursor stays where it is) and q=2 (the terminal does not answer) in the
//     first command, then the pixels in base64, cut into chunks of at most
//     4096 characters, one command each, m=1 on all but the last (m=0).
//     The data is encoded as one base64 string before it is cut, so only the
//     end of the whole image may carry padding.
//   - It neither moves the cursor nor deletes the image before.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vlma1 {

std::string KittyImage(std::span<const std::uint8_t> rgb, int width, int height, int columns, int rows);

}  // namespace vlma1
