// The fixed points of the seven built-in screens: what the menus, the main
// menus and the article viewer rely on finding at exact places. The rest of
// each screen is artwork and free.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "shell/shell.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

struct FixedText {
  BuiltInScreen screen;
  int column;
  int row;
  std::string_view text;
  int attribute;  // -1: any attribute
};

// Each resource opens with a six-byte header, followed by 2000 two-byte cells (character, then
// attribute) laid out row by row, 80 to a row. Columns and rows count from 1, so column 30, row 9
// is byte 6 + (8 * 80 + 29) * 2 = 1344.
std::uint8_t ResourceChar(BuiltInScreen screen, int column, int row) {
  return ScreenResource(screen)[static_cast<std::size_t>(6 + ((row - 1) * 80 + column - 1) * 2)];
}
// This is the same cell offset as ResourceChar plus one, which lands on the attribute byte: column
// 1, row 1 gives byte 7.
std::uint8_t ResourceAttr(BuiltInScreen screen, int column, int row) {
  return ScreenResource(screen)[static_cast<std::size_t>(7 + ((row - 1) * 80 + column - 1) * 2)];
}

constexpr BuiltInScreen kSound = BuiltInScreen::SoundMenuScreen;
constexpr BuiltInScreen kInterface = BuiltInScreen::InterfaceMenuScreen;
constexpr BuiltInScreen kV1 = BuiltInScreen::InterfacePreview1;
constexpr BuiltInScreen kV2 = BuiltInScreen::InterfacePreview2;
constexpr BuiltInScreen kV3 = BuiltInScreen::InterfacePreview3;
constexpr BuiltInScreen kV4 = BuiltInScreen::InterfacePreview4;
constexpr BuiltInScreen kFrame = BuiltInScreen::ReaderFrame;

// Each entry is one run of text at its first cell. On each menu the first box holds the marker
// byte and every later box holds a space; the attribute of those later box cells is left
// unchecked.
const FixedText kFixedTexts[] = {
    // The sound-device menu: title, boxes with the marker in row 11, labels.
    {kSound, 30, 9, "Choose Sound Device:", 0x0F},
    {kSound, 28, 11, "[", 0x0F}, {kSound, 29, 11, "\xFE", 0x0A}, {kSound, 30, 11, "]", 0x0F}, {kSound, 32, 11, "Soundblaster", 0x07},
    {kSound, 28, 12, "[", 0x0F}, {kSound, 29, 12, " ", -1},      {kSound, 30, 12, "]", 0x0F}, {kSound, 32, 12, "DA Converter", 0x07},
    {kSound, 28, 13, "[", 0x0F}, {kSound, 29, 13, " ", -1},      {kSound, 30, 13, "]", 0x0F}, {kSound, 32, 13, "Stereo-1 Card", 0x07},
    {kSound, 28, 14, "[", 0x0F}, {kSound, 29, 14, " ", -1},      {kSound, 30, 14, "]", 0x0F}, {kSound, 32, 14, "PC Squeeker", 0x07},
    {kSound, 28, 15, "[", 0x0F}, {kSound, 29, 15, " ", -1},      {kSound, 30, 15, "]", 0x0F}, {kSound, 32, 15, "Silent", 0x07},
    {kSound, 28, 16, "[", 0x0F}, {kSound, 29, 16, " ", -1},      {kSound, 30, 16, "]", 0x0F}, {kSound, 32, 16, "Exit", 0x07},
    // The interface menu.
    {kInterface, 29, 9, "Choose an Interface:", -1},
    {kInterface, 27, 11, "[", -1}, {kInterface, 28, 11, "\xFE", 0x0A}, {kInterface, 29, 11, "]", -1},
    {kInterface, 27, 12, "[", -1}, {kInterface, 28, 12, " ", -1},      {kInterface, 29, 12, "]", -1},
    {kInterface, 27, 13, "[", -1}, {kInterface, 28, 13, " ", -1},      {kInterface, 29, 13, "]", -1},
    {kInterface, 27, 14, "[", -1}, {kInterface, 28, 14, " ", -1},      {kInterface, 29, 14, "]", -1},
    {kInterface, 27, 17, "Hit X to View", 0x08},
    // The four main-menu designs: their six labels in the normal attribute.
    {kV1, 8, 1, "Intro", 0x70},  {kV1, 20, 1, "Logos", 0x70},  {kV1, 31, 1, "Poetry 1", 0x70},
    {kV1, 45, 1, "Fiction", 0x70}, {kV1, 59, 1, "Art", 0x70},  {kV1, 69, 1, "Exit", 0x70},
    {kV2, 3, 24, "Intro", 0x0F}, {kV2, 11, 24, "Logos", 0x0F}, {kV2, 18, 24, "Poetry.1", 0x0F},
    {kV2, 29, 24, "Fiction", 0x0F}, {kV2, 39, 24, "Art", 0x0F}, {kV2, 45, 24, "Exit", 0x0F},
    {kV3, 27, 17, "Introduction", 0x70}, {kV3, 49, 17, "Logos", 0x70}, {kV3, 27, 18, "Poetry.1", 0x70},
    {kV3, 49, 18, "Fiction", 0x70},      {kV3, 27, 19, "Art", 0x70},   {kV3, 49, 19, "Exit", 0x70},
    {kV4, 10, 1, "Intro", 0x10}, {kV4, 21, 1, "Logos", 0x10}, {kV4, 34, 1, "Poetry.1", 0x10},
    {kV4, 47, 1, "Fiction", 0x10}, {kV4, 59, 1, "Art", 0x10}, {kV4, 69, 1, "Exit", 0x10},
    // The article viewer's frame: the progress field and the author's field.
    {kFrame, 26, 1, "complete:", -1}, {kFrame, 36, 1, "00", -1}, {kFrame, 38, 1, "%", -1},
    {kFrame, 61, 1, "                ", -1},
};

