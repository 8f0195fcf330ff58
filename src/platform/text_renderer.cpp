// The text screen as pixels: glyphs of the VGA 9x16 face and the colours of
// the attribute registers and DAC.
//
// Glyphs: the 16 rows of 9-bit masks of kVgaGlyphs9x16 (pc_fonts.h), compiled
// in; the ninth column that the hardware repeats for the line-drawing
// characters C0h-DFh is already drawn there.
//
// Frames: RenderTextScreen reads only the VideoState it is given and returns
// a new 720x400 image; the only per-frame preparation is the 16 colours.
// RenderTextRows draws any number of rows as colour numbers, a byte a pixel,
// for paletted PNG files of long pieces.
#include "platform/text_renderer.h"

#include <algorithm>
#include <cstddef>

namespace vlma1 {
namespace {

constexpr int kScreenWidth = kTextColumns * kGlyphWidth;
constexpr int kScreenHeight = kTextRows * kGlyphHeight;

struct Rgb {
  std::uint8_t red, green, blue;
};

// The 16 text colours as the DAC shows them right now.
std::array<Rgb, 16> TextColours(const DacPalette& dac) {
  std::array<Rgb, 16> colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    const std::size_t entry = kAttributePalette[c] * 3u;
    colours[c] = {DacLevelTo8Bit(dac[entry]), DacLevelTo8Bit(dac[entry + 1]), DacLevelTo8Bit(dac[entry + 2])};
  }
  return colours;
}

void PutPixel(std::uint8_t* pixel, Rgb colour) {
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

std::uint8_t* PixelAt(RgbImage& image, int x, int y) {
  return image.pixels.data() + (static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)) * 3;
}

void DrawCell(RgbImage& image, int column, int row, const VgaGlyphRows& glyph, Rgb fg, Rgb bg) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    std::uint8_t* pixel = PixelAt(image, column * kGlyphWidth, row * kGlyphHeight + y);
    for (int x = 0; x < kGlyphWidth; ++x, pixel += 3) {
      PutPixel(pixel, (glyph[y] >> (kGlyphWidth - 1 - x)) & 1 ? fg : bg);
    }
  }
}

// The cursor registers keep the start scan line in bits 0-4 and a hide bit in
// bit 5. A start past the end draws nothing, as on the VGA (the EGA would
// split the cursor instead). A cursor placed off the screen is not drawn.
void DrawCursor(RgbImage& image, const VideoState& video, const std::array<Rgb, 16>& colours) {
  if ((video.cursorStart & 0x20) != 0) return;
  const int start = video.cursorStart & 0x1F;
  const int end = video.cursorEnd & 0x1F;
  const int column = video.cursorColumn - 1;
  const int row = video.cursorRow - 1;
  if (column < 0 || column >= kTextColumns || row < 0 || row >= kTextRows) return;

  const std::uint8_t attr = video.text[static_cast<std::size_t>((row * kTextColumns + column) * 2 + 1)];
  const Rgb fg = colours[attr & 0x0F];
  for (int y = start; y <= std::min(end, kGlyphHeight - 1); ++y) {
    std::uint8_t* pixel = PixelAt(image, column * kGlyphWidth, row * kGlyphHeight + y);
    for (int x = 0; x < kGlyphWidth; ++x, pixel += 3) PutPixel(pixel, fg);
  }
}

// One cell's glyph as colour numbers into `pixel`, `stride` bytes a row.
void DrawIndexedCell(std::uint8_t* pixel, std::size_t stride, const VgaGlyphRows& glyph, std::uint8_t fg, std::uint8_t bg) {
  for (int y = 0; y < kGlyphHeight; ++y, pixel += stride) {
    const unsigned bits = glyph[static_cast<std::size_t>(y)];
    for (int x = 0; x < kGlyphWidth; ++x) pixel[x] = (bits >> (kGlyphWidth - 1 - x)) & 1 ? fg : bg;
  }
}

}  // namespace

IndexedImage RenderTextRows(std::span<const std::uint8_t> cells, const DacPalette& dac, BlinkMode blink) {
  constexpr std::size_t kRowBytes = kTextColumns * 2;
  const std::size_t rows = cells.size() / kRowBytes;
  IndexedImage image;
  image.width = kScreenWidth;
  image.height = static_cast<int>(rows) * kGlyphHeight;
  for (const Rgb& colour : TextColours(dac)) image.palette.insert(image.palette.end(), {colour.red, colour.green, colour.blue});
  image.indexes.resize(static_cast<std::size_t>(kScreenWidth) * static_cast<std::size_t>(image.height));

  const std::uint8_t backgroundMask = blink == BlinkMode::Blink ? 0x07 : 0x0F;
  constexpr std::size_t stride = kScreenWidth;
  for (std::size_t row = 0; row < rows; ++row) {
    std::uint8_t* pixel = image.indexes.data() + row * kGlyphHeight * stride;
    for (std::size_t column = 0; column < kTextColumns; ++column, pixel += kGlyphWidth) {
      const std::uint8_t character = cells[row * kRowBytes + column * 2];
      const std::uint8_t attr = cells[row * kRowBytes + column * 2 + 1];
      DrawIndexedCell(pixel, stride, kVgaGlyphs9x16[character], attr & 0x0F, (attr >> 4) & backgroundMask);
    }
  }
  return image;
}

RgbImage RenderTextScreen(const VideoState& video, BlinkPhase phase, CursorDrawing cursor) {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);
  TextCellSet every;
  every.set();
  RedrawTextCells(image, video, phase, cursor, every);
  return image;
}

void RedrawTextCells(RgbImage& image, const VideoState& video, BlinkPhase phase, CursorDrawing cursor, const TextCellSet& cells) {
  const std::array<Rgb, 16> colours = TextColours(video.dac);
  const bool blinking = video.blink == BlinkMode::Blink;
  const std::uint8_t backgroundMask = blinking ? 0x07 : 0x0F;
  const bool hideBlinkers = blinking && phase == BlinkPhase::Hidden;

  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row * kTextColumns + column);
      if (!cells.test(cell)) continue;
      const std::uint8_t character = video.text[cell * 2];
      const std::uint8_t attr = video.text[cell * 2 + 1];
      const VgaGlyphRows& glyph = hideBlinkers && (attr & 0x80) != 0 ? kVgaGlyphs9x16[0] : kVgaGlyphs9x16[character];
      DrawCell(image, column, row, glyph, colours[attr & 0x0F], colours[(attr >> 4) & backgroundMask]);
    }
  }

  const int cursorCell = (video.cursorRow - 1) * kTextColumns + (video.cursorColumn - 1);
  const bool cursorRedrawn = cursorCell >= 0 && cursorCell < kTextColumns * kTextRows && cells.test(static_cast<std::size_t>(cursorCell));
  if (cursor == CursorDrawing::Drawn && cursorRedrawn) DrawCursor(image, video, colours);
}

}  // namespace vlma1
