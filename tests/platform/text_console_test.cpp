// Checks the text console the way the interpreter, the menus and the article
// viewer lean on it: the current window frames every position, writing wraps
// at the window's right edge and scrolls only the window, the control bytes
// 7, 8, 10 and 13 act and draw nothing, the window operations (clear, clear
// to end of line, insert and delete line) touch only the window's cells and
// fill what they free in the current attribute, and the colour setters keep
// the attribute bits they do not own.
//
// Most tests start from a patterned screen: row r holds the letter 'A'+r-1 in
// all 80 columns with attribute 40h+r, so any cell that moves or changes
// shows by its letter and its attribute.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "platform_fixture.h"

namespace vlma1 {
namespace {

// Tests drive the console through the fixture's Console and Video, then read the screen back cell
// by cell. FillPattern paints every row in its own letter and attribute. RowUntouched and
// RowHoldsPatternOf tell whether a span still shows its own row's pattern or another row's.
// RowBlank tells whether a span holds spaces in a given attribute. Positions go to Console in
// window coordinates, while ExpectScreenCursor checks Video's cursor in screen coordinates, so
// each test confirms both mappings. Row 1 is 'A' in 41h, and row 25 is 'Y' in 59h.
constexpr std::uint8_t PatternAttr(int row) { return static_cast<std::uint8_t>(0x40 + row); }
constexpr char PatternChar(int row) { return static_cast<char>('A' + row - 1); }

class TextConsoleTest : public testing::PlatformTest {
 protected:
  static void FillPattern() {
    // Each row gets a full 80-character string from column 1, so a call resets every cell whatever
    // earlier writes did. The narrow insert/delete test relies on this and calls it a second time
    // mid-test.
    for (int row = 1; row <= kTextRows; ++row) Poke(1, row, std::string(kTextColumns, PatternChar(row)), PatternAttr(row));
  }

  // Columns from..to (inclusive) of a screen row.
  static std::string Span(int row, int from, int to) { return RowText(row).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(to - from + 1)); }

  // Whether a row still holds its pattern in columns from..to, attributes included.
  static bool RowUntouched(int row, int from = 1, int to = kTextColumns) {
    // An empty range, such as columns 1 to 0 when the cursor stands in column 1, checks nothing
    // and passes. The letter is cast to a byte so it compares with CellChar's value.
    for (int column = from; column <= to; ++column) {
      if (CellChar(column, row) != static_cast<std::uint8_t>(PatternChar(row)) || CellAttr(column, row) != PatternAttr(row)) return false;
    }
    return true;
  }

  // Whether screen row `row`, columns from..to, holds what pattern row `source` held there.
  static bool RowHoldsPatternOf(int row, int source, int from = 1, int to = kTextColumns) {
    // Same check as RowUntouched, but against row `source`'s letter and attribute. A row that
    // moved up one is checked with source row+1, and one that moved down with row-1.
    for (int column = from; column <= to; ++column) {
      if (CellChar(column, row) != static_cast<std::uint8_t>(PatternChar(source)) || CellAttr(column, row) != PatternAttr(source)) return false;
    }
    return true;
  }

  // A space is not enough: each cell must also carry `attribute`. This is how the tests see that
  // freed cells take the current attribute rather than keeping their old one.
  static bool RowBlank(int row, int from, int to, std::uint8_t attribute) {
    for (int column = from; column <= to; ++column) {
      if (CellChar(column, row) != ' ' || CellAttr(column, row) != attribute) return false;
    }
    return true;
  }

