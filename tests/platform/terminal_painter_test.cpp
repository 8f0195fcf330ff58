// Checks the terminal painter by replaying its bytes into libvterm
// (platform/libvterm_terminal.h, which also holds every sequence against
// what a painter may send) and comparing the cells the terminal then shows
// (glyph, colours, blink) with what video memory and the DAC say: the first frame draws every
// cell, later frames only the cells whose look changed as the eye sees it
// (blanks by their background, full blocks by their foreground), styles go
// out only where they change, cursor moves are the shortest and short gaps
// are written over, a fade step shows its new colours and a fade of a blank
// screen sends nothing, no byte of video memory reaches the terminal as a
// control character, 256-colour mode picks the nearest colour, the screen is
// centred on black in a large terminal, shown on 24 of its rows in a terminal
// of 24 (which rows: ChooseShownRows, case by case) with the arrow that marks
// the row left out, and replaced by a request naming both sizes in a smaller
// one, and the cursor is placed, shaped and hidden as the PC says. (Whole
// sessions go through libvterm in terminal_replay_test.cpp.)
#include "platform/backends/terminal_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/libvterm_terminal.h"
#include "platform/text_renderer.h"
#include "platform/video.h"

namespace vlma1 {
namespace {

using testing::Distance;
using testing::LibvtermTerminal;
using testing::Rgb;
using testing::VtCell;
using testing::Xterm256;

// ---------------------------------------------------------------------------
// What video memory and the DAC say a cell looks like.

Rgb ColourOf(const VideoState& video, int colourNumber) {
  const std::size_t entry = kAttributePalette[static_cast<std::size_t>(colourNumber)] * std::size_t{3};
  return {DacLevelTo8Bit(video.dac[entry]), DacLevelTo8Bit(video.dac[entry + 1]), DacLevelTo8Bit(video.dac[entry + 2])};
}

// What the eye sees of a cell: a glyph without a pixel in the VGA face shows
// neither its foreground nor its blinking; one that fills its cell shows its
// background only while it blinks.
struct Expected {
  char32_t glyph;
  Rgb foreground, background;
  bool blink;
  bool foregroundSeen, backgroundSeen, blinkSeen;
};

Expected ExpectedCell(const VideoState& video, int index) {
  const std::uint8_t character = video.text[static_cast<std::size_t>(index * 2)];
  const std::uint8_t attribute = video.text[static_cast<std::size_t>(index * 2 + 1)];
  const bool blinkMode = video.blink == BlinkMode::Blink;
  const bool blinks = blinkMode && (attribute & 0x80) != 0;
  const auto& rows = VgaGlyph9x16(character);
  const bool blank = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == 0; });
  const bool full = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == (1u << kGlyphWidth) - 1; });
  return {blank ? U' ' : static_cast<char32_t>(Cp437ToUnicode(character)),
          ColourOf(video, attribute & 0x0F),
          ColourOf(video, blinkMode ? (attribute >> 4) & 7 : attribute >> 4),
          blinks,
          !blank,
          !full || blinks,
          !blank};
}

// Compares the 80x25 area at (left, top) of the terminal with video memory:
// all of it, or the rows from `firstRow` (1-based) on that a terminal of
// `rows` rows shows, from its row `top`, except the arrow that marks the
// row left out. In 256-colour mode a colour must be the nearest the xterm
// table has.
struct Rows {
  int first = 1;
  int count = kTextRows;
};
void ExpectShows(const LibvtermTerminal& vt, const VideoState& video, ColourDepth depth, int left = 0, int top = 0, Rows rows = {}) {
  auto colourMatches = [&](const std::optional<Rgb>& shown, Rgb wanted) {
    if (!shown) return false;
    if (depth == ColourDepth::TrueColour) return *shown == wanted;
    int best = Distance(Xterm256(16), wanted);
    for (int index = 17; index < 256; ++index) best = std::min(best, Distance(Xterm256(index), wanted));
    return Distance(*shown, wanted) == best;
  };
  int mismatches = 0;
  const int arrowRow = rows.first == 1 ? kTextRows - 1 : 2;
  for (int i = (rows.first - 1) * kTextColumns; i < (rows.first - 1 + rows.count) * kTextColumns && mismatches < 5; ++i) {
    if (rows.count < kTextRows && i == arrowRow * kTextColumns - 1) continue;
    const VtCell cell = vt.At(left + i % kTextColumns, top + i / kTextColumns - (rows.first - 1));
    const Expected want = ExpectedCell(video, i);
    if (cell.glyph == want.glyph && (!want.foregroundSeen || colourMatches(cell.foreground, want.foreground)) &&
        (!want.backgroundSeen || colourMatches(cell.background, want.background)) && (!want.blinkSeen || cell.blink == want.blink)) {
      continue;
    }
    ++mismatches;
    ADD_FAILURE() << "cell " << i % kTextColumns + 1 << "," << i / kTextColumns + 1 << ": glyph U+" << std::hex
                  << static_cast<std::uint32_t>(cell.glyph) << " want U+" << static_cast<std::uint32_t>(want.glyph) << std::dec
                  << ", fg " << cell.foreground.value_or(Rgb{-1, -1, -1}) << " want " << want.foreground << ", bg "
                  << cell.background.value_or(Rgb{-1, -1, -1}) << " want " << want.background << ", blink " << cell.blink;
  }
}

// A busy screen: every byte as a character, in a spread of attributes.
VideoState BusyScreen() {
  VideoState video;
  video.dac = DefaultTextDac();
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    video.text[static_cast<std::size_t>(i * 2)] = static_cast<std::uint8_t>(i);
    video.text[static_cast<std::size_t>(i * 2 + 1)] = static_cast<std::uint8_t>(i / 7 * 13);
  }
  return video;
}

