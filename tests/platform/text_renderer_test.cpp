// Checks the text renderer against what a VGA shows: the ROM glyph bitmaps of
// the 9x16 face, colours taken through the attribute palette and the DAC,
// attribute bit 7 as blink or bright background, the cursor's scan lines; and
// that WritePng leaves a PNG that libpng reads back unchanged, or no file.
#include "platform/text_renderer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace vlma1 {
namespace {

using Glyph = std::array<std::uint16_t, kGlyphHeight>;
using Rgb = std::array<std::uint8_t, 3>;

// ---------------------------------------------------------------------------
// Glyphs

enum class NinthColumn { Blank, RepeatsEighth };

// Each entry holds one checked character's 16 ROM rows of 8 bits and whether its extra ninth
// column is blank or copies the eighth. The test expects each glyph row to be the ROM row shifted
// left one, with the ninth column in bit 0.
struct RomGlyph {
  std::uint8_t character;
  std::array<std::uint8_t, kGlyphHeight> rom;  // VGA 8x16 ROM rows, bit 7 leftmost
  NinthColumn ninth;
};

// Rows of the VGA 8x16 character ROM. In 9-dot mode the ninth column is blank
// except for C0h-DFh, where it repeats the eighth so that lines join up.
constexpr RomGlyph kRomGlyphs[] = {
    {0x41, {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}, NinthColumn::Blank},
    {0x67, {0x00, 0x00, 0x00, 0x00, 0x00, 0x76, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0x7C, 0x0C, 0xCC, 0x78, 0x00}, NinthColumn::Blank},
    {0x5F, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00}, NinthColumn::Blank},
    {0x01, {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0x00, 0x00, 0x00, 0x00}, NinthColumn::Blank},
    {0xB0, {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44}, NinthColumn::Blank},
    {0xB3, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}, NinthColumn::Blank},
    {0xC0, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, NinthColumn::RepeatsEighth},
    {0xC4, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, NinthColumn::RepeatsEighth},
    {0xDB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, NinthColumn::RepeatsEighth},
};

// C0h–DFh inclusive is 32 characters, the range where 9-dot mode repeats the eighth column.
bool IsLineDrawing(int character) { return character >= 0xC0 && character <= 0xDF; }

TEST(VgaGlyph, CharactersMatchTheVgaRomInNineColumns) {
  for (const RomGlyph& c : kRomGlyphs) {
    SCOPED_TRACE(testing::Message() << "character " << std::hex << int{c.character});
    const Glyph& glyph = VgaGlyph9x16(c.character);
    for (int row = 0; row < kGlyphHeight; ++row) {
      // For C0h–DFh the ninth bit is the ROM row's bit 0, the eighth column; for every other
      // character it is zero.
      const int ninth = c.ninth == NinthColumn::RepeatsEighth ? (c.rom[row] & 1) : 0;
      EXPECT_EQ(glyph[row], (c.rom[row] << 1) | ninth) << "row " << row;
    }
  }
}

TEST(VgaGlyph, OnlyNulSpaceAndFfAreBlank) {
  // All 256 codes are walked. Only 00h, 20h and FFh may have every row zero; every other code must
  // set at least one bit.
  for (int character = 0; character < 256; ++character) {
    const Glyph& glyph = VgaGlyph9x16(static_cast<std::uint8_t>(character));
    bool inked = false;
    for (std::uint16_t row : glyph) inked = inked || row != 0;
    const bool blank = character == 0x00 || character == 0x20 || character == 0xFF;
    EXPECT_EQ(inked, !blank) << "character " << std::hex << character;
  }
}

TEST(VgaGlyph, NinthColumnRepeatsEighthForLineDrawingAndIsBlankElsewhere) {
  for (int character = 0; character < 256; ++character) {
    const Glyph& glyph = VgaGlyph9x16(static_cast<std::uint8_t>(character));
    for (int row = 0; row < kGlyphHeight; ++row) {
      // In a 9-bit row the eighth column sits at bit 1, so for line drawing bit 0 must copy it.
      const int expected = IsLineDrawing(character) ? (glyph[row] >> 1) & 1 : 0;
      EXPECT_EQ(glyph[row] & 1, expected) << "character " << std::hex << character << " row " << std::dec << row;
      // No bit at kGlyphWidth or above may be set, so rows use exactly the cell's width.
      EXPECT_EQ(glyph[row] >> kGlyphWidth, 0) << "character " << std::hex << character;
    }
  }
}

