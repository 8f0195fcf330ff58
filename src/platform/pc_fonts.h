// The PC's two glyph faces as bitmaps: the VGA 9x16 face of the text screen
// and the 8x8 BIOS face of graphics text, 256 code page 437 characters each.
//
// The tables are not written by hand: vlma1-glyphs (tools/glyph_table.cpp)
// rasterises Debian's fonts-pc once at build time and writes them as a C++
// source that the library compiles in (generated/vga_glyphs.cpp in the build
// tree). The program itself never reads a font file, so the window, the
// terminal, headless snapshots and the web page all draw from this one copy.
//
// Contract: both tables are constant data, initialised before any code runs;
// indexing them by a byte never fails. Rows run from the top; within a row the
// leftmost column is the highest bit of the face's width (bit 8 in 9x16,
// bit 7 in 8x8) and no bit above it is ever set.
#pragma once

#include <array>
#include <cstdint>

namespace vlma1 {

constexpr int kGlyphWidth = 9;
constexpr int kGlyphHeight = 16;
constexpr int kBiosGlyphSize = 8;

using VgaGlyphRows = std::array<std::uint16_t, kGlyphHeight>;
using BiosGlyphRows = std::array<std::uint8_t, kBiosGlyphSize>;

// Byte 0 and byte FFh are blank in both faces, as in the ROMs. In the 9x16
// face the ninth column of C0h-DFh already repeats the eighth, as the VGA
// draws the line-drawing characters in 9-dot mode.
extern const std::array<VgaGlyphRows, 256> kVgaGlyphs9x16;
extern const std::array<BiosGlyphRows, 256> kBiosGlyphs8x8;

// The glyph bitmap of a CP437 byte in the 9x16 face: 16 rows, bit 8 the
// leftmost of the nine columns.
inline const std::array<std::uint16_t, kGlyphHeight>& VgaGlyph9x16(std::uint8_t character) { return kVgaGlyphs9x16[character]; }

// The glyph bitmap of a CP437 byte in the 8x8 face: 8 rows, bit 7 leftmost.
inline const std::array<std::uint8_t, 8>& BiosGlyph8x8(std::uint8_t character) { return kBiosGlyphs8x8[character]; }

}  // namespace vlma1