// A quiet screen: light grey on black, with a few words.
VideoState QuietScreen() {
  VideoState video;
  video.dac = DefaultTextDac();
  for (std::size_t i = 0; i < video.text.size(); i += 2) {
    video.text[i] = ' ';
    video.text[i + 1] = 0x07;
  }
  const std::string_view words = "C:\\VLMA1>VLMA1";
  for (std::size_t i = 0; i < words.size(); ++i) video.text[i * 2] = static_cast<std::uint8_t>(words[i]);
  return video;
}

struct Rig {
  explicit Rig(ColourDepth colourDepth = ColourDepth::TrueColour, TerminalSize size = {}, CursorShapes shapes = CursorShapes::Decscusr)
      : depth(colourDepth), painter(colourDepth, shapes), vt(size.columns, size.rows) {
    painter.Resize(size);
  }
  std::string Paint(const VideoState& video) {
    std::string bytes = painter.Paint(video);
    vt.Replay(bytes);
    EXPECT_EQ(vt.problems, std::vector<std::string>{});
    EXPECT_TRUE(vt.pictures.empty()) << "a picture in a text frame";
    vt.problems.clear();
    return bytes;
  }
  ColourDepth depth;
  TerminalPainter painter;
  LibvtermTerminal vt;
};

int CellIndex(int column, int row) { return (row - 1) * kTextColumns + (column - 1); }

// ---------------------------------------------------------------------------

TEST(TerminalPainter, FirstFrameDrawsEveryCellWithItsGlyphAndDacColours) {
  for (BlinkMode mode : {BlinkMode::Blink, BlinkMode::BrightBackground}) {
    SCOPED_TRACE(mode == BlinkMode::Blink ? "blink mode" : "bright background mode");
    Rig rig;
    VideoState video = BusyScreen();
    video.blink = mode;
    rig.Paint(video);
    EXPECT_EQ(rig.vt.written.size(), std::size_t{kTextColumns * kTextRows});
    ExpectShows(rig.vt, video, rig.depth);
  }
}

TEST(TerminalPainter, AttributeBit7BlinksOrBrightensTheBackgroundByBlinkMode) {
  struct Case {
    BlinkMode mode;
    std::uint8_t attribute;
    int background;  // colour number
    bool blink;
  };
  const Case cases[] = {
      {BlinkMode::Blink, 0x9E, 1, true},
      {BlinkMode::Blink, 0x1E, 1, false},
      {BlinkMode::BrightBackground, 0x9E, 9, false},
      {BlinkMode::BrightBackground, 0xFE, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "attribute " << int{c.attribute});
    Rig rig;
    VideoState video = QuietScreen();
    video.blink = c.mode;
    video.text[1] = c.attribute;
    rig.Paint(video);
    EXPECT_EQ(rig.vt.At(0, 0).background, ColourOf(video, c.background));
    EXPECT_EQ(rig.vt.At(0, 0).foreground, ColourOf(video, 14));
    EXPECT_EQ(rig.vt.At(0, 0).blink, c.blink);
  }
}

TEST(TerminalPainter, LaterFramesSendOnlyTheCellsThatChanged) {
  Rig rig;
  VideoState video = BusyScreen();
  rig.Paint(video);

  EXPECT_EQ(rig.painter.Paint(video), "") << "an unchanged screen sends nothing";

  auto character = [&](int column, int row) -> std::uint8_t& { return video.text[static_cast<std::size_t>(CellIndex(column, row) * 2)]; };
  auto attribute = [&](int column, int row) -> std::uint8_t& { return video.text[static_cast<std::size_t>(CellIndex(column, row) * 2 + 1)]; };
  character(5, 2) = 'x';  // glyph only
  attribute(80, 10) ^= 0x01;  // colour only
  character(1, 25) = 0xDB;  // both
  attribute(1, 25) = 0x4F;
  ASSERT_EQ(character(17, 4), 0x00);
  character(17, 4) = 0xFF;  // 0 and 255 are both blanks: no change to show
  character(30, 20) = character(30, 20);
  rig.Paint(video);

  EXPECT_EQ(rig.vt.written, (std::vector<int>{CellIndex(5, 2), CellIndex(80, 10), CellIndex(1, 25)}));
  ExpectShows(rig.vt, video, rig.depth);
}

TEST(TerminalPainter, StylesAreSentOnlyWhereTheyDifferFromTheCellBefore) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
    SCOPED_TRACE(depth == ColourDepth::TrueColour ? "24-bit" : "256 colours");
    Rig rig(depth);
    VideoState video = QuietScreen();
    // Row 3: a run of yellow on blue, then blinking red on grey, in letters.
    for (int column = 10; column < 25; ++column) video.text[static_cast<std::size_t>(CellIndex(column, 3) * 2)] = 'w';
    for (int column = 10; column < 20; ++column) video.text[static_cast<std::size_t>(CellIndex(column, 3) * 2 + 1)] = 0x1E;
    for (int column = 20; column < 25; ++column) video.text[static_cast<std::size_t>(CellIndex(column, 3) * 2 + 1)] = 0xF4;
    rig.Paint(video);
    ExpectShows(rig.vt, video, depth);
    EXPECT_EQ(rig.vt.redundantSgrParameters, 0);
    // SGR 0 with the clear, then one SGR for each change of style between written cells.
    EXPECT_EQ(rig.vt.sgrSequences, 1 + rig.vt.styleChanges);
    EXPECT_EQ(rig.vt.styleChanges, 4) << "grey, yellow on blue, blinking red on grey, grey";
  }
}

