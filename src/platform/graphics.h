// The graphics library of the stand-in PC: a table of user drivers, a
// 256-colour framebuffer in the five modes of the "svga256" driver, the 8x8
// text face and the palette calls, in the manner of the classic BGI library.
//
// Contract:
//   - RegisterDriver keeps at most kUserDriverSlots names; a name already
//     there gives back its number, a full table gives kGrError (-11).
//   - InitGraph loads the driver file NAME.BGI (name matched without regard
//     to case, as DOS does) from the path ("" = current directory), checks
//     that it offers the mode, charges it and the library's work buffer to
//     the accounted heap, sets the mode (framebuffer cleared, the VGA BIOS
//     default 256-colour palette in the DAC) and records a result code that
//     GraphResult reads and resets. A failed InitGraph leaves text mode as it
//     was.
//   - Drawing calls clip to the screen. Any drawing call before InitGraph
//     succeeded ends the program with the library's own message, exit code 1.
//   - CloseGraph gives the driver's memory back and returns to the text mode
//     in force before (a text mode set: blank screen, default text DAC).
//
// `Graphics` is what backends present while it is active, with the DAC of
// `Video`; `version` changes with every change of the framebuffer, so a
// backend can tell a new frame from the one it already shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc_fonts.h"
#include "platform/text_renderer.h"
#include "platform/video.h"

namespace vlma1 {

// Result codes of the library.
constexpr int kGrOk = 0;
constexpr int kGrNoInitGraph = -1;
constexpr int kGrNotDetected = -2;
constexpr int kGrFileNotFound = -3;
constexpr int kGrInvalidDriver = -4;
constexpr int kGrNoLoadMem = -5;
constexpr int kGrInvalidMode = -10;
constexpr int kGrError = -11;
constexpr int kGrInvalidDeviceNum = -15;

constexpr int kUserDriverSlots = 10;
// User drivers are numbered after the library's ten built-in ones.
constexpr int kFirstUserDriver = 11;

struct GraphicsModeSize {
  int width;
  int height;
};

// The modes of the 256-colour driver, by mode number.
inline constexpr std::array<GraphicsModeSize, 5> kSvgaModes = {{{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}}};
constexpr int kWidestScreen = 1024;

struct GraphicsState {
  bool active = false;
  int mode = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height palette indexes, row by row
  std::uint64_t version = 0;         // bumped by every change of `pixels`
  std::uint8_t colour = 0;           // the drawing colour
  int x = 0;                         // the current position
  int y = 0;
};

extern GraphicsState Graphics;

// The VGA BIOS's default 256-colour palette (6-bit levels): the 16 text
// colours, 16 greys, 216 colours in 9 ramps of 24 hues (3 intensities by 3
// saturations), then 8 blacks.
const DacPalette& DefaultVgaPalette();

// The driver file, our own format: "VLMA1BGI", a version byte, a mode count,
// then per mode its number and its width and height as 16-bit little-endian.
std::string DriverFileBytes(std::string_view driverName);

int RegisterDriver(const std::string& name);
void InitGraph(int driver, int mode, const std::string& path);
int GraphResult();
std::string GraphErrorMsg(int code);
void CloseGraph();

void ClearDevice();
void PutPixel(int x, int y, std::uint8_t colour);
// `count` pixels from (x, y) rightwards, as that many PutPixel calls would
// draw them: what falls outside the screen is clipped.
void PutPixelRow(int x, int y, const std::uint8_t* colours, int count);
std::uint8_t GetPixel(int x, int y);
void SetColor(int colour);
void MoveTo(int x, int y);
int GetX();
int GetY();
int GetMaxX();
int GetMaxY();
// Text in the 8x8 BIOS face (BiosGlyph8x8, pc_fonts.h) at the current
// position, which moves on by the text's width.
void OutText(std::string_view cp437Text);
int TextWidth(std::string_view cp437Text);
int TextHeight(std::string_view cp437Text);
// Sets DAC entry `entry` from red, green and blue levels 0 to 63.
void SetRgbPalette(int entry, int red, int green, int blue);

// The framebuffer as the monitor shows it: each index through the DAC.
RgbImage RenderGraphicsScreen(const GraphicsState& graphics, const DacPalette& dac);
// The same pixels as palette indexes with the DAC's 256 colours as the
// palette (8-bit levels).
IndexedImage GraphicsScreenIndexed(const GraphicsState& graphics, const DacPalette& dac);

// Forgets every registered driver and leaves graphics without a trace (tests).
void ResetGraphics();

}  // namespace vlma1
