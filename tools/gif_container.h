// The structure of a GIF file as the data tools see it: the headers, the
// colour tables, the blocks before the first image, and the first image's
// data sub-blocks. The tools pack a picture into the archive in the form the
// reader expects (header, screen descriptor, global table, image descriptor,
// local table, data, trailer: extensions dropped, first image only), list
// what a picture holds and find where one ends inside the archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace vlma1::tools {

struct GifFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct GifLayout {
  int screenWidth = 0;
  int screenHeight = 0;
  int globalColours = 0;  // 0: no global table
  int width = 0;          // of the first image
  int height = 0;
  int localColours = 0;   // 0: no local table
  bool interlaced = false;
  int minCodeSize = 0;
  int extensionsDropped = 0;
  int imagesDropped = 0;           // images after the first
  std::vector<std::uint8_t> packed;  // the picture as the archive holds it
};

// Reads the GIF that starts at `offset` of `bytes`. Throws GifFormatError,
// naming what is wrong, for anything that is not a whole GIF image.
GifLayout ReadGifLayout(std::span<const std::uint8_t> bytes, std::size_t offset = 0);

}  // namespace vlma1::tools