// What a cell does not show (a blank's foreground and blink, a steady full
// block's background) is left as the pen has it, or set for the next cell
// when an SGR goes out anyway: each row below needs this many SGRs.
TEST(TerminalPainter, WhatACellDoesNotShowCostsNoSgr) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> cells;  // character, attribute from column 1
    int sgrs;
  };
  const Case cases[] = {
      {"blanks of any foreground between grey letters", {{'a', 0x07}, {' ', 0x0E}, {0x00, 0x0C}, {0xFF, 0x09}, {'b', 0x07}}, 1},
      {"blinking blanks", {{'a', 0x07}, {' ', 0x87}, {' ', 0x8E}, {'b', 0x07}}, 1},
      {"full blocks on any background", {{0xDB, 0x07}, {0xDB, 0x17}, {0xDB, 0x47}, {'b', 0x07}}, 1},
      // ... then black for the blanks after it.
      {"a blank on blue takes the yellow of the letter after it", {{'a', 0x07}, {' ', 0x17}, {'b', 0x1E}}, 3},
      {"a blinking full block shows its background", {{0xDB, 0x07}, {0xDB, 0x97}, {'b', 0x07}}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    VideoState video = QuietScreen();
    video.text.fill(0);  // black blanks
    for (std::size_t i = 0; i < c.cells.size(); ++i) {
      video.text[i * 2] = c.cells[i].first;
      video.text[i * 2 + 1] = c.cells[i].second;
    }
    rig.Paint(video);
    ExpectShows(rig.vt, video, rig.depth);
    EXPECT_EQ(rig.vt.sgrSequences, 1 + c.sgrs) << "SGR 0 with the clear, then " << c.sgrs;
  }
}

// The second frame changes one cell; whether it is sent depends on what the
// eye sees of the cell before and after, not on its bytes.
TEST(TerminalPainter, CellsAreComparedByWhatTheEyeSees) {
  struct Case {
    const char* what;
    std::uint8_t character, attribute;  // before
    std::uint8_t newCharacter, newAttribute;
    BlinkMode mode;
    bool sent;
  };
  const Case cases[] = {
      {"a blank's foreground", ' ', 0x07, ' ', 0x0E, BlinkMode::Blink, false},
      {"one blank for another", ' ', 0x07, 0x00, 0x0C, BlinkMode::Blink, false},
      {"byte 255 for a space", ' ', 0x07, 0xFF, 0x01, BlinkMode::Blink, false},
      {"a blank starts blinking", ' ', 0x07, ' ', 0x87, BlinkMode::Blink, false},
      {"a blank's background", ' ', 0x07, ' ', 0x17, BlinkMode::Blink, true},
      {"a blank's bright background", ' ', 0x07, ' ', 0x87, BlinkMode::BrightBackground, true},
      {"a full block's background", 0xDB, 0x0E, 0xDB, 0x1E, BlinkMode::Blink, false},
      {"a full block's foreground", 0xDB, 0x0E, 0xDB, 0x0C, BlinkMode::Blink, true},
      {"a full block starts blinking", 0xDB, 0x0E, 0xDB, 0x8E, BlinkMode::Blink, true},
      {"a blinking full block's background", 0xDB, 0x8E, 0xDB, 0x9E, BlinkMode::Blink, true},
      {"a letter starts blinking", 'A', 0x07, 'A', 0x87, BlinkMode::Blink, true},
      {"a letter's background", 'A', 0x07, 'A', 0x17, BlinkMode::Blink, true},
      {"a letter's foreground", 'A', 0x07, 'A', 0x0F, BlinkMode::Blink, true},
      {"a letter on a blank", ' ', 0x07, 'A', 0x07, BlinkMode::Blink, true},
      {"a blank on a letter", 'A', 0x07, ' ', 0x07, BlinkMode::Blink, true},
      {"a blank on a full block of its background's colour", 0xDB, 0x00, ' ', 0x07, BlinkMode::Blink, true},
      {"a shade for a full block", 0xDB, 0x07, 0xB2, 0x07, BlinkMode::Blink, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    VideoState video = QuietScreen();
    video.blink = c.mode;
    const std::size_t at = static_cast<std::size_t>(CellIndex(40, 12) * 2);
    video.text[at] = c.character;
    video.text[at + 1] = c.attribute;
    rig.Paint(video);
    video.text[at] = c.newCharacter;
    video.text[at + 1] = c.newAttribute;
    rig.Paint(video);
    EXPECT_EQ(rig.vt.written, c.sent ? std::vector<int>{CellIndex(40, 12)} : std::vector<int>{});
    ExpectShows(rig.vt, video, rig.depth);
  }
}

TEST(TerminalPainter, ColoursThatLookTheSameThroughTheDacAreNotSentAgain) {
  Rig rig;
  VideoState video = QuietScreen();
  video.dac[1 * 3 + 2] = 0;  // blue as black as black
  rig.Paint(video);
  for (std::size_t i = 1; i < video.text.size(); i += 2) video.text[i] = 0x17;  // grey on blue
  EXPECT_EQ(rig.painter.Paint(video), "");
}

// The fades of the start and the end: a screen of black blanks shows no
// change at all, the DOS prompt only in its letters.
TEST(TerminalPainter, AFadeSendsOnlyTheCellsItVisiblyChanges) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
    SCOPED_TRACE(depth == ColourDepth::TrueColour ? "24-bit" : "256 colours");
    Rig black(depth);
    Rig prompt(depth);
    VideoState blank = QuietScreen();
    for (std::size_t i = 0; i < blank.text.size(); i += 2) blank.text[i] = ' ';
    VideoState dos = QuietScreen();
    black.Paint(blank);
    prompt.Paint(dos);
    std::vector<int> letters;
    for (int column = 1; column <= 14; ++column) letters.push_back(CellIndex(column, 1));

    for (int step = 0; step < 63; ++step) {
      for (VideoState* video : {&blank, &dos}) {
        for (std::uint8_t& level : video->dac) level = level > 0 ? static_cast<std::uint8_t>(level - 1) : 0;
      }
      EXPECT_EQ(black.painter.Paint(blank), "") << "step " << step;
      prompt.Paint(dos);
      if (!prompt.vt.written.empty()) {
        EXPECT_EQ(prompt.vt.written, letters) << "step " << step;
      }
      ExpectShows(prompt.vt, dos, depth);
    }
  }
}