// ---------------------------------------------------------------------------
// Screens

// A blank light-grey-on-black screen whose DAC entries all differ, so a pixel
// taken from the wrong entry shows.
VideoState TestVideo() {
  VideoState video;
  // Each cell is two bytes, character then attribute. 20h on 07h gives a blank screen, foreground
  // 7 on background 0.
  for (std::size_t cell = 0; cell < video.text.size(); cell += 2) {
    video.text[cell] = 0x20;
    video.text[cell + 1] = 0x07;
  }
  for (std::size_t entry = 0; entry < 256; ++entry) {
    // Red is the entry mod 64, so entries 0–63, where every colour these tests use lands, differ
    // at least in red. Green and blue use other steps.
    video.dac[entry * 3] = static_cast<std::uint8_t>(entry & 0x3F);
    video.dac[entry * 3 + 1] = static_cast<std::uint8_t>((entry * 5 + 17) & 0x3F);
    video.dac[entry * 3 + 2] = static_cast<std::uint8_t>((entry * 11 + 3) & 0x3F);
  }
  video.cursorStart = 0x20;  // hidden unless a test shows it
  return video;
}

// Column and row are 0-based here.
void PutCell(VideoState& video, int column, int row, std::uint8_t character, std::uint8_t attr) {
  // Cells are two bytes each in row-major order. For example, column 2 of row 1 is at (1*80+2)*2 =
  // 164.
  const std::size_t offset = static_cast<std::size_t>((row * kTextColumns + column) * 2);
  video.text[offset] = character;
  video.text[offset + 1] = attr;
}

Rgb DacRgb(const VideoState& video, int entry) {
  // Each entry has three 6-bit levels scaled by DacLevelTo8Bit. The tests below expect 63→255,
  // 42→170, 32→130, 21→85 and 1→4.
  const std::size_t at = static_cast<std::size_t>(entry) * 3;
  return {DacLevelTo8Bit(video.dac[at]), DacLevelTo8Bit(video.dac[at + 1]), DacLevelTo8Bit(video.dac[at + 2])};
}

Rgb Pixel(const RgbImage& image, int x, int y) {
  // Pixels are row-major, three bytes each, with no row padding, the same layout the PNG round
  // trips compare.
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 3;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Whether the 9x16 cell at a 0-based column and row shows `glyph` in fg on bg.
testing::AssertionResult CellShows(const RgbImage& image, int column, int row, const Glyph& glyph, Rgb fg, Rgb bg) {
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Bit kGlyphWidth-1-x is column x, so the highest used bit is the leftmost pixel.
      const Rgb expected = (glyph[y] >> (kGlyphWidth - 1 - x)) & 1 ? fg : bg;
      const Rgb actual = Pixel(image, column * kGlyphWidth + x, row * kGlyphHeight + y);
      // The check stops at the first mismatch and names the cell and pixel, so a failing
      // EXPECT_TRUE shows where it failed.
      if (actual != expected) {
        return testing::AssertionFailure() << "cell " << column << "," << row << " pixel " << x << "," << y << " is "
                                           << int{actual[0]} << "/" << int{actual[1]} << "/" << int{actual[2]};
      }
    }
  }
  return testing::AssertionSuccess();
}

// A glyph with no bits set, for cells that should show only their background.
const Glyph kBlank{};

// 80 cells of 9 pixels by 25 cells of 16 give 720 by 400, three bytes per pixel.
TEST(RenderTextScreen, ProducesA720By400RgbImage) {
  const RgbImage image = RenderTextScreen(TestVideo(), BlinkPhase::Shown, CursorDrawing::Drawn);
  EXPECT_EQ(image.width, 720);
  EXPECT_EQ(image.height, 400);
  EXPECT_EQ(image.pixels.size(), 720u * 400u * 3u);
}

