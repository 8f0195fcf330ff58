// The video adapter of the stand-in PC: colour text video memory and the video
// BIOS services the magazine uses (DAC block access, cursor shape, the blink
// or bright-background switch, the text mode set).
//
// `Video` holds everything a backend needs to present a frame: the 4000 bytes
// at B800:0000, the 256-entry DAC with 6-bit levels, the hardware cursor and
// the blink mode. Like the hardware it never fails: values are masked.
#pragma once

#include <array>
#include <cstdint>

namespace vlma1 {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextScreenBytes = kTextColumns * kTextRows * 2;

// An 80x25 text screen image: row by row, a character byte then an attribute byte.
using TextScreen = std::array<std::uint8_t, kTextScreenBytes>;

// 256 DAC entries, each red, green, blue as 6-bit levels 0 to 63.
using DacPalette = std::array<std::uint8_t, 768>;

// The segment of colour text video memory. Nothing changes it at run time.
constexpr std::uint16_t VideoSegment = 0xB800;

enum class BlinkMode : std::uint8_t {
  BrightBackground = 0,  // attribute bit 7 selects one of 16 background colours
  Blink = 1,             // attribute bit 7 makes the character blink
};

struct VideoState {
  TextScreen text{};         // B800:0000
  DacPalette dac{};
  std::uint8_t cursorStart = 6;  // scan lines of the cursor; bit 5 of the start hides it
  std::uint8_t cursorEnd = 7;
  std::uint8_t cursorColumn = 1;  // hardware cursor, 1-based, whole screen
  std::uint8_t cursorRow = 1;
  BlinkMode blink = BlinkMode::Blink;
};

// The adapter. Backends read it when they present a frame.
extern VideoState Video;

// The default text-mode DAC: the 64 colours of the EGA palette in entries 0 to
// 63 (each of red, green, blue from a bright bit worth 42 and a dim bit worth
// 21), the other entries black, as a VGA BIOS loads it for colour text modes.
DacPalette DefaultTextDac();

// The attribute controller's palette registers in colour text modes: the text
// colour number (0 to 15) selects this DAC entry. Brown is 20, not 6, and the
// bright colours sit at 56 to 63.
inline constexpr std::array<std::uint8_t, 16> kAttributePalette = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The 8-bit level shown for a 6-bit DAC level: the six bits are repeated into
// the two low bits, so 0 stays 0 and 63 becomes 255 (the full range, as VGA
// cards and the careful emulators show it).
constexpr std::uint8_t DacLevelTo8Bit(std::uint8_t level) {
  level &= 0x3F;
  return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}

// The cell at a 1-based column and row of video memory.
inline std::uint8_t& CellChar(int column, int row) { return Video.text[static_cast<std::size_t>(((row - 1) * kTextColumns + (column - 1)) * 2)]; }
inline std::uint8_t& CellAttr(int column, int row) { return Video.text[static_cast<std::size_t>(((row - 1) * kTextColumns + (column - 1)) * 2 + 1)]; }

// Video BIOS services (interrupt 10h in the original machine).
void ReadDacBlock(int first, int count, std::uint8_t* out);        // AX=1017h
void WriteDacBlock(int first, int count, const std::uint8_t* in);  // AX=1012h
void SetCursorType(std::uint8_t start, std::uint8_t end);          // AH=01h
void SetBlinkMode(BlinkMode mode);                                 // AX=1003h
bool CursorVisible();

// What the BIOS mode set for 80x25 colour text does: default text DAC, blank
// screen in light grey, normal cursor shown at the top left, blinking on.
void SetTextMode();

}  // namespace vlma1