// Changed cells on one row, the gap between them unchanged: a short gap is
// written over (fewer bytes than a move: CUF n is at least 3), a long one, or
// one in other colours, is moved across.
TEST(TerminalPainter, ShortGapsAreWrittenOverAndLongOnesMovedAcross) {
  struct Case {
    int gap;
    std::uint8_t gapAttribute;
    bool writtenOver;
  };
  const Case cases[] = {
      {1, 0x07, true}, {2, 0x07, true}, {3, 0x07, true}, {4, 0x07, false}, {12, 0x07, false},
      {1, 0x1E, false},  // a gap in other colours would need two SGRs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "gap " << c.gap << ", attribute " << int{c.gapAttribute});
    Rig rig;
    VideoState video = QuietScreen();
    for (int column = 20; column < 20 + c.gap; ++column) {
      video.text[static_cast<std::size_t>(CellIndex(column, 5) * 2)] = 'g';
      video.text[static_cast<std::size_t>(CellIndex(column, 5) * 2 + 1)] = c.gapAttribute;
    }
    rig.Paint(video);
    video.text[static_cast<std::size_t>(CellIndex(19, 5) * 2)] = 'x';
    video.text[static_cast<std::size_t>(CellIndex(20 + c.gap, 5) * 2)] = 'y';
    rig.Paint(video);
    std::vector<int> expected = {CellIndex(19, 5)};
    if (c.writtenOver) {
      for (int column = 20; column < 20 + c.gap; ++column) expected.push_back(CellIndex(column, 5));
    }
    expected.push_back(CellIndex(20 + c.gap, 5));
    EXPECT_EQ(rig.vt.written, expected);
    ExpectShows(rig.vt, video, rig.depth);
  }
}

// Each move from a known place (or none) to a target: the bytes expected,
// which the virtual terminal must follow there.
TEST(TerminalPainter, CursorMovesAreTheShortest) {
  struct Case {
    std::optional<TerminalCursor> from;
    int column, row;
    std::string_view bytes;
  };
  const Case cases[] = {
      {std::nullopt, 0, 0, "\x1b[H"},
      {std::nullopt, 4, 0, "\x1b[;5H"},
      {std::nullopt, 0, 9, "\x1b[10H"},
      {std::nullopt, 9, 9, "\x1b[10;10H"},
      {TerminalCursor{5, 3}, 5, 3, ""},
      {TerminalCursor{5, 3}, 6, 3, "\x1b[C"},
      {TerminalCursor{5, 3}, 4, 3, "\x1b[D"},
      {TerminalCursor{15, 3}, 2, 3, "\x1b[13D"},
      {TerminalCursor{5, 3}, 17, 3, "\x1b[12C"},
      {TerminalCursor{40, 3}, 0, 3, "\x1b[G"},
      {TerminalCursor{40, 3}, 1, 3, "\x1b[39D"},
      {TerminalCursor{30, 3}, 0, 4, "\x1b[E"},
      {TerminalCursor{30, 3}, 0, 6, "\x1b[7H"},
      {TerminalCursor{30, 3}, 0, 12, "\x1b[9E"},
      {TerminalCursor{30, 15}, 0, 10, "\x1b[5F"},
      {TerminalCursor{30, 3}, 1, 4, "\x1b[5;2H"},
      {TerminalCursor{30, 12}, 1, 13, "\x1b[E\x1b[C"},
      {TerminalCursor{10, 10}, 10, 2, "\x1b[8A"},
      {TerminalCursor{10, 10}, 12, 11, "\x1b[B\x1b[2C"},
      {TerminalCursor{70, 20}, 5, 2, "\x1b[3;6H"},
      {TerminalCursor{79, 3}, 0, 4, "\x1b[E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "to " << c.column << "," << c.row);
    const std::string bytes = CursorMove(c.from, c.column, c.row);
    EXPECT_EQ(bytes, c.bytes);
    LibvtermTerminal vt(80, 25);
    if (c.from) vt.SetCursor(c.from->column, c.from->row);
    vt.Replay(bytes);
    EXPECT_EQ(vt.problems, std::vector<std::string>{});
    EXPECT_EQ(vt.CursorColumn(), c.column);
    EXPECT_EQ(vt.CursorRow(), c.row);
  }
}

// The glyphs the painter takes as blank or full are those of the VGA face:
// no pixel, or every pixel, of the 9x16 cell set.
TEST(TerminalPainter, GlyphInkFollowsTheVgaFace) {
  for (int c = 0; c < 256; ++c) {
    const auto& rows = VgaGlyph9x16(static_cast<std::uint8_t>(c));
    const bool none = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == 0; });
    const bool full = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == (1u << kGlyphWidth) - 1; });
    EXPECT_EQ(InkOf(static_cast<std::uint8_t>(c)), none ? GlyphInk::None : full ? GlyphInk::Full : GlyphInk::Some) << "byte " << c;
  }
}