TEST(RenderTextScreen, GlyphIsDrawnInItsCellInForegroundOnBackground) {
  VideoState video = TestVideo();
  // 1Eh has foreground 14 at DAC entry 62 and background 1 at entry 1. 4Ah in the last cell has
  // foreground 10 at entry 58 and background 4 at entry 4. Colours 8–15 are looked up in entries
  // 56–63.
  PutCell(video, 2, 1, 'A', 0x1E);
  PutCell(video, 79, 24, 0x01, 0x4A);
  const RgbImage image = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Drawn);

  EXPECT_TRUE(CellShows(image, 2, 1, VgaGlyph9x16('A'), DacRgb(video, 62), DacRgb(video, 1)));
  EXPECT_TRUE(CellShows(image, 79, 24, VgaGlyph9x16(0x01), DacRgb(video, 58), DacRgb(video, 4)));
  // The neighbours keep their own blank light-grey-on-black cells.
  for (auto [column, row] : {std::pair{1, 1}, {3, 1}, {2, 0}, {2, 2}, {78, 24}, {79, 23}}) {
    EXPECT_TRUE(CellShows(image, column, row, kBlank, DacRgb(video, 7), DacRgb(video, 0)));
  }
}

TEST(RenderTextScreen, BrownIsTakenFromDacEntryTwentyNotSix) {
  VideoState video = TestVideo();
  // Attribute 06h gives foreground 6. Entry 6 is given a different colour so that a pixel taken
  // from it would not match.
  PutCell(video, 0, 0, 0xDB, 0x06);
  video.dac[6 * 3] = 63;
  video.dac[6 * 3 + 1] = 0;
  video.dac[6 * 3 + 2] = 63;
  video.dac[20 * 3] = 42;
  video.dac[20 * 3 + 1] = 21;
  video.dac[20 * 3 + 2] = 0;
  const RgbImage image = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Drawn);
  // Entry 20's levels 42,21,0 scale to 170,85,0. Pixel 4,8 lies inside cell 0,0.
  EXPECT_EQ(Pixel(image, 4, 8), (Rgb{170, 85, 0}));
}

TEST(RenderTextScreen, ChangingADacEntryChangesOnlyThePixelsOfItsColour) {
  VideoState video = TestVideo();
  PutCell(video, 10, 10, 0xDB, 0x09);
  const RgbImage before = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Drawn);

  video.dac[57 * 3] = 63;  // colour 9, light blue, lives in entry 57
  video.dac[57 * 3 + 1] = 1;
  video.dac[57 * 3 + 2] = 32;
  const RgbImage after = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Drawn);

  // Pixel 90,160 is cell 10,10's top-left pixel (90/9 and 160/16). Before the change it shows
  // TestVideo's entry 57.
  EXPECT_EQ(Pixel(before, 90, 160), DacRgb(TestVideo(), 57));
  EXPECT_EQ(Pixel(after, 90, 160), (Rgb{255, 4, 130}));
  // Pixel 0,0 is in a blank cell using entries 0 and 7, so it must not change.
  EXPECT_EQ(Pixel(after, 0, 0), Pixel(before, 0, 0));
}

