// The text screen as pixels: glyphs of the VGA 9x16 face and the colours of
// the attribute registers and DAC.
//
// Glyphs: all 256 are rasterised from Px_IBM_VGA9.ttf on first use and kept
// as 16 rows of 9-bit masks. At 16 pixels per em the face's outlines sit on
// whole pixels (100 font units each), so monochrome rendering without hinting
// gives back the ROM bitmaps; the ninth column that the hardware repeats for
// the line-drawing characters C0h-DFh is already drawn in this face.
//
// Frames: RenderTextScreen reads only the VideoState it is given and returns
// a new 720x400 image; the only per-frame preparation is the 16 colours.
#include "platform/text_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/cp437.h"

namespace vlma1 {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/pc/Px_IBM_VGA9.ttf";
constexpr int kFontPixelSize = 16;
// The baseline sits under the twelfth row: the face's ascent is 1200 of 1600 units.
constexpr int kBaselineRow = 12;
constexpr int kScreenWidth = kTextColumns * kGlyphWidth;
constexpr int kScreenHeight = kTextRows * kGlyphHeight;

using GlyphRows = std::array<std::uint16_t, kGlyphHeight>;
using GlyphTable = std::array<GlyphRows, 256>;

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

[[noreturn]] void FailFont(const std::string& what) {
  throw std::runtime_error(std::string("cannot use the VGA font ") + kFontPath + " (" + what +
                           "); install the fonts-pc package");
}

// Copies FreeType's one-bit bitmap into the cell, placed against the baseline.
// Ink outside the 9x16 cell is dropped, as the hardware has nowhere to show it.
GlyphRows CellFromBitmap(const FT_GlyphSlot slot) {
  GlyphRows rows{};
  const FT_Bitmap& bitmap = slot->bitmap;
  const int top = kBaselineRow - slot->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const int cellRow = top + static_cast<int>(y);
    if (cellRow < 0 || cellRow >= kGlyphHeight) continue;
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const int cellColumn = slot->bitmap_left + static_cast<int>(x);
      if (cellColumn < 0 || cellColumn >= kGlyphWidth) continue;
      if ((line[x / 8] >> (7 - x % 8)) & 1) {
        rows[cellRow] = static_cast<std::uint16_t>(rows[cellRow] | (1u << (kGlyphWidth - 1 - cellColumn)));
      }
    }
  }
  return rows;
}

GlyphTable RasteriseFont() {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) FailFont("FreeType did not start");
  LibraryHandle library(rawLibrary);

  FT_Face rawFace = nullptr;
  if (FT_New_Face(library.get(), kFontPath, 0, &rawFace) != 0) FailFont("the file cannot be loaded");
  FaceHandle face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, kFontPixelSize) != 0) FailFont("the face has no 16-pixel size");

  // Bytes 0 and 255 draw nothing; everything else is looked up by its Unicode form.
  GlyphTable glyphs{};
  for (int byte = 1; byte < 255; ++byte) {
    const FT_UInt index = FT_Get_Char_Index(face.get(), Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    if (index == 0) FailFont("the face lacks a code page 437 character");
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      FailFont("a glyph does not render");
    }
    glyphs[byte] = CellFromBitmap(face->glyph);
  }
  return glyphs;
}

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

void DrawCell(RgbImage& image, int column, int row, const GlyphRows& glyph, Rgb fg, Rgb bg) {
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

const GlyphTable& Glyphs() {
  static const GlyphTable glyphs = RasteriseFont();
  return glyphs;
}

}  // namespace

const std::array<std::uint16_t, kGlyphHeight>& VgaGlyph9x16(std::uint8_t character) { return Glyphs()[character]; }

RgbImage RenderTextScreen(const VideoState& video, BlinkPhase phase, CursorDrawing cursor) {
  RgbImage image;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight * 3);

  const std::array<Rgb, 16> colours = TextColours(video.dac);
  const bool blinking = video.blink == BlinkMode::Blink;
  const std::uint8_t backgroundMask = blinking ? 0x07 : 0x0F;
  const bool hideBlinkers = blinking && phase == BlinkPhase::Hidden;
  const GlyphTable& glyphs = Glyphs();

  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const std::size_t offset = static_cast<std::size_t>((row * kTextColumns + column) * 2);
      const std::uint8_t character = video.text[offset];
      const std::uint8_t attr = video.text[offset + 1];
      const GlyphRows& glyph = hideBlinkers && (attr & 0x80) != 0 ? glyphs[0] : glyphs[character];
      DrawCell(image, column, row, glyph, colours[attr & 0x0F], colours[(attr >> 4) & backgroundMask]);
    }
  }

  if (cursor == CursorDrawing::Drawn) DrawCursor(image, video, colours);
  return image;
}

}  // namespace vlma1