// Every character of a run is checked in the next column of the same row, so a run must fit on its
// row.
TEST(BuiltInScreens, EveryFixedTextStandsAtItsPlaceInItsAttribute) {
  for (const FixedText& fixed : kFixedTexts) {
    for (std::size_t i = 0; i < fixed.text.size(); ++i) {
      int column = fixed.column + static_cast<int>(i);
      // The screen is named by its enum number, so any failing cell can be traced to its screen,
      // column and row.
      SCOPED_TRACE("screen " + std::to_string(static_cast<int>(fixed.screen)) + " column " + std::to_string(column) + " row " +
                   std::to_string(fixed.row));
      EXPECT_EQ(ResourceChar(fixed.screen, column, fixed.row), static_cast<std::uint8_t>(fixed.text[i]));
      // An attribute of -1 checks the character alone.
      if (fixed.attribute >= 0) {
        EXPECT_EQ(ResourceAttr(fixed.screen, column, fixed.row), fixed.attribute);
      }
    }
  }
}

// The header holds three 16-bit little-endian values: 80 columns, 25 rows, and 4000 = 80 * 25 * 2
// cell bytes.
TEST(BuiltInScreens, EveryResourceCarriesItsHeader) {
  for (int screen = 0; screen < 7; ++screen) {
    auto resource = ScreenResource(static_cast<BuiltInScreen>(screen));
    // The shift binds tighter than the |, so the high byte is shifted first; both bytes are
    // promoted to int, so no bits are lost.
    EXPECT_EQ(resource[0] | resource[1] << 8, 80) << screen;
    EXPECT_EQ(resource[2] | resource[3] << 8, 25) << screen;
    EXPECT_EQ(resource[4] | resource[5] << 8, 4000) << screen;
  }
}

// The test counts the cells whose attribute has bit 7 set: the reader frame must have exactly 61
// of them and every other screen none.
TEST(BuiltInScreens, OnlyTheReaderFrameUsesAttributeBitSevenIn61Cells) {
  for (int screen = 0; screen < 7; ++screen) {
    auto resource = ScreenResource(static_cast<BuiltInScreen>(screen));
    int bright = 0;
    // The attribute of cell n sits at byte 7 + 2n, for n from 0 to 1999.
    for (std::size_t cell = 0; cell < 2000; ++cell) bright += (resource[7 + cell * 2] & 0x80) != 0;
    EXPECT_EQ(bright, screen == static_cast<int>(kFrame) ? 61 : 0) << screen;
  }
}

// Rows 7 to 24 must hold spaces with a background nibble of zero; the foreground nibble is free.
// ASSERT stops at the first bad cell instead of reporting up to 1440 of them.
TEST(BuiltInScreens, ReaderFrameKeepsItsTextAreaBlankOnBlack) {
  for (int row = 7; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(ResourceChar(kFrame, column, row), ' ') << column << "," << row;
      ASSERT_EQ(ResourceAttr(kFrame, column, row) & 0xF0, 0) << column << "," << row;
    }
  }
  // The two progress digits at columns 36 and 37 of row 1 must have foreground 15; their
  // background is not checked here.
  EXPECT_EQ(ResourceAttr(kFrame, 36, 1) & 0x0F, 15);
  EXPECT_EQ(ResourceAttr(kFrame, 37, 1) & 0x0F, 15);
}

class ShowBuiltInScreenTest : public testing::PlatformTest {};

// The header must not reach the screen: subspan(6) drops it, and the remaining 4000 bytes are
// compared from the first byte of Video.text.
TEST_F(ShowBuiltInScreenTest, CopiesExactlyTheCellBytesWithoutTheHeader) {
  for (int screen = 0; screen < 7; ++screen) {
    ShowBuiltInScreen(static_cast<BuiltInScreen>(screen));
    auto cells = ScreenResource(static_cast<BuiltInScreen>(screen)).subspan(6);
    EXPECT_TRUE(std::equal(cells.begin(), cells.end(), Video.text.begin())) << screen;
  }
}

}  // namespace
}  // namespace vlma1
