// The sixel encoder of the terminal's graphics mode: palette indexes as one
// sixel image whose colour registers are the DAC entries themselves, so the
// colours stay exact and a small detail in a colour of its own keeps it.
//
// Contract:
//   - SixelEncoder::Encode takes `width` x `height` palette indexes, row by
//     row (exactly width * height of them), and appends the whole DCS string:
//     P2=1, raster attributes of square pixels and the size, each DAC entry
//     the picture uses defined once as a register (RGB in percent, rounded),
//     then the bands of six rows (the last may be shorter), separated by '-'.
//   - Every pixel of the image ends up painted in the register of its own
//     palette index, and no pixel outside the image is painted. To get there
//     with few bytes, a band's colours are painted in order, the colour with
//     the most pixels first; a colour may also paint pixels that a colour
//     after it paints over (sixels draw only their set bits, and the last
//     drawn wins), so the first colour of a band is mostly one long run.
//     Colours whose columns do not overlap share a pass of the band, left to
//     right; passes are separated by '$'. A colour is selected only where it
//     changes (also across passes and bands), gaps are skipped with '?',
//     and a run of four or more equal sixels is written as a repeat.
//   - It neither moves the cursor nor writes anything but the image. The
//     encoder keeps its working buffers from one picture to the next.
//   - SixelImage is the same as a string, with an encoder of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/video.h"

namespace vlma1 {

class SixelEncoder {
 public:
  void Encode(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac, std::string& out);

 private:
  // One colour's part of a band: the sixels it writes over its columns.
  struct Stroke {
    std::uint8_t colour;
    int first, last;  // columns
    std::size_t chars;  // where its sixels start in chars_
    int pass = 0;
  };

  void EncodeBand(const std::uint8_t* band, int width, int rows, std::string& out);
  int Runs(const std::uint8_t* own, int first, int last, std::vector<char>* sixels) const;

  std::vector<std::uint8_t> bits_;       // per slot, per column: the six bits of its own pixels
  std::vector<std::uint8_t> later_;      // per column: the bits of the colours painted later
  std::vector<int> first_, last_;        // per slot: its first and last column
  std::vector<char> chars_;              // the strokes' sixels
  std::vector<Stroke> strokes_;
  std::vector<std::vector<int>> passes_;  // per pass: its strokes, left to right
  std::vector<int> order_;               // the band's slots in paint order
  std::array<int, 256> slotOf_{};       // a band's colour -> its slot, -1 when absent
  std::vector<std::uint8_t> colours_;    // per slot: the colour
  std::vector<int> pixels_;              // per slot: its pixels in the band
  int selected_ = -1;                    // the colour register in force
};

std::string SixelImage(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac);

}  // namespace vlma1
