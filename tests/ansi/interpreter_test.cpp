// The text-mode ANSI interpreter: tables of (bytes in, screen, cursor and
// attribute out), the row store of pieces that scroll, and pieces of any
// bytes at all.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ansi/ansi.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

// TearDown releases the row store each AnsiToScreen leaves, so the next test starts with none.
class AnsiTest : public testing::PlatformTest {
 protected:
  void TearDown() override {
    ReleaseRowStore();
    PlatformTest::TearDown();
  }
  void WriteArchive(const std::string& bytes) { std::ofstream(workDir_ / kAnsiArchive, std::ios::binary) << bytes; }
  // Pieces begin with ESC: a run starts in the middle of collecting a
  // sequence, so the tests open with a colour reset where the art would.
  void Play(const std::string& piece, int startLine = 0) {
    WriteArchive(startLine == 0 && piece.rfind("\x1b", 0) != 0 ? "\x1b[m" + piece : piece);
    // Each play starts at 0x07, light grey on black, which is why "37m" alone still expects 0x07.
    Console.SetAttribute(0x07);
    AnsiToScreen(kAnsiArchive, startLine);
  }
  // This is the screen row's text without trailing blanks. An all-blank row gives "".
  static std::string Trimmed(int row) {
    std::string text = RowText(row);
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
  }
  // This reads the character bytes (the even ones) of stored row k, trimmed. On an all-blank row
  // npos + 1 wraps to 0 and gives "".
  static std::string StoredRow(int k) {
    RowNode* node = RowStoreRow(k);
    if (node == nullptr) return "<none>";
    std::string text;
    for (int c = 0; c < 80; ++c) text += static_cast<char>(node->cells[static_cast<std::size_t>(c) * 2]);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

const std::string E = "\x1b[";
const std::string kEnd = "\x1b\x02";

struct CursorCase {
  const char* what;
  std::string bytes;
  int column, row;
  std::string row1;  // the first row's text afterwards
};

// Worked cases: 78 + 5 = 83 is past column 80, so 5C is refused. In "1;3" + ESC[0mX the new ESC
// shows the four unfinished bytes, and X then lands in column 5.
TEST_F(AnsiTest, MovesAndClearsLeaveTheCursorAndTextAsExpected) {
  const CursorCase cases[] = {
      {"2J clears", "AB" + E + "2J", 1, 1, ""},
      {"J does nothing", "AB" + E + "J", 3, 1, "AB"},
      {"0J does nothing", "AB" + E + "0J", 3, 1, "AB"},
      {"1J does nothing", "AB" + E + "1J", 3, 1, "AB"},
      {"K clears to the end of the line", "ABCD" + E + "3D" + E + "K", 2, 1, "A"},
      {"0K clears to the end of the line", "ABCD" + E + "3D" + E + "0K", 2, 1, "A"},
      {"1K does nothing", "ABCD" + E + "3D" + E + "1K", 2, 1, "ABCD"},
      {"2K does nothing", "ABCD" + E + "3D" + E + "2K", 2, 1, "ABCD"},
      {"H homes", "ABC" + E + "H", 1, 1, "ABC"},
      {"0;0H homes", "ABC" + E + "0;0H", 1, 1, "ABC"},
      {"row 25 is taken as 24", E + "25;10H", 10, 24, ""},
      {"a row off the screen leaves the cursor", E + "5;5H" + E + "30;10H", 5, 5, ""},
      {"f positions like H", E + "3;7f", 7, 3, ""},
      {"a lone row takes column 1", E + "4;9H" + E + "6H", 1, 6, ""},
      {"5C from column 78 stays", E + "3;78H" + E + "5C", 78, 3, ""},
      {"3D from column 2 stays", E + "3;2H" + E + "3D", 2, 3, ""},
      {"A above row 1 stays", E + "2;4H" + E + "3A", 4, 2, ""},
      {"B moves down", E + "2;4H" + E + "2B", 4, 4, ""},
      {"s and u return", E + "5;5H" + E + "sAB" + E + "u", 5, 5, ""},
      {"S and U in capitals", E + "6;2H" + E + "SAB" + E + "U", 2, 6, ""},
      {"lower-case h positions", E + "7;3h", 3, 7, ""},
      {"? breaks the sequence and shows", E + "?7h", 4, 1, "?7h"},
      {"an unfinished sequence shows before the next", E + "1;3" + E + "0mX", 5, 1, "1;3X"},
      {"a broken sequence shows upper-cased", E + "1;3x", 5, 1, "1;3X"},
      {"characters that keep a sequence open", E + "1;2+-.mZ", 2, 1, "Z"},
      {"byte 26 inside a piece is a glyph", std::string("A\x1a" "B"), 4, 1, "A\x1a" "B"},
      {"backspace and carriage return", "ABC\b\bx\rY", 2, 1, "YxC"},
      {"a form feed clears", "ABC\fD", 2, 1, "D"},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.bytes + kEnd);
    EXPECT_EQ(Console.CursorColumn(), c.column);
    EXPECT_EQ(Console.CursorRow(), c.row);
    EXPECT_EQ(Trimmed(1), c.row1);
    // Every Play builds a new row store, so the old one is released between cases.
    ReleaseRowStore();
  }
}

struct ColourCase {
  const char* what;
  std::string bytes;
  std::uint8_t attribute;
};

// The background sits in the high nibble and the foreground in the low one. 44m then 33m gives
// 0x16, and bold adds 8 for 0x1E. 300 wraps to 44, giving 0x17. Red and cyan become PC 4 and 3,
// giving 0x34.
TEST_F(AnsiTest, ColourCommandsGiveTheAttributesOfTheArt) {
  const ColourCase cases[] = {
      {"brown on blue with bold off", E + "44m" + E + "33m", 0x16},
      {"bold and a colour give the bright one", E + "44m" + E + "1;33m", 0x1E},
      {"either order", E + "44m" + E + "33;1m", 0x1E},
      {"three parameters reset the background", E + "44m" + E + "1;5;33m", 0x0E},
      {"37 is light grey", E + "37m", 0x07},
      {"1;37 is white", E + "1;37m", 0x0F},
      {"bold stays on", E + "1;37m" + E + "44m", 0x1F},
      {"0 ends bold", E + "1;37m" + E + "0m" + E + "37m", 0x07},
      {"values wrap at 256", E + "300m", 0x17},
      {"7 alone: black on the previous background", E + "44m" + E + "7m", 0x10},
      {"0;1;7: grey on light grey", E + "0;1;7m", 0x78},
      {"33;5 blinks brown", E + "33;5m", 0x86},
      {"33;5 with bold blinks yellow", E + "1m" + E + "33;5m", 0x8E},
      {"5;33 does not blink", E + "5;33m", 0x06},
      {"a second 5 keeps the colour", E + "33;5m" + E + "5m", 0x86},
      {"lower-case m sets colours", E + "32m", 0x02},
      {"red and cyan map to the PC's", E + "31;46m", 0x34},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.bytes + "X" + kEnd);
    // Both the attribute still current after the piece and the one written with X in cell (1, 1)
    // must match.
    EXPECT_EQ(Console.Attribute(), c.attribute);
    EXPECT_EQ(CellAttr(1, 1), c.attribute);
    ReleaseRowStore();
  }
}

