// The graphics-mode miniature: where the panel flow puts cells, how each
// character class and shade draws, the clears, and pieces of any bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "ansi/ansi.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

// Every case below builds its sequences from this ESC [ prefix, and kEnd is the end mark that
// stops a piece.
const std::string E = "\x1b[";
const std::string kEnd = "\x1b\x02";
// A piece begins while a sequence is collected; "H" homes without colours.
const std::string kStart = "\x1b[H";

// Each Draw plays a fresh archive framed by kStart and kEnd. The tests read pixels back, and the
// cases show each cell is one pixel wide and two pixels tall.
class MiniatureTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The driver file is written before every test because drawing needs it; the last driver test
    // removes it to show what happens without it.
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes("svga256");
  }
  void TearDown() override {
    // CloseGraph also runs after the final Draw, so the heap test below can check that the tables
    // and archive have all been given back.
    CloseGraph();
    PlatformTest::TearDown();
  }
  void Draw(const std::string& piece) {
    // Closing before each Draw makes every piece start on a screen cleared to 0 with the pen at
    // (0, 0), so cases don't see each other's pixels.
    CloseGraph();
    std::ofstream(workDir_ / kAnsiArchive, std::ios::binary) << kStart + piece + kEnd;
    AnsiToGraphics(kAnsiArchive, 0);
  }
  // The position is the pen in pixels. For example, ESC[3C gives x 3, and five rows down then two
  // up gives y (5 - 2) * 2 = 6.
  static std::pair<int, int> Position() { return {GetX(), GetY()}; }
  // The top and bottom pixel of the cell at (x, y).
  static std::pair<int, int> Cell(int x, int y) { return {GetPixel(x, y), GetPixel(x, y + 1)}; }
};

// n rows of one character each, ended by CR LF.
std::string Rows(int n) {
  std::string rows;
  for (int i = 0; i < n; ++i) rows += "#\r\n";
  return rows;
}

// Panels are 80 pixels wide and 100 rows tall. Rows(100) leaves row 101, the second panel's top at
// x 80. Rows(99) + "12345" leaves column 6 of row 100, and its line feed moves to row 101 with x
// 80 + 5 = 85. Rows(101) + ESC[3A goes from the second panel's row 2 back to the first panel's row
// 99, which is y 2 * 98. ESC[10;5H gives (4, 18) even after 150 rows.
TEST_F(MiniatureTest, ThePieceFlowsThroughFourPanels) {
  struct Case {
    const char* what;
    std::string piece;
    std::pair<int, int> position;
  };
  const Case cases[] = {
      {"row 101 starts the second panel", Rows(100), {80, 0}},
      {"row 201 starts the third", Rows(200), {160, 0}},
      {"row 301 starts the fourth", Rows(300), {240, 0}},
      {"a line feed on row 100 in column 6", Rows(99) + "12345\n", {85, 0}},
      {"80 cells then CR LF leave an empty row", std::string(80, 'x') + "\r\n", {0, 4}},
      {"ESC[10;5H in a later panel", Rows(150) + E + "10;5H", {4, 18}},
      {"ESC[2B is two rows", E + "2B", {0, 4}},
      {"ESC[3C is three pixels", E + "3C", {3, 0}},
      {"cursor up within a panel", Rows(5) + E + "2A", {0, 6}},
      {"cursor up past a panel's top goes back a panel", Rows(101) + E + "3A", {80 - 80, 2 * 98}},
      {"cursor up above the first row is off the screen", E + "2A", {0, -4}},
      {"a carriage return past the fourth panel stays off the screen", Rows(400) + "ab\r", {320, 0}},
      {"save and restore", E + "5;7H" + E + "s" + E + "H" + E + "u", {6, 8}},
  };
  // Each case redraws from scratch, so a failing case names itself and leaves the next one
  // unaffected.
  for (const Case& c : cases) {
    Draw(c.piece);
    EXPECT_EQ(Position(), c.position) << c.what;
  }
}

// Both pixels of cell (0, 0) are read. ESC[1;33;44m gives foreground 14 and background 1, so a
// half block or letter shows which part takes which colour.
TEST_F(MiniatureTest, CellsDrawByTheirCharacterClass) {
  struct Case {
    const char* what;
    std::string piece;  // drawn at (0, 0) on a screen cleared to 0
    std::pair<int, int> cell;
  };
  const std::string yellowOnBlue = E + "1;33;44m";  // F 14, K 1
  const Case cases[] = {
      {"upper half: F over K", yellowOnBlue + "\xDF", {14, 1}},
      {"lower half: K over F", yellowOnBlue + "\xDC", {1, 14}},
      {"a lower-case letter is a lower half", yellowOnBlue + "a", {1, 14}},
      {"an upper-case letter is full", yellowOnBlue + "A", {14, 14}},
      {"the full block", yellowOnBlue + "\xDB", {14, 14}},
      {"a box corner that opens downwards", yellowOnBlue + "\xDA", {1, 14}},
      {"a control byte is full", yellowOnBlue + "\x01", {14, 14}},
      {"a blank on blue", yellowOnBlue + " ", {1, 1}},
      {"a blank on black leaves the pixels", E + "1;33;40m" + " ", {0, 0}},
      {"byte 255 is a blank", yellowOnBlue + "\xFF", {1, 1}},
      {"light shade, blue on black", E + "0;34m" + "\xB0", {176, 176}},
      {"medium shade for a right half block, red on blue", E + "0;31;44m" + "\xDD", {109, 109}},
      {"dense shade, red on red", E + "0;31;41m" + "\xB2", {4, 4}},
      {"before any colour command: light grey on black", "A", {7, 7}},
      {"code 5 adds no blink mark", E + "5;32m" + "A", {2, 2}},
  };
  for (const Case& c : cases) {
    Draw(c.piece);
    EXPECT_EQ(Cell(0, 0), c.cell) << c.what;
  }
}

