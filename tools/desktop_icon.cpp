// vlma1-icon: the magazine's 64x64 desktop icon, drawn by the reader's own
// text renderer.
//
// Usage: vlma1-icon OUT.png
//
// The icon is the top left corner of a text screen: a "V" of block
// characters, yellow turning red towards its point, on the blue of a DOS
// screen, as the magazine's ANSI art would draw it. Seven 9x16 cells across
// and four down make 63x64 pixels; the first pixel column of the eighth
// cell, more of the blue, makes the 64th.
#include <array>
#include <cstdint>
#include <iostream>
#include <string_view>

#include "platform/png_writer.h"
#include "platform/text_renderer.h"
#include "platform/video.h"

using namespace vlma1;

namespace {

constexpr int kIconPixels = 64;

// The rows of the V: '#' a full block, '[' its left half, ']' its right half,
// anything else the blue field. The colour is the row's, on blue.
struct IconRow {
  std::string_view cells;
  std::uint8_t colour;
};
constexpr std::array<IconRow, 4> kRows = {{
    {"#[...]#.", 14},  // yellow
    {"]#...#[.", 14},
    {".]#.#[..", 12},  // light red
    {"..]#[...", 4},   // red
}};

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kLeftHalf = 0xDD;
constexpr std::uint8_t kRightHalf = 0xDE;
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kBlueBackground = 0x10;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vlma1-icon OUT.png\n";
    return 2;
  }
  SetTextMode();
  for (std::size_t r = 0; r < kRows.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    for (std::size_t c = 0; c < kRows[r].cells.size(); ++c) {
      const int column = static_cast<int>(c) + 1;
      const char cell = kRows[r].cells[c];
      CellChar(column, row) = cell == '#' ? kFullBlock : cell == '[' ? kLeftHalf : cell == ']' ? kRightHalf : kBlank;
      CellAttr(column, row) = static_cast<std::uint8_t>(kBlueBackground | kRows[r].colour);
    }
  }

  const RgbImage screen = RenderTextScreen(Video, BlinkPhase::Shown, CursorDrawing::Left);
  RgbImage icon{kIconPixels, kIconPixels, {}};
  for (int y = 0; y < kIconPixels; ++y) {
    const auto from = screen.pixels.begin() + static_cast<std::ptrdiff_t>(y) * screen.width * 3;
    icon.pixels.insert(icon.pixels.end(), from, from + kIconPixels * 3);
  }
  if (!WritePng(argv[1], icon)) {
    std::cerr << "vlma1-icon: " << argv[1] << ": cannot write\n";
    return 1;
  }
  return 0;
}