// With no scrolling, the 25 screen rows are stored at the end, and the cursor rests on a 26th,
// spare node with nothing after it.
TEST_F(AnsiTest, APieceThatNeverScrollsStoresExactlyItsFinalScreen) {
  Play("top" + E + "24;1Hbottom" + kEnd);
  EXPECT_EQ(RowCount, 25);
  EXPECT_EQ(StoredRow(1), "top");
  EXPECT_EQ(StoredRow(24), "bottom");
  EXPECT_EQ(StoredRow(25), "");
  EXPECT_EQ(RowStoreCursor, RowStoreRow(26));
  EXPECT_EQ(RowStoreCursor->next.get(), nullptr);
}

// Six line feeds on the bottom row store L01 to L06. The final screen adds L07 to L30 and one
// blank row, 31 in all. With the spare node that makes 32 charges on the heap.
TEST_F(AnsiTest, APieceThatScrollsStoresEveryRowOnceInOrder) {
  std::string piece;
  for (int line = 1; line <= 30; ++line) piece += "L" + std::to_string(100 + line).substr(1) + "\r\n";
  Play(piece + kEnd);
  ASSERT_EQ(RowCount, 31);
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(StoredRow(k), "L" + std::to_string(100 + k).substr(1)) << k;
  EXPECT_EQ(StoredRow(31), "");
  EXPECT_EQ(Trimmed(24), "L30");
  EXPECT_EQ(Heap.Used(), AccountedHeap::Charge(kRowNodeCharge) * 32);
}

