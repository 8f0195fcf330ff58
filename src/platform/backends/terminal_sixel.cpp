// The sixel encoder. See terminal_sixel.h.
//
// chafa 1.12 has a sixel encoder of its own, but it builds its palette from
// a sample of the pixels, which shifts colours and loses small details in a
// colour of their own (a yellow dot on red and blue came out grey); the DAC
// itself makes a better palette, so the image is encoded here.
#include "platform/backends/terminal_sixel.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace vlma1 {

namespace {

// DCS with P2=1 (pixels not drawn stay as they are; here every pixel is
// drawn), then the data; ST ends it.
constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
constexpr std::string_view kStringEnd = "\x1b\\";
// A run of at least this many equal sixels is written as a repeat.
constexpr int kSixelMinRepeat = 4;

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

// Appends a run of `count` equal sixels.
void AppendSixels(std::string& out, char sixel, int count) {
  if (count >= kSixelMinRepeat) {
    out += '!';
    AppendNumber(out, static_cast<std::uint32_t>(count));
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The raster attributes, and the DAC entries the picture uses as colour
// registers.
void AppendHeader(std::string& out, std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac) {
  std::array<bool, 256> used{};
  for (std::uint8_t index : indexes) used[index] = true;

  out += "\"1;1;";
  AppendNumber(out, static_cast<std::uint32_t>(width));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(height));
  for (std::size_t entry = 0; entry < used.size(); ++entry) {
    if (!used[entry]) continue;
    out += '#';
    AppendNumber(out, static_cast<std::uint32_t>(entry));
    out += ";2";
    for (std::size_t k = 0; k < 3; ++k) {
      out += ';';
      AppendNumber(out, (DacLevelTo8Bit(dac[entry * 3 + k]) * 100u + 127u) / 255u);
    }
  }
}

// One band of `rows` (at most six) rows from `band`, colour by colour.
void AppendBand(std::string& out, const std::uint8_t* band, int width, int rows) {
  const std::size_t stride = static_cast<std::size_t>(width);
  // Where each colour of the band first and last shows.
  std::array<int, 256> first, last;
  first.fill(width);
  last.fill(-1);
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* line = band + static_cast<std::size_t>(k) * stride;
    for (int x = 0; x < width; ++x) {
      first[line[x]] = std::min(first[line[x]], x);
      last[line[x]] = std::max(last[line[x]], x);
    }
  }
  bool firstColour = true;
  for (std::size_t colour = 0; colour < first.size(); ++colour) {
    if (last[colour] < 0) continue;
    if (!firstColour) out += '$';
    firstColour = false;
    out += '#';
    AppendNumber(out, static_cast<std::uint32_t>(colour));
    AppendSixels(out, '?', first[colour]);
    char run = 0;
    int count = 0;
    for (int x = first[colour]; x <= last[colour]; ++x) {
      int bits = 0;
      for (int k = 0; k < rows; ++k) {
        if (band[static_cast<std::size_t>(k) * stride + static_cast<std::size_t>(x)] == colour) bits |= 1 << k;
      }
      const char sixel = static_cast<char>('?' + bits);
      if (sixel != run && count > 0) {
        AppendSixels(out, run, count);
        count = 0;
      }
      run = sixel;
      ++count;
    }
    AppendSixels(out, run, count);
  }
}

}  // namespace

std::string SixelImage(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac) {
  std::string out(kSixelStart);
  AppendHeader(out, indexes, width, height, dac);
  for (int top = 0; top < height; top += 6) {
    if (top > 0) out += '-';
    AppendBand(out, indexes.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width), width, std::min(6, height - top));
  }
  out += kStringEnd;
  return out;
}

}  // namespace vlma1