TEST(RenderTextScreen, AttributeBitSevenFollowsBlinkModeAndPhase) {
  struct Case {
    const char* name;
    std::uint8_t attr;
    BlinkMode mode;
    BlinkPhase phase;
    int backgroundEntry;
    bool glyphShown;
  };
  // C1h has bit 7 set, background bits 4–6 equal to 4, and foreground 1. In Blink mode the
  // background stays 4 and the hidden phase drops the glyph. In BrightBackground, bit 7 raises the
  // background to 12 at DAC entry 60, and the glyph shows in both phases. 41h has bit 7 clear, so
  // it is drawn even in the hidden phase.
  const Case cases[] = {
      {"blinking, shown phase", 0xC1, BlinkMode::Blink, BlinkPhase::Shown, 4, true},
      {"blinking, hidden phase", 0xC1, BlinkMode::Blink, BlinkPhase::Hidden, 4, false},
      {"bright background, shown phase", 0xC1, BlinkMode::BrightBackground, BlinkPhase::Shown, 60, true},
      {"bright background, hidden phase", 0xC1, BlinkMode::BrightBackground, BlinkPhase::Hidden, 60, true},
      {"not blinking, hidden phase", 0x41, BlinkMode::Blink, BlinkPhase::Hidden, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoState video = TestVideo();
    video.blink = c.mode;
    PutCell(video, 0, 0, 'A', c.attr);
    const RgbImage image = RenderTextScreen(video, c.phase, CursorDrawing::Drawn);
    const Glyph& glyph = c.glyphShown ? VgaGlyph9x16('A') : kBlank;
    EXPECT_TRUE(CellShows(image, 0, 0, glyph, DacRgb(video, 1), DacRgb(video, c.backgroundEntry)));
  }
}

TEST(RenderTextScreen, CursorFillsItsScanLinesInTheCellForegroundWhenShownAndOnScreen) {
  struct Case {
    const char* name;
    std::uint8_t start, end;
    CursorDrawing drawing;
    std::uint8_t column, row;  // 1-based, as the hardware cursor keeps them
    int firstLine, lastLine;   // firstLine -1: no cursor anywhere
  };
  // Scan lines count within the 16-line cell, so an end of 31 is cut at 15. Start 26h carries the
  // same hide bit as TestVideo's 20h. Start after end, CursorDrawing::Left, column 81 and row 26
  // each draw no cursor.
  const Case cases[] = {
      {"underline", 13, 14, CursorDrawing::Drawn, 5, 3, 13, 14},
      {"full block", 0, 15, CursorDrawing::Drawn, 5, 3, 0, 15},
      {"end past the cell stops at its last line", 12, 31, CursorDrawing::Drawn, 5, 3, 12, 15},
      {"bottom right cell", 6, 7, CursorDrawing::Drawn, 80, 25, 6, 7},
      {"hide bit in the start", 0x26, 7, CursorDrawing::Drawn, 5, 3, -1, -1},
      {"start after end", 14, 13, CursorDrawing::Drawn, 5, 3, -1, -1},
      {"left out by the caller", 6, 7, CursorDrawing::Left, 5, 3, -1, -1},
      {"column off the screen", 6, 7, CursorDrawing::Drawn, 81, 3, -1, -1},
      {"row off the screen", 6, 7, CursorDrawing::Drawn, 5, 26, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VideoState video = TestVideo();
    // The screen is filled with 'A' in 1Eh, so the cursor's colour, foreground 14 at entry 62,
    // shows against a known cell.
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < kTextColumns; ++column) PutCell(video, column, row, 'A', 0x1E);
    }
    video.cursorStart = c.start;
    video.cursorEnd = c.end;
    video.cursorColumn = c.column;
    video.cursorRow = c.row;
    // This is the baseline with no cursor. Every pixel of the drawn image must match it except the
    // cursor's lines.
    const RgbImage withoutCursor = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Left);
    const RgbImage image = RenderTextScreen(video, BlinkPhase::Shown, c.drawing);

    // Every pixel is the plain screen's, except the cursor lines of its cell.
    const Rgb yellow = DacRgb(video, 62);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // The cursor is 1-based and pixel cells are 0-based, hence the -1. `line` is the scan line
        // within the cell.
        const bool inCursorCell = x / kGlyphWidth == c.column - 1 && y / kGlyphHeight == c.row - 1;
        const int line = y % kGlyphHeight;
        const bool onCursor = inCursorCell && c.firstLine >= 0 && line >= c.firstLine && line <= c.lastLine;
        if (Pixel(image, x, y) != (onCursor ? yellow : Pixel(withoutCursor, x, y))) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// ---------------------------------------------------------------------------
// PNG files

std::optional<RgbImage> ReadPng(const std::string& path) {
  // libpng's simplified API needs the version set before begin_read. Setting the format afterwards
  // has libpng convert whatever the file holds, paletted files included, to 8-bit RGB.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  RgbImage image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(static_cast<std::size_t>(png.width) * png.height * 3);
  // A row stride of 0 lets libpng use width times 3. On failure the png_image is freed before
  // returning nothing.
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The file is read as raw bytes for the header checks.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An image whose every pixel differs from its neighbours, odd-sized so that a
// mix-up of width and height or of the row stride shows.
RgbImage Gradient(int width, int height, std::uint8_t seed) {
  RgbImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Channels come from x*7, y*13 and x*y plus the seed, each taken mod 256, so different seeds
      // give different images of the same size.
      image.pixels.push_back(static_cast<std::uint8_t>(x * 7 + seed));
      image.pixels.push_back(static_cast<std::uint8_t>(y * 13 + seed));
      image.pixels.push_back(static_cast<std::uint8_t>(x * y + seed));
    }
  }
  return image;
}