// kPcColour swaps the ANSI and PC order of red and blue, and of yellow and cyan. The three shade
// bytes land at x 0, 1 and 2, one pixel per cell.
TEST_F(MiniatureTest, ShadesOfEqualColoursAreThePlainColour) {
  // ANSI colours 0 to 6 as PC colours, the same for foreground and background.
  constexpr int kPcColour[] = {0, 4, 2, 6, 1, 5, 3};
  for (int colour = 0; colour < 7; ++colour) {
    Draw(E + "0;" + std::to_string(30 + colour) + ";" + std::to_string(40 + colour) + "m" + "\xB0\xB1\xB2");
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(x, 0), kPcColour[colour]) << "colour " << colour << ", shade " << x;
  }
}

// Both ESC[2J and form feed must blank all 320 * 200 pixels and home the pen, even from the second
// panel.
TEST_F(MiniatureTest, ClearsRestartAtTheTopLeft) {
  for (const std::string& clear : {E + "2J", std::string("\x0C")}) {
    Draw(Rows(150) + "XYZ" + clear);
    EXPECT_EQ(Position(), std::make_pair(0, 0));
    EXPECT_EQ(std::count(Graphics.pixels.begin(), Graphics.pixels.end(), 0), 320 * 200);
  }
  // After 1J and K the 'A' still shows as light grey on black, (7, 7).
  Draw("A" + E + "1J" + E + "K");  // other clears do nothing here
  EXPECT_EQ(Cell(0, 0), std::make_pair(7, 7));
}

// White is 15. Swapped into the background it shades like background 7, so only 15 & 7 = 7 reaches
// the shade.
TEST_F(MiniatureTest, ABackgroundAboveSevenShadesWithItsLowBits) {
  // ANSI white is colour 15; code 7 swaps it into the background: F 0, K 15.
  Draw(E + "0;37;7m" + "\xB1");
  const std::uint8_t swapped = GetPixel(0, 0);
  Draw(E + "0;30;47m" + "\xB1");  // F 0, K 7
  EXPECT_EQ(swapped, GetPixel(0, 0));
}

TEST_F(MiniatureTest, TablesAndArchiveComeBackAndTheHeapIsAsBefore) {
  // This is the heap level before any table or archive is loaded, to compare once CloseGraph has
  // run.
  const std::size_t before = Heap.Used();
  Draw(Rows(30));
  CloseGraph();
  EXPECT_EQ(Heap.Used(), before);
}

// Without SVGA256.BGI the first drawing call must end the program with code 1 and the graphics
// library's message, not draw anything.
TEST_F(MiniatureTest, WithoutTheDriverTheFirstDrawingEndsTheProgram) {
  std::filesystem::remove(workDir_ / "SVGA256.BGI");
  try {
    Draw("A");
    ADD_FAILURE() << "drew without graphics";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.message, "BGI Error: Graphics not initialized (use InitGraph)\n");
  }
}

TEST_F(MiniatureTest, AnyBytesStayOnTheScreenAndEnd) {
  // The fixed seed makes the same 60 pieces each run. They have no kStart or kEnd, so a piece can
  // end without its mark.
  std::mt19937 random(4);
  for (int round = 0; round < 60; ++round) {
    std::string piece;
    const int length = 200 + static_cast<int>(random() % 4000);
    for (int i = 0; i < length; ++i) {
      // Plenty of escapes and digits, so sequences of every kind form.
      const auto pick = random() % 10;
      piece += pick < 2 ? '\x1b' : pick < 4 ? static_cast<char>('0' + random() % 10) : pick < 5 ? ';' : static_cast<char>(random() % 256);
    }
    std::ofstream(workDir_ / kAnsiArchive, std::ios::binary) << piece;
    CloseGraph();
    AnsiToGraphics(kAnsiArchive, 0);
    // Any sequence, even far off the screen, must leave the pixel buffer at its 320 * 200 size.
    EXPECT_EQ(Graphics.pixels.size(), 320u * 200u);
  }
}

}  // namespace
}  // namespace vlma1