TEST(TerminalPainter, DacChangeRepaintsTheCellsWhoseColoursItChanges) {
  Rig rig;
  VideoState video = QuietScreen();
  video.text[static_cast<std::size_t>(CellIndex(40, 12) * 2 + 1)] = 0x6E;  // a blank on brown (DAC 20)
  rig.Paint(video);

  // A fade step: every component one level down. Black stays black, so of
  // the grey-on-black screen only the letters of the prompt change, and the
  // blank on brown.
  for (std::uint8_t& level : video.dac) level = level > 0 ? static_cast<std::uint8_t>(level - 1) : 0;
  rig.Paint(video);
  ExpectShows(rig.vt, video, rig.depth);
  std::vector<int> changed;
  for (int column = 1; column <= 14; ++column) changed.push_back(CellIndex(column, 1));
  changed.push_back(CellIndex(40, 12));
  EXPECT_EQ(rig.vt.written, changed);

  // DAC entry 6 is not shown by any text colour (brown is entry 20): nothing to send.
  video.dac[6 * 3] = 63;
  EXPECT_EQ(rig.painter.Paint(video), "");

  // Entry 20 is brown: only the one cell with a brown background changes.
  video.dac[20 * 3] = 10;
  rig.Paint(video);
  EXPECT_EQ(rig.vt.written, std::vector<int>{CellIndex(40, 12)});
  ExpectShows(rig.vt, video, rig.depth);
}

TEST(TerminalPainter, EveryByteOfVideoMemoryReachesTheTerminalAsAGlyphNeverAsAControl) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
    SCOPED_TRACE(depth == ColourDepth::TrueColour ? "24-bit" : "256 colours");
    Rig rig(depth);
    VideoState video = BusyScreen();  // bytes 0 to 255 in every row's turn
    const std::string bytes = rig.Paint(video);

    // Every ESC starts a CSI of the painter's own; no other control byte, no DEL.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        ASSERT_LT(i + 1, bytes.size());
        EXPECT_EQ(bytes[i + 1], '[') << "at " << i;
      } else {
        EXPECT_GE(byte, 0x20) << "control byte at " << i;
        EXPECT_NE(byte, 0x7F) << "DEL at " << i;
      }
    }
    ExpectShows(rig.vt, video, depth);
    for (int b = 1; b < 255; ++b) EXPECT_EQ(rig.vt.At(b % kTextColumns, b / kTextColumns).glyph, static_cast<char32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(b))));
  }
}

TEST(TerminalPainter, Xterm256ModeUsesOnlyIndexedColoursNearestTheDac) {
  Rig rig(ColourDepth::Xterm256);
  VideoState video = BusyScreen();
  rig.Paint(video);
  EXPECT_TRUE(rig.vt.sawIndexed);
  EXPECT_FALSE(rig.vt.sawTrueColour);
  ExpectShows(rig.vt, video, rig.depth);

  // A fade step that leaves every colour on the same xterm index sends nothing.
  VideoState dimmer = video;
  dimmer.dac[7 * 3] = 41;  // light grey 42 -> 41: still xterm grey 248
  dimmer.dac[7 * 3 + 1] = 41;
  dimmer.dac[7 * 3 + 2] = 41;
  ASSERT_EQ(NearestXterm256(DacLevelTo8Bit(41), DacLevelTo8Bit(41), DacLevelTo8Bit(41)),
            NearestXterm256(DacLevelTo8Bit(42), DacLevelTo8Bit(42), DacLevelTo8Bit(42)));
  EXPECT_EQ(rig.painter.Paint(dimmer), "");
}

TEST(TerminalPainter, NearestXterm256PicksFromTheCubeAndTheGreyRamp) {
  struct Case {
    Rgb colour;
    int index;
  };
  const Case cases[] = {
      {{0, 0, 0}, 16},       {{255, 255, 255}, 231}, {{95, 135, 175}, 67}, {{128, 128, 128}, 244},
      {{8, 8, 8}, 232},      {{238, 238, 238}, 255}, {{255, 0, 0}, 196},   {{170, 85, 0}, 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.colour);
    EXPECT_EQ(NearestXterm256(static_cast<std::uint8_t>(c.colour.r), static_cast<std::uint8_t>(c.colour.g),
                              static_cast<std::uint8_t>(c.colour.b)),
              c.index);
  }
}

TEST(TerminalPainter, ColourDepthFollowsColorterm) {
  struct Case {
    std::string_view colorterm;
    ColourDepth depth;
  };
  const Case cases[] = {{"truecolor", ColourDepth::TrueColour},
                        {"24bit", ColourDepth::TrueColour},
                        {"", ColourDepth::Xterm256},
                        {"yes", ColourDepth::Xterm256},
                        {"rxvt-xpm", ColourDepth::Xterm256}};
  for (const Case& c : cases) EXPECT_EQ(ColourDepthFor(c.colorterm), c.depth) << c.colorterm;
}