class WritePngTest : public testing::Test {
 protected:
  // mkdtemp replaces the trailing XXXXXX in place and creates the directory. A failed ASSERT in
  // SetUp keeps the test body from running.
  void SetUp() override {
    std::string pattern = testing::TempDir() + "vlma1_png_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Each test gets its own directory, which is removed with all its contents afterwards.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Bare file names, used to see that a write leaves nothing beside its target.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  std::filesystem::path dir_;
};

TEST_F(WritePngTest, FileReadsBackAsEightBitRgbWithSameSizeAndPixels) {
  const std::string path = dir_ / "shot.png";
  const RgbImage image = Gradient(37, 11, 5);
  ASSERT_TRUE(WritePng(path, image));

  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 37);
  EXPECT_EQ(back->height, 11);
  EXPECT_TRUE(back->pixels == image.pixels);

  // IHDR, right after the 8-byte signature and the chunk's length and name.
  const std::vector<std::uint8_t> bytes = FileBytes(path);
  // The layout is an 8-byte signature, then IHDR's 4-byte length and 4-byte name. Width is at
  // 16–19, height at 20–23, bit depth at 24, colour type at 25, compression at 26, filter at 27
  // and interlace at 28, so at least 29 bytes are needed.
  ASSERT_GE(bytes.size(), 29u);
  EXPECT_EQ(bytes[24], 8) << "bit depth";
  EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB) << "colour type";
  EXPECT_EQ(bytes[28], PNG_INTERLACE_NONE) << "interlace";
  // Only the target file remains, with no leftover beside it.
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(WritePngTest, RenderedScreenRoundTrips) {
  VideoState video = TestVideo();
  PutCell(video, 40, 12, 'A', 0x1E);
  const RgbImage image = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Drawn);
  const std::string path = dir_ / "screen.png";
  ASSERT_TRUE(WritePng(path, image));
  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 720);
  EXPECT_EQ(back->height, 400);
  EXPECT_TRUE(back->pixels == image.pixels);
}

TEST_F(WritePngTest, OverwritingAnExistingFileLeavesOnlyTheNewImage) {
  const std::string path = dir_ / "shot.png";
  // A larger 64x64 image is written first. The read back must be the 3x2 one, and the directory
  // must hold just one file.
  ASSERT_TRUE(WritePng(path, Gradient(64, 64, 1)));
  const RgbImage small = Gradient(3, 2, 9);
  ASSERT_TRUE(WritePng(path, small));
  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 3);
  EXPECT_TRUE(back->pixels == small.pixels);
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(WritePngTest, MissingFolderFailsAndLeavesNoFile) {
  errno = 0;
  // The parent folder does not exist. The write must fail with ENOENT and create neither the
  // folder nor any file.
  EXPECT_FALSE(WritePng(dir_ / "missing" / "shot.png", Gradient(4, 4, 0)));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(WritePngTest, FailureInsideLibpngLeavesOldFileWholeAndNoTemporary) {
  const std::string path = dir_ / "shot.png";
  const RgbImage old = Gradient(5, 5, 2);
  ASSERT_TRUE(WritePng(path, old));
  // libpng refuses widths above a million pixels once the file is open.
  const RgbImage tooWide{1'000'001, 1, std::vector<std::uint8_t>(3'000'003)};

  // 3'000'003 bytes is 1'000'001 pixels times 3, so the size agrees and only libpng's width limit
  // rejects the image. errno just has to be non-zero.
  errno = 0;
  EXPECT_FALSE(WritePng(path, tooWide));
  EXPECT_NE(errno, 0);
  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->pixels == old.pixels);
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

TEST_F(WritePngTest, ImageWhosePixelsDisagreeWithItsSizeIsRefusedAndOldFileKept) {
  const std::string path = dir_ / "shot.png";
  const RgbImage old = Gradient(5, 5, 2);
  ASSERT_TRUE(WritePng(path, old));
  RgbImage bad = Gradient(5, 5, 3);
  // A 5x5 image needs 75 bytes; one fewer makes size and pixels disagree, so the write must fail
  // with EINVAL and the old file must still read back.
  bad.pixels.pop_back();

  errno = 0;
  EXPECT_FALSE(WritePng(path, bad));
  EXPECT_EQ(errno, EINVAL);
  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->pixels == old.pixels);
  EXPECT_EQ(Entries(), std::vector<std::string>{"shot.png"});
}

// ---------------------------------------------------------------------------
// Paletted PNG files: the same pixels as the RGB path