// A node takes a rectangle's cells row after row, at most 80 of them; cells
// off the screen keep their slots but are neither stored nor restored.
TEST_F(AnsiTest, ARowNodeHoldsARectanglesCellsInOrderAndSkipsThoseOffTheScreen) {
  // Attributes are set to the row number, so a nonzero attribute marks a kept slot. In the first
  // case columns 81 and 82 are off the screen, so only 2 are kept. In the second, column 0 keeps
  // slot 0 empty.
  struct Slot {
    std::size_t slot;
    int column, row;
  };
  struct Case {
    int left, top, right, bottom;
    int cellsKept;
    std::vector<Slot> slots;  // some of the kept cells and where they go
  };
  const Case cases[] = {
      {79, 25, 82, 25, 2, {{0, 79, 25}, {1, 80, 25}}},
      {0, 1, 2, 1, 2, {{1, 1, 1}, {2, 2, 1}}},
      {41, 2, 80, 4, 80, {{0, 41, 2}, {39, 80, 2}, {40, 41, 3}, {79, 80, 3}}},  // two rows of 40 fill the node
      {1, 26, 3, 27, 0, {}},
  };
  // The character byte differs between neighbouring cells, so a cell restored to the wrong place
  // shows up.
  auto cellByte = [](int column, int row) { return static_cast<std::uint8_t>(column + row * 7); };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.left << "," << c.top << "-" << c.right << "," << c.bottom);
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        CellChar(column, row) = cellByte(column, row);
        CellAttr(column, row) = static_cast<std::uint8_t>(row);
      }
    }
    RowStoreHead = HeapBox<RowNode>(kRowNodeCharge, "test");
    RowStoreCursor = RowStoreHead.get();
    StoreRows(c.left, c.top, c.right, c.bottom);
    const RowNode& node = *RowStoreHead;
    for (const Slot& slot : c.slots) {
      EXPECT_EQ(node.cells[slot.slot * 2], cellByte(slot.column, slot.row)) << "slot " << slot.slot;
      EXPECT_EQ(node.cells[slot.slot * 2 + 1], slot.row) << "slot " << slot.slot;
    }
    int kept = 0;
    for (std::size_t slot = 0; slot < 80; ++slot) kept += node.cells[slot * 2 + 1] != 0;
    EXPECT_EQ(kept, c.cellsKept);

    // The screen is zeroed so every nonzero attribute afterwards can only come from RestoreRows.
    Video.text.fill(0);
    // The cursor is rewound to the head so RestoreRows reads the node StoreRows has just filled.
    RowStoreCursor = RowStoreHead.get();
    RestoreRows(c.left, c.top, c.right, c.bottom);
    int restored = 0;
    for (int row = 1; row <= kTextRows; ++row) {
      for (int column = 1; column <= kTextColumns; ++column) {
        if (CellAttr(column, row) == 0) continue;
        ++restored;
        EXPECT_EQ(CellChar(column, row), cellByte(column, row)) << column << "," << row;
      }
    }
    EXPECT_EQ(restored, c.cellsKept);
    ReleaseRowStore();
  }
}

TEST_F(AnsiTest, AGlyphInTheLastCellScrollsButCarriageReturnDoesNot) {
  // From column 1, 80C would pass column 80, so the cursor stays and "row25" fills five cells
  // without scrolling. The third piece's 80th '=' is written in the bottom row's last column,
  // which scrolls "first" into the store.
  Play(std::string(24, '\n') + E + "80C" + "row25" + kEnd);  // the C is refused: column 80 is past the width
  EXPECT_EQ(RowCount, 25);
  Play(std::string(24, '\n') + std::string(79, '-') + "\r" + kEnd);
  EXPECT_EQ(RowCount, 25);
  Play("first\r" + std::string(24, '\n') + std::string(80, '=') + kEnd);
  EXPECT_EQ(RowCount, 26);
  EXPECT_EQ(StoredRow(1), "first");
  EXPECT_EQ(StoredRow(25), std::string(80, '='));
}