TEST(TerminalPainter, LargerTerminalShowsTheScreenCentredOnBlack) {
  struct Case {
    TerminalSize size;
    ColourDepth depth;
    int left, top;
    Rgb black;  // as the terminal shows the margins
  };
  const Case cases[] = {
      {{100, 31}, ColourDepth::TrueColour, 10, 3, {0, 0, 0}},
      {{132, 43}, ColourDepth::TrueColour, 26, 9, {0, 0, 0}},
      {{81, 26}, ColourDepth::Xterm256, 0, 0, Xterm256(16)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.columns << "x" << c.size.rows);
    Rig rig(c.depth, c.size);
    VideoState video = BusyScreen();
    rig.Paint(video);
    ExpectShows(rig.vt, video, rig.depth, c.left, c.top);
    int margins = 0;
    for (int row = 0; row < c.size.rows; ++row) {
      for (int column = 0; column < c.size.columns; ++column) {
        if (column >= c.left && column < c.left + kTextColumns && row >= c.top && row < c.top + kTextRows) continue;
        ++margins;
        EXPECT_EQ(rig.vt.At(column, row).glyph, U' ');
        EXPECT_EQ(rig.vt.At(column, row).background, c.black) << "margin " << column << "," << row;
      }
    }
    EXPECT_EQ(margins, c.size.columns * c.size.rows - kTextColumns * kTextRows);
  }
}