// A screen of every character in every attribute somewhere, blinking ones too.
VideoState EveryCellVideo() {
  VideoState video = TestVideo();
  for (std::size_t cell = 0; cell < video.text.size() / 2; ++cell) {
    // Each cell gets character cell*7 and attribute cell*13 plus its row number (cell/80), each
    // mod 256, over 2000 cells. Characters and attributes therefore vary along and across rows,
    // bit 7 included.
    video.text[cell * 2] = static_cast<std::uint8_t>(cell * 7);
    video.text[cell * 2 + 1] = static_cast<std::uint8_t>(cell * 13 + cell / 80);
  }
  return video;
}

// The indexed image through its palette.
RgbImage ThroughPalette(const IndexedImage& image) {
  RgbImage rgb{image.width, image.height, {}};
  for (std::uint8_t index : image.indexes) {
    // Each index selects three palette bytes starting at index*3.
    for (std::size_t k = 0; k < 3; ++k) rgb.pixels.push_back(image.palette[index * 3u + k]);
  }
  return rgb;
}

TEST_F(WritePngTest, TextRowsAsA4BitPaletteShowTheRgbScreensPixels) {
  // Both readings of bit 7 are checked, since the row renderer takes the mode directly.
  for (const BlinkMode blink : {BlinkMode::Blink, BlinkMode::BrightBackground}) {
    SCOPED_TRACE(blink == BlinkMode::Blink ? "blink" : "bright backgrounds");
    VideoState video = EveryCellVideo();
    video.blink = blink;
    // The expected image is the screen renderer's output in the shown phase with no cursor, which
    // the rows must match pixel for pixel through their palette.
    const RgbImage expected = RenderTextScreen(video, BlinkPhase::Shown, CursorDrawing::Left);
    const IndexedImage image = RenderTextRows(video.text, video.dac, blink);
    // 16 colours of three bytes each.
    ASSERT_EQ(image.palette.size(), 16u * 3u);
    EXPECT_TRUE(ThroughPalette(image).pixels == expected.pixels) << "the rows differ from the screen renderer's";

    const std::string path = dir_ / "rows.png";
    ASSERT_TRUE(WritePng(path, image));
    const std::optional<RgbImage> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->width, 720);
    EXPECT_EQ(back->height, 400);
    EXPECT_TRUE(back->pixels == expected.pixels) << "the PNG differs from the RGB path";
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    ASSERT_GE(bytes.size(), 29u);
    // 16 colours fit 4 bits per pixel, so the file has bit depth 4 with a palette.
    EXPECT_EQ(bytes[24], 4) << "bit depth";
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_PALETTE) << "colour type";
  }
}

TEST_F(WritePngTest, MoreThanSixteenColoursTakeEightBitsAndBadImagesAreRefused) {
  IndexedImage image{19, 7, {}, {}};
  // 200 colours is more than 16, so the depth must be 8. Indexes i*3 mod 200 stay within the
  // palette. The image is an odd 19x7.
  for (int i = 0; i < 200; ++i) image.palette.insert(image.palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 77});
  for (int i = 0; i < 19 * 7; ++i) image.indexes.push_back(static_cast<std::uint8_t>(i * 3 % 200));
  const std::string path = dir_ / "many.png";
  ASSERT_TRUE(WritePng(path, image));
  const std::optional<RgbImage> back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(back->pixels == ThroughPalette(image).pixels);
  EXPECT_EQ(FileBytes(path)[24], 8) << "bit depth";

  struct Bad {
    const char* what;
    IndexedImage image;
  };
  // A palette of {1,2,3} is one colour, so index 1 lies past it. An empty palette. 257 colours,
  // one more than PNG allows. A 2x2 image with three indexes. Each must fail with EINVAL.
  const Bad bads[] = {
      {"an index past the palette", {2, 1, {1, 2, 3}, {0, 1}}},
      {"no palette", {2, 1, {}, {0, 0}}},
      {"a palette of 257 colours", {1, 1, std::vector<std::uint8_t>(257 * 3), {0}}},
      {"fewer indexes than pixels", {2, 2, {1, 2, 3}, {0, 0, 0}}},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.what);
    errno = 0;
    EXPECT_FALSE(WritePng(dir_ / "bad.png", bad.image));
    EXPECT_EQ(errno, EINVAL);
  }
  // Only many.png is present, so none of the refused writes left bad.png behind.
  EXPECT_EQ(Entries().size(), 1u) << "a refused image leaves no file";
}

}  // namespace
}  // namespace vlma1