  // Video's cursor is in 1-based screen coordinates, whereas Console.CursorColumn and CursorRow
  // are relative to the window.
  static void ExpectScreenCursor(int column, int row) {
    EXPECT_EQ(Video.cursorColumn, column);
    EXPECT_EQ(Video.cursorRow, row);
  }
};

// ---------------------------------------------------------------------------
// Window and cursor

struct WindowCase {
  // 1-based screen edges, both inclusive. The cases below accept a window only when 1 ≤ left ≤
  // right ≤ 80 and 1 ≤ top ≤ bottom ≤ 25.
  int left, top, right, bottom;
};

TEST_F(TextConsoleTest, SetWindowOutsideTheScreenOrInvertedIsIgnored) {
  // Each case breaks one bound: column 0, row 0, column 81, row 26, right before left, bottom
  // above top, negative edges, or a left edge past the screen.
  constexpr WindowCase kInvalid[] = {
      {0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26},
      {10, 1, 9, 25}, {1, 10, 80, 9}, {-3, -3, 5, 5}, {81, 1, 81, 25},
  };
  for (const WindowCase& w : kInvalid) {
    SCOPED_TRACE(::testing::Message() << "window " << w.left << "," << w.top << "," << w.right << "," << w.bottom);
    // Window 5,6–60,20 with window cursor 3,4 puts the screen cursor at 5+3-1=7, 6+4-1=9. The
    // checks show that a refused SetWindow keeps both the window and the cursor.
    Console.SetWindow(5, 6, 60, 20);
    Console.MoveCursor(3, 4);
    Console.SetWindow(w.left, w.top, w.right, w.bottom);
    EXPECT_EQ(Console.WindowLeft(), 5);
    EXPECT_EQ(Console.WindowTop(), 6);
    EXPECT_EQ(Console.WindowRight(), 60);
    EXPECT_EQ(Console.WindowBottom(), 20);
    ExpectScreenCursor(7, 9);
  }
}

TEST_F(TextConsoleTest, SetWindowTakesValidWindowsAndHomesTheCursorToTheirTopLeft) {
  // The cases include a single-cell window at 80,25, the full screen, and the article viewer's
  // rows 8–24.
  constexpr WindowCase kValid[] = {{1, 8, 80, 24}, {11, 5, 20, 9}, {80, 25, 80, 25}, {1, 1, 80, 25}};
  for (const WindowCase& w : kValid) {
    SCOPED_TRACE(::testing::Message() << "window " << w.left << "," << w.top << "," << w.right << "," << w.bottom);
    // The cursor is placed directly on Video away from every case's corner, so homing to the
    // top-left is observable.
    Video.cursorColumn = 40;
    Video.cursorRow = 12;
    Console.SetWindow(w.left, w.top, w.right, w.bottom);
    EXPECT_EQ(Console.WindowLeft(), w.left);
    EXPECT_EQ(Console.WindowTop(), w.top);
    EXPECT_EQ(Console.WindowRight(), w.right);
    EXPECT_EQ(Console.WindowBottom(), w.bottom);
    ExpectScreenCursor(w.left, w.top);
    EXPECT_EQ(Console.CursorColumn(), 1);
    EXPECT_EQ(Console.CursorRow(), 1);
  }
}

struct MoveCase {
  WindowCase window;
  int column, row;  // the move, relative to the window
  bool taken;
};

TEST_F(TextConsoleTest, MoveCursorIsRelativeToTheWindowAndIgnoredOutsideIt) {
  // Window 11,5–30,14 is 20 columns by 10 rows, so 20,10 is its last cell and column 21 or row 11
  // falls outside. Window 1,8–80,24 has 17 rows, so row 17 is taken and row 18 refused.
  constexpr MoveCase kMoves[] = {
      {{11, 5, 30, 14}, 1, 1, true},    {{11, 5, 30, 14}, 20, 10, true},  {{11, 5, 30, 14}, 21, 1, false},
      {{11, 5, 30, 14}, 1, 11, false},  {{11, 5, 30, 14}, 0, 1, false},   {{11, 5, 30, 14}, 1, 0, false},
      {{11, 5, 30, 14}, 70, 21, false}, {{1, 1, 80, 25}, 80, 25, true},   {{1, 1, 80, 25}, 81, 1, false},
      {{1, 1, 80, 25}, 1, 26, false},   {{1, 1, 80, 25}, 0, 0, false},    {{1, 1, 80, 25}, -1, 5, false},
      {{1, 8, 80, 24}, 1, 17, true},    {{1, 8, 80, 24}, 1, 18, false},
  };
  for (const MoveCase& m : kMoves) {
    const WindowCase& w = m.window;
    SCOPED_TRACE(::testing::Message() << "window " << w.left << "," << w.top << "," << w.right << "," << w.bottom << " move "
                                      << m.column << "," << m.row);
    Console.SetWindow(w.left, w.top, w.right, w.bottom);
    // This sets a known prior position that a refused move must leave unchanged.
    Console.MoveCursor(2, 3);
    Console.MoveCursor(m.column, m.row);
    int column = m.taken ? m.column : 2;
    int row = m.taken ? m.row : 3;
    // Screen position is the window edge plus the relative position minus 1, for example
    // 11+20-1=30 and 5+10-1=14.
    ExpectScreenCursor(w.left + column - 1, w.top + row - 1);
    EXPECT_EQ(Console.CursorColumn(), column);
    EXPECT_EQ(Console.CursorRow(), row);
  }
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(TextConsoleTest, GlyphIsDrawnInTheCurrentAttributeAndWrapsAtTheWindowsRightEdge) {
  FillPattern();
  // The window spans columns 11–20, 10 wide. Window column 9 is screen column 19, so 'a' lands at
  // 19 and 'b' at 20, the right edge. 'c' then wraps to column 11 of row 6.
  Console.SetWindow(11, 5, 20, 9);
  Console.SetAttribute(0x1E);
  Console.MoveCursor(9, 1);
  Console.WriteText("abc");

  EXPECT_EQ(Span(5, 18, 21), "EabE") << "a and b end the window's first row";
  EXPECT_EQ(Span(6, 10, 12), "FcF") << "c starts the window's next row";
  EXPECT_EQ(CellAttr(19, 5), 0x1E);
  EXPECT_EQ(CellAttr(20, 5), 0x1E);
  EXPECT_EQ(CellAttr(11, 6), 0x1E);
  EXPECT_TRUE(RowUntouched(5, 1, 18));
  EXPECT_TRUE(RowUntouched(5, 21, 80));
  EXPECT_TRUE(RowUntouched(6, 12, 80));
  // 'c' went to window column 1 of row 2, so the cursor now sits at 2,2.
  EXPECT_EQ(Console.CursorColumn(), 2);
  EXPECT_EQ(Console.CursorRow(), 2);
}

TEST_F(TextConsoleTest, BytesOtherThanTheFourControlsAreDrawnAsGlyphs) {
  // Tab, form feed, escape, DEL and the high bytes are none of 7, 8, 10 or 13, so each takes a
  // cell. Seven bytes leave the cursor at column 8.
  const std::string bytes = {'\x00', '\x09', '\x0C', '\x1B', '\x7F', '\xFE', '\xFF'};
  Console.WriteText(bytes);
  EXPECT_EQ(RowText(1).substr(0, bytes.size()), bytes);
  EXPECT_EQ(Console.CursorColumn(), static_cast<int>(bytes.size()) + 1);
  EXPECT_EQ(Console.CursorRow(), 1);
}

TEST_F(TextConsoleTest, WritingPastTheWindowsBottomScrollsOnlyTheWindow) {
  FillPattern();
  Console.SetWindow(11, 5, 20, 9);
  Console.SetAttribute(0x0E);
  // Window row 5 is the bottom, screen row 9. The ten digits fill columns 11–20, 'X' then has no
  // room, so the window scrolls and 'X' starts the fresh bottom row.
  Console.MoveCursor(1, 5);
  Console.WriteText("0123456789X");

  // Window rows 6 to 9 moved up one row; "0123456789" was on row 9 and is now on row 8.
  for (int row = 5; row <= 7; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    EXPECT_TRUE(RowHoldsPatternOf(row, row + 1, 11, 20));
    EXPECT_TRUE(RowUntouched(row, 1, 10));
    EXPECT_TRUE(RowUntouched(row, 21, 80));
  }
  // Columns 10 and 21 lie just outside the window, so they keep row 8's own 'H'.
  EXPECT_EQ(Span(8, 10, 21), "H0123456789H");
  EXPECT_EQ(Span(9, 10, 21), "IX" + std::string(9, ' ') + "I");
  EXPECT_TRUE(RowBlank(9, 12, 20, 0x0E)) << "the new bottom row is blank in the current attribute";
  EXPECT_TRUE(RowUntouched(9, 1, 10));
  EXPECT_TRUE(RowUntouched(9, 21, 80));
  EXPECT_TRUE(RowUntouched(4));
  EXPECT_TRUE(RowUntouched(10));
  // After 'X' at window column 1, the cursor is at column 2, still on bottom row 5.
  EXPECT_EQ(Console.CursorColumn(), 2);
  EXPECT_EQ(Console.CursorRow(), 5);
}

// WriteGlyphs is WriteChar on each glyph for as many as GlyphRoom allows:
// up to the cell before the window's right edge, never wrapping; none where
// the cursor stands on that edge.
TEST_F(TextConsoleTest, WriteGlyphsWritesARunUpToTheCellBeforeTheRightEdge) {
  // Room is the right edge minus the screen column. Examples: 80-10=70, 80-76=4, and
  // 20-(11+7-1)=3.
  struct Case {
    const char* what;
    int left, top, right, bottom;  // the window
    int column, row;               // the cursor, in the window
    std::string glyphs;
    int room;     // GlyphRoom before the write
    int written;  // glyphs the run writes
  };
  const Case cases[] = {
      {"a short run in the whole screen", 1, 1, 80, 25, 10, 3, "HELLO", 70, 5},
      {"a run that would reach the right edge stops before it", 1, 1, 80, 25, 76, 25, "ABCDEFG", 4, 4},
      {"the cursor on the right edge leaves no room", 1, 1, 80, 25, 80, 25, "XY", 0, 0},
      {"a narrow window's right edge", 11, 5, 20, 8, 7, 2, "ABCDEF", 3, 3},
      {"a window one column wide has no room", 30, 1, 30, 25, 1, 4, "Q", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillPattern();
    Console.SetWindow(c.left, c.top, c.right, c.bottom);
    Console.SetAttribute(0x1E);
    Console.MoveCursor(c.column, c.row);
    EXPECT_EQ(Console.GlyphRoom(), c.room);
    // The snapshot lets the same start be replayed through WriteChar.
    const TextScreen before = Video.text;
    const std::string glyphs = c.glyphs;
    Console.WriteGlyphs(std::span(reinterpret_cast<const std::uint8_t*>(glyphs.data()), glyphs.size()));
    const TextScreen run = Video.text;
    const int runColumn = Console.CursorColumn();

    // The same glyphs one by one through WriteChar, from the same start.
    Video.text = before;
    Console.MoveCursor(c.column, c.row);
    for (int i = 0; i < c.written; ++i) Console.WriteChar(static_cast<std::uint8_t>(glyphs[static_cast<std::size_t>(i)]));
    EXPECT_EQ(ScreenDifference(std::string_view(reinterpret_cast<const char*>(run.data()), run.size()),
                               std::string_view(reinterpret_cast<const char*>(Video.text.data()), Video.text.size())),
              "");
    EXPECT_EQ(runColumn, Console.CursorColumn());
    // The cursor ends just past the run, for example 76+4=80 in the second case, which shows the
    // run never wrapped.
    EXPECT_EQ(runColumn, c.column + c.written);
    Console.Reset();
  }
}

TEST_F(TextConsoleTest, GlyphInColumn80OfRow25ScrollsTheWholeScreen) {
  FillPattern();
  Console.MoveCursor(80, 25);
  Console.SetAttribute(0x1F);
  // This is the last cell of the full-screen window. The glyph is drawn first and the screen then
  // scrolls, so 'Z' ends up at column 80 of row 24 beside row 25's 'Y's moved up. Row 25 is then
  // blank in 1Fh.
  Console.WriteChar('Z');

  for (int row = 1; row <= 23; ++row) EXPECT_TRUE(RowHoldsPatternOf(row, row + 1)) << "row " << row;
  EXPECT_EQ(RowText(24), std::string(79, 'Y') + "Z");
  EXPECT_TRUE(RowBlank(25, 1, 80, 0x1F));
  ExpectScreenCursor(1, 25);
}

TEST_F(TextConsoleTest, CarriageReturnInColumn80OfRow25DoesNotScroll) {
  FillPattern();
  Console.MoveCursor(80, 25);
  // 13 only returns to column 1, so nothing scrolls, unlike a glyph written in the same cell.
  Console.WriteChar(13);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;
  ExpectScreenCursor(1, 25);
}

TEST_F(TextConsoleTest, BackspaceMovesLeftButNotPastTheWindowsLeftEdge) {
  FillPattern();
  Console.SetWindow(11, 5, 30, 14);
  // Window 2,3 is screen 12,7. One backspace reaches left edge 11, a second stays there, and no
  // cell is erased.
  Console.MoveCursor(2, 3);
  Console.WriteChar(8);
  ExpectScreenCursor(11, 7);
  Console.WriteChar(8);
  ExpectScreenCursor(11, 7);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;
}

TEST_F(TextConsoleTest, LineFeedMovesDownKeepingTheColumnAndScrollsTheWindowAtItsBottom) {
  FillPattern();
  Console.SetWindow(11, 5, 30, 14);
  Console.SetAttribute(0x30);
  Console.MoveCursor(5, 3);
  // The line feed keeps window column 5, moves to row 4, and touches no cell.
  Console.WriteChar(10);
  EXPECT_EQ(Console.CursorColumn(), 5);
  EXPECT_EQ(Console.CursorRow(), 4);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;

  // Window row 10 is the bottom, screen row 14. A line feed there scrolls window rows 5–14 up one
  // while the cursor stays on row 10.
  Console.MoveCursor(5, 10);
  Console.WriteChar(10);
  EXPECT_EQ(Console.CursorColumn(), 5);
  EXPECT_EQ(Console.CursorRow(), 10);
  EXPECT_TRUE(RowHoldsPatternOf(5, 6, 11, 30));
  EXPECT_TRUE(RowHoldsPatternOf(13, 14, 11, 30));
  // The fresh bottom row is blank in the current attribute 30h, but only inside columns 11–30.
  EXPECT_TRUE(RowBlank(14, 11, 30, 0x30));
  EXPECT_TRUE(RowUntouched(14, 1, 10));
  EXPECT_TRUE(RowUntouched(14, 31, 80));
  EXPECT_TRUE(RowUntouched(15));
}

TEST_F(TextConsoleTest, CarriageReturnGoesToTheWindowsLeftEdge) {
  Console.SetWindow(11, 5, 30, 14);
  // Window 7,2 is screen 17,6. The carriage return moves to 11,6 on the same row.
  Console.MoveCursor(7, 2);
  Console.WriteChar(13);
  ExpectScreenCursor(11, 6);
}

TEST_F(TextConsoleTest, BellDrawsNothingAndRingsOnce) {
  FillPattern();
  // The fixture's trace goes to trace.txt. It is read only after CloseTrace.
  OpenTrace("trace.txt");
  Console.MoveCursor(10, 3);
  Console.WriteChar(7);
  CloseTrace();

  ExpectScreenCursor(10, 3);
  for (int row = 1; row <= kTextRows; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;
  std::ifstream trace("trace.txt");
  std::stringstream text;
  text << trace.rdbuf();
  // The trace text must mention "bell", while the cursor and every cell stay unchanged.
  EXPECT_NE(text.str().find("bell"), std::string::npos) << text.str();
}

TEST_F(TextConsoleTest, WriteNumberWritesDecimalWithoutPadding) {
  // Numbers follow one another with no padding, and a negative number gets a leading minus, giving
  // the nine characters "6.22 -15 ".
  Console.WriteNumber(6);
  Console.WriteText(".");
  Console.WriteNumber(22);
  Console.WriteText(" ");
  Console.WriteNumber(-15);
  EXPECT_EQ(RowText(1).substr(0, 9), "6.22 -15 ");
}

// ---------------------------------------------------------------------------
// Window operations

TEST_F(TextConsoleTest, ClearWindowBlanksOnlyTheWindowAndHomesTheCursor) {
  FillPattern();
  Console.SetWindow(11, 5, 20, 9);
  Console.SetAttribute(0x1E);
  // The cursor is moved off the window's top-left first so that ClearWindow's homing shows.
  Console.MoveCursor(4, 4);
  Console.ClearWindow();

  for (int row = 5; row <= 9; ++row) {
    SCOPED_TRACE(::testing::Message() << "row " << row);
    EXPECT_TRUE(RowBlank(row, 11, 20, 0x1E));
    EXPECT_TRUE(RowUntouched(row, 1, 10));
    EXPECT_TRUE(RowUntouched(row, 21, 80));
  }
  EXPECT_TRUE(RowUntouched(4));
  EXPECT_TRUE(RowUntouched(10));
  ExpectScreenCursor(11, 5);
}

TEST_F(TextConsoleTest, ClearToEndOfLineStopsAtTheWindowsRightEdgeAndKeepsTheCursor) {
  struct Case {
    WindowCase window;
    int column, row;  // relative to the window
  };
  // Three cases. In window 11–20, cursor 4,2 is screen 14,6, cleared to column 20. On the full
  // screen at 70,25, columns 70–80 of row 25 are cleared and the row below is checked only when
  // the cursor row is below 25. In the viewer's window, row 17 is screen row 24.
  constexpr Case kCases[] = {{{11, 5, 20, 9}, 4, 2}, {{1, 1, 80, 25}, 70, 25}, {{1, 8, 80, 24}, 1, 17}};
  for (const Case& c : kCases) {
    const WindowCase& w = c.window;
    SCOPED_TRACE(::testing::Message() << "window " << w.left << "," << w.top << "," << w.right << "," << w.bottom);
    FillPattern();
    Console.SetWindow(w.left, w.top, w.right, w.bottom);
    Console.SetAttribute(0x2A);
    Console.MoveCursor(c.column, c.row);
    int screenColumn = w.left + c.column - 1;
    int screenRow = w.top + c.row - 1;
    Console.ClearToEndOfLine();

    EXPECT_TRUE(RowBlank(screenRow, screenColumn, w.right, 0x2A));
    // When the screen column is 1 this range is empty and passes.
    EXPECT_TRUE(RowUntouched(screenRow, 1, screenColumn - 1));
    EXPECT_TRUE(RowUntouched(screenRow, w.right + 1, 80));
    if (screenRow > 1) {
      EXPECT_TRUE(RowUntouched(screenRow - 1));
    }
    if (screenRow < kTextRows) {
      EXPECT_TRUE(RowUntouched(screenRow + 1));
    }
    ExpectScreenCursor(screenColumn, screenRow);
  }
}

// The article viewer's Down: window rows 8-24, delete its first line.
TEST_F(TextConsoleTest, DeleteLineAtTheTopOfRows8To24MovesRows9To24UpAndBlanksRow24) {
  FillPattern();
  Console.SetWindow(1, 8, 80, 24);
  // Text colour 8 with background 0 gives attribute 08h: foreground 8, no blink, black background.
  // The freed row must carry this attribute.
  Console.SetTextColor(8);
  Console.SetBackground(0);
  // SetWindow homed the cursor to window row 1, so DeleteLine removes screen row 8.
  Console.DeleteLine();

  for (int row = 1; row <= 7; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;
  for (int row = 8; row <= 23; ++row) EXPECT_TRUE(RowHoldsPatternOf(row, row + 1)) << "row " << row;
  EXPECT_TRUE(RowBlank(24, 1, 80, 0x08));
  EXPECT_TRUE(RowUntouched(25));
  ExpectScreenCursor(1, 8);
}

// The article viewer's Up: window rows 8-23, insert a line at its top.
TEST_F(TextConsoleTest, InsertLineAtTheTopOfRows8To23MovesRows8To22DownAndLosesRow23) {
  FillPattern();
  Console.SetWindow(1, 8, 80, 23);
  Console.SetTextColor(8);
  Console.SetBackground(0);
  // The cursor is homed to screen row 8, where the blank row goes; row 23's content is pushed out
  // of the window.
  Console.InsertLine();

  for (int row = 1; row <= 7; ++row) EXPECT_TRUE(RowUntouched(row)) << "row " << row;
  EXPECT_TRUE(RowBlank(8, 1, 80, 0x08));
  for (int row = 9; row <= 23; ++row) EXPECT_TRUE(RowHoldsPatternOf(row, row - 1)) << "row " << row;
  EXPECT_TRUE(RowUntouched(24));
  EXPECT_TRUE(RowUntouched(25));
  ExpectScreenCursor(1, 8);
}

TEST_F(TextConsoleTest, InsertAndDeleteLineInsideANarrowWindowWorkFromTheCursorRowAndKeepOtherColumns) {
  FillPattern();
  Console.SetWindow(11, 5, 20, 9);
  Console.SetAttribute(0x5B);
  Console.MoveCursor(3, 3);  // screen row 7
  // Only rows from the cursor down move: row 8 goes to 7, row 9 goes to 8, and bottom row 9
  // becomes blank in 5Bh.
  Console.DeleteLine();
  EXPECT_TRUE(RowUntouched(5, 11, 20)) << "rows above the cursor stay";
  EXPECT_TRUE(RowUntouched(6, 11, 20)) << "rows above the cursor stay";
  EXPECT_TRUE(RowHoldsPatternOf(7, 8, 11, 20));
  EXPECT_TRUE(RowHoldsPatternOf(8, 9, 11, 20));
  EXPECT_TRUE(RowBlank(9, 11, 20, 0x5B));
  for (int row = 5; row <= 9; ++row) {
    EXPECT_TRUE(RowUntouched(row, 1, 10)) << "row " << row;
    EXPECT_TRUE(RowUntouched(row, 21, 80)) << "row " << row;
  }
  EXPECT_TRUE(RowUntouched(10));
  // DeleteLine leaves the cursor where it was.
  ExpectScreenCursor(13, 7);

  // The repaint keeps the window, the cursor and attribute 5Bh, so InsertLine also works from
  // screen row 7.
  FillPattern();
  Console.InsertLine();
  EXPECT_TRUE(RowUntouched(5, 11, 20)) << "rows above the cursor stay";
  EXPECT_TRUE(RowUntouched(6, 11, 20)) << "rows above the cursor stay";
  // Row 7 becomes blank, row 7 goes to 8, row 8 goes to 9, and old row 9 leaves the window's
  // bottom.
  EXPECT_TRUE(RowBlank(7, 11, 20, 0x5B));
  EXPECT_TRUE(RowHoldsPatternOf(8, 7, 11, 20));
  EXPECT_TRUE(RowHoldsPatternOf(9, 8, 11, 20));
  for (int row = 5; row <= 9; ++row) {
    EXPECT_TRUE(RowUntouched(row, 1, 10)) << "row " << row;
    EXPECT_TRUE(RowUntouched(row, 21, 80)) << "row " << row;
  }
  EXPECT_TRUE(RowUntouched(10));
  ExpectScreenCursor(13, 7);
}

// ---------------------------------------------------------------------------
// Colours

struct ColourCase {
  // The attribute set first, the value passed to the setter, and the attribute expected
  // afterwards.
  std::uint8_t before;
  int v;
  std::uint8_t after;
};

TEST_F(TextConsoleTest, SetTextColorSetsForegroundAndBlinkAndKeepsTheBackground) {
  // v mod 16 sets bits 0–3, and bits 4–6 are kept. The cases show values from 16 up setting blink
  // bit 7 and lower values clearing it. For example, 42 has bit 4 clear but is at least 16, so on
  // 20h it gives 80h|20h|0Ah = AAh.
  constexpr ColourCase kCases[] = {
      {0x07, 14, 0x0E},  // plain foreground
      {0x8F, 3, 0x03},   // below 16 clears the blink bit
      {0xC5, 15, 0x4F},  // background 4 kept, blink cleared
      {0x47, 16, 0xC0},  // 16 is black with blink
      {0x47, 31, 0xCF},  // 31 is white with blink
      {0x30, 20, 0xB4},  // 20 is red with blink
      {0x20, 42, 0xAA},  // 42 mod 16 is 10
      {0x70, 0, 0x70},   // black on light grey
  };
  for (const ColourCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "before " << int{c.before} << std::dec << " v " << c.v);
    Console.SetAttribute(c.before);
    Console.SetTextColor(c.v);
    EXPECT_EQ(Console.Attribute(), c.after);
  }
}

TEST_F(TextConsoleTest, SetBackgroundTakesVMod8AndKeepsForegroundAndBlink) {
  // v mod 8 goes into bits 4–6, and bits 0–3 and bit 7 are kept. For example, F5h with 0 gives
  // 85h, and 7Fh with 8 gives 0Fh.
  constexpr ColourCase kCases[] = {
      {0x8E, 1, 0x9E},  // blink and foreground kept
      {0x0E, 9, 0x1E},  // 9 mod 8 is 1
      {0x0E, 15, 0x7E},
      {0xF5, 0, 0x85},
      {0x7F, 8, 0x0F},
  };
  for (const ColourCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "before " << int{c.before} << std::dec << " v " << c.v);
    Console.SetAttribute(c.before);
    Console.SetBackground(c.v);
    EXPECT_EQ(Console.Attribute(), c.after);
  }
}

}  // namespace
}  // namespace vlma1