TEST(TerminalPainter, TooSmallATerminalShowsARequestNamingBothSizesUntilItIsLargeEnough) {
  struct Case {
    TerminalSize size;
    std::vector<std::u32string> lines;  // centred, from row `top`
    int top;
  };
  const Case cases[] = {
      {{60, 20}, {U"Please enlarge the terminal to 80x24 or more (it is 60x20)."}, 9},
      {{79, 25}, {U"Please enlarge the terminal to 80x24 or more (it is 79x25)."}, 12},
      {{132, 23}, {U"Please enlarge the terminal to 80x24 or more (it is 132x23)."}, 11},
      {{30, 8}, {U"Please enlarge the terminal to", U"80x24 or more (it is 30x8)."}, 3},
      {{12, 9}, {U"Please", U"enlarge the", U"terminal to", U"80x24 or", U"more (it is", U"12x9)."}, 1},
      {{20, 1}, {U"Please enlarge the"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.columns << "x" << c.size.rows);
    Rig rig(ColourDepth::TrueColour, c.size);
    VideoState video = BusyScreen();
    rig.Paint(video);
    for (int row = 0; row < c.size.rows; ++row) {
      const std::size_t line = static_cast<std::size_t>(row - c.top);
      std::u32string want(static_cast<std::size_t>(c.size.columns), U' ');
      if (row >= c.top && line < c.lines.size()) want.replace((want.size() - c.lines[line].size()) / 2, c.lines[line].size(), c.lines[line]);
      EXPECT_EQ(rig.vt.RowText(row), want) << "row " << row;
    }
    EXPECT_FALSE(rig.vt.CursorVisible());
    video.text[0] = 'Q';
    EXPECT_EQ(rig.painter.Paint(video), "") << "the screen waits while the terminal is too small";
  }

  // Enlarged: a new terminal of the new size, as the resize leaves it.
  Rig rig(ColourDepth::TrueColour, TerminalSize{60, 20});
  VideoState video = BusyScreen();
  rig.Paint(video);
  rig.painter.Resize(TerminalSize{80, 25});
  rig.vt = LibvtermTerminal(80, 25);
  rig.Paint(video);
  EXPECT_EQ(rig.vt.written.size(), std::size_t{kTextColumns * kTextRows});
  ExpectShows(rig.vt, video, rig.depth);
}

TEST(TerminalPainter, InvalidateRepaintsEveryCell) {
  Rig rig;
  VideoState video = QuietScreen();
  rig.Paint(video);
  rig.painter.Invalidate();
  rig.vt = LibvtermTerminal(80, 25);
  rig.Paint(video);
  EXPECT_EQ(rig.vt.written.size(), std::size_t{kTextColumns * kTextRows});
  ExpectShows(rig.vt, video, rig.depth);
}

TEST(TerminalPainter, CursorIsPlacedShapedAndHiddenAsThePcSays) {
  struct Case {
    std::uint8_t start, end;
    CursorShapes shapes;
    bool visible;
    std::optional<int> shape;  // DECSCUSR sent
  };
  const Case cases[] = {
      {6, 7, CursorShapes::Decscusr, true, 3},     // the normal cursor: a blinking underline
      {13, 14, CursorShapes::Decscusr, true, 3},
      {4, 7, CursorShapes::Decscusr, true, 1},     // half height: a blinking block
      {0, 7, CursorShapes::Decscusr, true, 1},
      {0x20, 0x20, CursorShapes::Decscusr, false, std::nullopt},  // bit 5 hides it
      {0x26, 7, CursorShapes::Decscusr, false, std::nullopt},
      {7, 6, CursorShapes::Decscusr, false, std::nullopt},       // start past end: the VGA draws none
      {6, 7, CursorShapes::Fixed, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << int{c.start} << " end " << int{c.end});
    Rig rig(ColourDepth::TrueColour, TerminalSize{82, 27}, c.shapes);
    VideoState video = QuietScreen();
    video.cursorStart = c.start;
    video.cursorEnd = c.end;
    video.cursorColumn = 15;
    video.cursorRow = 2;
    rig.Paint(video);
    EXPECT_EQ(rig.vt.CursorVisible(), c.visible);
    EXPECT_EQ(rig.vt.CursorShape(), c.shape);
    EXPECT_EQ(rig.painter.CursorShapeSent(), c.shape.has_value());
    if (c.visible) {
      EXPECT_EQ(rig.vt.CursorColumn(), 15);  // 14 plus the margin of 1
      EXPECT_EQ(rig.vt.CursorRow(), 2);
    }
  }
}

TEST(TerminalPainter, CursorMovesAndHidesWithoutRedrawingCells) {
  Rig rig;
  VideoState video = QuietScreen();
  rig.Paint(video);
  video.cursorColumn = 80;
  video.cursorRow = 25;
  rig.Paint(video);
  EXPECT_TRUE(rig.vt.written.empty());
  EXPECT_TRUE(rig.vt.CursorVisible());
  EXPECT_EQ(rig.vt.CursorColumn(), 79);
  EXPECT_EQ(rig.vt.CursorRow(), 24);

  video.cursorStart |= 0x20;
  rig.Paint(video);
  EXPECT_TRUE(rig.vt.written.empty());
  EXPECT_FALSE(rig.vt.CursorVisible());
}

// ---------------------------------------------------------------------------
// A terminal of 24 rows

// Screens of plain text for the choice of rows: blank rows are blanks in
// light grey on black, as DOS leaves them.
TextScreen Blank() {
  TextScreen screen{};
  for (std::size_t i = 0; i < screen.size(); i += 2) {
    screen[i] = ' ';
    screen[i + 1] = 0x07;
  }
  return screen;
}

// `base` with `text` written from column 1 of some rows (1-based), in `attribute`.
TextScreen With(const std::vector<std::pair<int, std::string>>& rows, TextScreen base = Blank(), std::uint8_t attribute = 0x07) {
  for (const auto& [row, text] : rows) {
    for (std::size_t k = 0; k < text.size() && k < kTextColumns; ++k) {
      const std::size_t at = (static_cast<std::size_t>(row - 1) * kTextColumns + k) * 2;
      base[at] = static_cast<std::uint8_t>(text[k]);
      base[at + 1] = attribute;
    }
  }
  return base;
}

// The screen of a longer text whose line `first` is on row 1.
TextScreen Lines(int first) {
  std::vector<std::pair<int, std::string>> rows;
  for (int row = 1; row <= kTextRows; ++row) rows.emplace_back(row, "line " + std::to_string(first + row - 1));
  return With(rows);
}

TEST(ChooseShownRows, KeepsTheCursorTheRowBeingDrawnAndThePromptInView) {
  constexpr ShownRows kUpper = ShownRows::Upper;
  constexpr ShownRows kLower = ShownRows::Lower;
  const TextScreen titled = With({{1, "title"}, {25, "prompt"}});
  TextScreen lastRowBlank = Lines(2);
  for (std::size_t i = 24 * kTextColumns * 2; i < lastRowBlank.size(); i += 2) lastRowBlank[i] = ' ';
  struct Case {
    const char* what;
    ShownRows current;
    TextScreen before, now;
    std::optional<int> cursorRow;
    ShownRows want;
  };
  const Case cases[] = {
      {"the cursor on row 25 wins over a new top bar", kUpper, Blank(), With({{1, "bar"}}), 25, kLower},
      {"the cursor on row 1 wins over a new prompt", kLower, Blank(), With({{25, "prompt"}}), 1, kUpper},
      {"a cursor between the edges leaves it to the changes", kLower, titled, With({{1, "TITLE"}, {25, "prompt"}}), 12, kUpper},
      {"nothing changed on rows 1 and 25: rows 2-25 stay", kLower, titled, With({{12, "marker"}}, titled), std::nullopt, kLower},
      {"nothing changed on rows 1 and 25: rows 1-24 stay", kUpper, titled, With({{12, "marker"}}, titled), std::nullopt, kUpper},
      {"video memory unchanged (a palette fade)", kLower, Lines(1), Lines(1), std::nullopt, kLower},
      {"a marquee on row 25", kUpper, titled, With({{25, "PROMPT"}}, titled), std::nullopt, kLower},
      {"a highlight moving along the top bar", kLower, titled, With({{1, "title"}}, titled, 0x7F), std::nullopt, kUpper},
      {"a line forward", kUpper, Lines(1), Lines(2), std::nullopt, kLower},
      {"a line forward onto a blank last row", kUpper, Lines(1), lastRowBlank, std::nullopt, kLower},
      {"a page forward of 24 rows", kUpper, Lines(1), Lines(25), std::nullopt, kLower},
      {"a page forward cut short at the end", kUpper, Lines(1), Lines(11), std::nullopt, kLower},
      {"a line back", kLower, Lines(2), Lines(1), std::nullopt, kUpper},
      {"a page back of 24 rows", kLower, Lines(25), Lines(1), std::nullopt, kUpper},
      {"a page back cut short at the start", kLower, Lines(11), Lines(1), std::nullopt, kUpper},
      {"a new screen with something on rows 1 and 25", kLower, Lines(1), With({{1, "bar"}, {25, "status"}}), std::nullopt, kUpper},
      {"a new screen with nothing on row 1", kUpper, Lines(1), With({{25, "bar"}}), std::nullopt, kLower},
      {"a new screen with nothing on row 25", kLower, Lines(1), With({{1, "bar"}}), std::nullopt, kUpper},
      {"the prompt cleared from row 25", kLower, titled, With({{1, "title"}}), std::nullopt, kUpper},
      {"row 1 cleared", kUpper, titled, With({{25, "prompt"}}), std::nullopt, kLower},
      {"row 25 cleared in a colour: still nothing on it", kLower, titled, With({{25, std::string(80, ' ')}}, With({{1, "title"}}), 0x17),
       std::nullopt, kUpper},
      {"the first frame (nothing before it) of the DOS screen", kUpper, TextScreen{}, With({{1, "C:\\VLMA1>VLMA1"}}), std::nullopt, kUpper},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseShownRows(c.current, c.before, c.now, c.cursorRow), c.want) << c.what;
}

// A screen whose rows say which they are, in a colour of their own.
VideoState NumberedRows() {
  VideoState video;
  video.dac = DefaultTextDac();
  video.text = Blank();
  for (int row = 1; row <= kTextRows; ++row) {
    const std::string text = "row " + std::to_string(row);
    video.text = With({{row, text + std::string(static_cast<std::size_t>(kTextColumns) - text.size(), '.')}}, video.text,
                      static_cast<std::uint8_t>(row % 15 + 1));
  }
  video.cursorStart = 0x20;  // hidden, as the magazine keeps it
  return video;
}

void ExpectArrow(const LibvtermTerminal& vt, int column, int row, char32_t arrow) {
  const VtCell cell = vt.At(column, row);
  EXPECT_EQ(cell.glyph, arrow) << "at " << column << "," << row;
  EXPECT_EQ(cell.foreground, (Rgb{170, 170, 170})) << "light grey";
  EXPECT_EQ(cell.background, (Rgb{0, 0, 0})) << "on black";
}

TEST(TerminalPainter, TwentyFourRowsShowTheRowsChosenWithAnArrowAtTheRowLeftOut) {
  Rig rig(ColourDepth::TrueColour, TerminalSize{80, 24});
  VideoState video = NumberedRows();
  rig.Paint(video);
  EXPECT_EQ(rig.painter.FirstRowShown(), 1);
  EXPECT_EQ(rig.painter.RowsShown(), 24);
  EXPECT_EQ(rig.vt.written.size(), std::size_t{kTextColumns * 24}) << "row 25 is not drawn";
  ExpectShows(rig.vt, video, rig.depth, 0, 0, Rows{1, 24});
  ExpectArrow(rig.vt, 79, 23, U'\u2193');

  // The bottom row is drawn: rows 2-25, every cell written again over the
  // old ones (no clear), the arrow at the end of row 2.
  video.text = With({{25, "a prompt"}}, video.text);
  const std::string bytes = rig.Paint(video);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(rig.painter.FirstRowShown(), 2);
  EXPECT_EQ(rig.vt.written.size(), std::size_t{kTextColumns * 24});
  ExpectShows(rig.vt, video, rig.depth, 0, 0, Rows{2, 24});
  ExpectArrow(rig.vt, 79, 0, U'\u2191');

  // Then only what changes, and the arrow stays.
  video.text = With({{25, "a PROMPT"}}, video.text);
  rig.Paint(video);
  EXPECT_EQ(rig.vt.written.size(), 6u);
  ExpectArrow(rig.vt, 79, 0, U'\u2191');

  // The top row is drawn: rows 1-24 again.
  video.text = With({{1, "a bar"}}, video.text);
  rig.Paint(video);
  EXPECT_EQ(rig.painter.FirstRowShown(), 1);
  ExpectShows(rig.vt, video, rig.depth, 0, 0, Rows{1, 24});
  ExpectArrow(rig.vt, 79, 23, U'\u2193');
}

TEST(TerminalPainter, TwentyFourRowsOfAWiderTerminalAreCentredOnBlack) {
  Rig rig(ColourDepth::TrueColour, TerminalSize{100, 24});
  VideoState video = NumberedRows();
  rig.Paint(video);
  ExpectShows(rig.vt, video, rig.depth, 10, 0, Rows{1, 24});
  ExpectArrow(rig.vt, 89, 23, U'\u2193');
  for (int row = 0; row < 24; ++row) {
    for (int column : {0, 9, 90, 99}) EXPECT_EQ(rig.vt.At(column, row).background, (Rgb{0, 0, 0})) << column << "," << row;
  }
}

TEST(TerminalPainter, TwentyFourRowsKeepTheShownCursorInView) {
  for (int cursorRow : {1, 25}) {
    SCOPED_TRACE(::testing::Message() << "cursor on row " << cursorRow);
    Rig rig(ColourDepth::TrueColour, TerminalSize{80, 24});
    VideoState video = NumberedRows();
    video.cursorStart = 6;
    video.cursorEnd = 7;
    video.cursorColumn = 10;
    video.cursorRow = static_cast<std::uint8_t>(cursorRow);
    rig.Paint(video);
    EXPECT_EQ(rig.painter.FirstRowShown(), cursorRow == 1 ? 1 : 2);
    EXPECT_TRUE(rig.vt.CursorVisible());
    EXPECT_EQ(rig.vt.CursorColumn(), 9);
    EXPECT_EQ(rig.vt.CursorRow(), cursorRow == 1 ? 0 : 23);
  }
}

TEST(TerminalPainter, ATerminalThatLosesARowShowsTwentyFourAndOneThatGetsItBackShowsAll) {
  Rig rig(ColourDepth::TrueColour, TerminalSize{80, 25});
  VideoState video = NumberedRows();
  rig.Paint(video);
  video.text = With({{25, "a prompt"}}, video.text);
  rig.Paint(video);
  EXPECT_EQ(rig.painter.FirstRowShown(), 1);
  EXPECT_EQ(rig.painter.RowsShown(), 25);
  // The choice followed the screen while all 25 rows were shown.
  rig.painter.Resize(TerminalSize{80, 24});
  rig.vt = LibvtermTerminal(80, 24);
  rig.Paint(video);
  EXPECT_EQ(rig.painter.FirstRowShown(), 2);
  ExpectShows(rig.vt, video, rig.depth, 0, 0, Rows{2, 24});
  rig.painter.Resize(TerminalSize{80, 25});
  rig.vt = LibvtermTerminal(80, 25);
  rig.Paint(video);
  EXPECT_EQ(rig.painter.FirstRowShown(), 1);
  EXPECT_EQ(rig.painter.RowsShown(), 25);
  ExpectShows(rig.vt, video, rig.depth);
}

}  // namespace
}  // namespace vlma1