// On row 25, B and C are refused rather than scrolling, so only the 25 final rows are stored.
TEST_F(AnsiTest, CursorDownOrRightOnTheLastRowNeitherMovesNorStoresARow) {
  Play("top" + std::string(24, '\n') + E + "B" + E + "100C" + E + "5B" + kEnd);
  EXPECT_EQ(RowCount, 25);
  EXPECT_EQ(StoredRow(1), "top");
  EXPECT_EQ(Console.CursorRow(), 25);
}

TEST_F(AnsiTest, AFormFeedClearsWithoutStoringRows) {
  Play("gone\x0c" "kept" + kEnd);
  EXPECT_EQ(RowCount, 25);
  EXPECT_EQ(StoredRow(1), "kept");
}

TEST_F(AnsiTest, PiecesStartAtTheirLineAndStopAtTheEndMark) {
  // Line ends: CR, CR LF; a lone LF is part of a line.
  Play("one\r\ntwo\rthree\nstill three\r\n" + E + "0mfour" + kEnd + "after the mark", 3);
  EXPECT_EQ(Trimmed(1), "four");
  Play("skip\r\x1a" + E + "mA\r\nB" + kEnd, 2);  // byte 26 stops the skip
  EXPECT_EQ(Trimmed(1), "\x1a" "A");
  Play("no end mark here", 0);
  EXPECT_EQ(Trimmed(1), "no end mark here");
}

// A missing archive ends the program with code 2.
TEST_F(AnsiTest, FailuresEndWithTheRunTimeError) {
  try {
    AnsiToScreen(kAnsiArchive, 0);
    FAIL() << "no archive";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 2);
  }
  WriteArchive(std::string(2000, '\n') + kEnd);
  // This leaves room for just 20 nodes, fewer than the 2000 line feeds need, so storing rows ends
  // with 203.
  Heap.Take(AccountedHeap::kCapacity - 20 * AccountedHeap::Charge(kRowNodeCharge), "test");
  try {
    AnsiToScreen(kAnsiArchive, 0);
    FAIL() << "the heap should run out";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 203);
  }
}

TEST_F(AnsiTest, AnyBytesPlayWithoutLeavingTheScreenOrTheStore) {
  // The fixed seed repeats the same 200 pieces, played from a start line of 0 to 2.
  std::mt19937 random(1993);
  for (int round = 0; round < 200; ++round) {
    std::string piece(1 + random() % 3000, '\0');
    for (char& byte : piece) {
      // Mostly sequence material, so the collector sees every path.
      const char kAlphabet[] = "\x1b[;0123456789ABCDFHJKMSUabcdefhjkmsu\r\n\x0c\x08\x07?#+-. \xdb\xb0";
      byte = random() % 4 == 0 ? static_cast<char>(random() % 256) : kAlphabet[random() % (sizeof kAlphabet - 1)];
    }
    WriteArchive(piece);
    AnsiToScreen(kAnsiArchive, static_cast<int>(random() % 3));
    // After any bytes, at least the 25 screen rows are stored, the last one exists, and the cursor
    // sits right after it.
    ASSERT_GE(RowCount, 25);
    ASSERT_NE(RowStoreRow(RowCount), nullptr);
    ASSERT_EQ(RowStoreRow(RowCount + 1), RowStoreCursor);
    ASSERT_GE(Console.CursorColumn(), 1);
    ASSERT_LE(Console.CursorRow(), 25);
  }
  ReleaseRowStore();
  // Releasing the store must return everything that the 200 plays took from the heap.
  EXPECT_EQ(Heap.Used(), 0u);
}

TEST(AnsiPieces, TheTableHoldsSeventeenPiecesWithoutItemEight) {
  EXPECT_EQ(FindAnsiPiece(8), nullptr);
  EXPECT_EQ(FindAnsiPiece(5)->startLine, 1629);
  EXPECT_EQ(AnsiSlotLines(*FindAnsiPiece(5)), 1351);
  EXPECT_EQ(AnsiSlotLines(*FindAnsiPiece(19)), std::nullopt);
  // The graphics item is two past the item for items up to 7 and one past it after that, and no
  // piece has item 8.
  for (const AnsiPiece& piece : AnsiPieces) EXPECT_EQ(piece.graphicsItem, piece.item + (piece.item <= 7 ? 2 : 1));
}

}  // namespace
}  // namespace vlma1
