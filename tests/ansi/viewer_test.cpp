// The ANSI viewer: the first view and the page arithmetic as tables, short
// pieces, the screen-sized items, the ways out and what they leave behind.
#include <gtest/gtest.h>

#include <fstream>

#include "ansi/ansi.h"
#include "picture/picture.h"
#include "platform_fixture.h"
#include "snapshot_json.h"

namespace vlma1 {
namespace {

const std::string kEnd = "\x1b\x02";

class ViewerTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
  }
  void TearDown() override {
    ReleaseRowStore();
    PlatformTest::TearDown();
  }

  // An archive in which `item` is a piece of `rows` rows "R1" to "Rn", the
  // last one without a line end, so it ends on row 25 as the art does.
  void WritePiece(int item, int rows) {
    const AnsiPiece& piece = *FindAnsiPiece(item);
    std::string archive;
    for (int line = 0; line < piece.startLine; ++line) archive += "\r\n";
    archive += "\x1b[0m";
    for (int k = 1; k <= rows; ++k) archive += "R" + std::to_string(k) + (k < rows ? "\r\n" : "");
    archive += kEnd;
    std::ofstream(workDir_ / kAnsiArchive, std::ios::binary) << archive;
  }

  // The 4000 bytes of video memory in snapshot `name`.
  std::string Snapshot(const std::string& name) {
    std::ifstream in(workDir_ / (name + ".scr"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.size(), 4000u) << name;
    return bytes;
  }

  // The text of screen row `row` in snapshot `name`, trimmed.
  std::string SnapRow(const std::string& name, int row) {
    std::ifstream in(workDir_ / (name + ".txt"));
    std::string line;
    for (int r = 1; r <= row; ++r) std::getline(in, line);
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }
};

TEST_F(ViewerTest, BrowsingMovesByRowsAndPagesWithinTheBounds) {
  struct Case {
    const char* keys;
    int viewBottom;
    std::string row1, row25;
  };
  // 100 rows: RowCount is 100, and the first view shows R77 to R100 over an empty row 25.
  const Case cases[] = {
      {"down", 101, "R77", ""},
      {"pgdn", 101, "R77", ""},
      {"up", 100, "R76", "R100"},
      {"'H'", 100, "R76", "R100"},  // plain H, P, I, Q act as the arrows and page keys
      {"up up up down", 99, "R75", "R99"},
      {"pgup", 77, "R53", "R77"},
      {"'I'", 77, "R53", "R77"},
      {"pgup pgdn", 100, "R76", "R100"},
      {"pgup pgup pgup pgup pgup", 25, "R1", "R25"},
      {"pgup pgup pgup pgup up", 25, "R1", "R25"},
      {"pgup pgup pgup pgup pgdn 'P'", 50, "R26", "R50"},
  };
  WritePiece(5, 100);
  for (const Case& c : cases) {
    // The first key ends the prompt and is acted on.
    UseScript(std::string(c.keys) + " snap:view esc");
    ViewAnsi(5);
    EXPECT_EQ(ViewBottom, c.viewBottom) << c.keys;
    EXPECT_EQ(SnapRow("view", 1), c.row1) << c.keys;
    EXPECT_EQ(SnapRow("view", 25), c.row25) << c.keys;
  }
}

// Home and End are added keys: each must leave exactly the screen that
// enough page keys to the same end leave, and the typed "G" and "O" that
// share their bytes must still do nothing.
TEST_F(ViewerTest, HomeAndEndDrawWhatEnoughPageKeysDraw) {
  struct Case {
    const char* keys;
    const char* sameAs;
  };
  // 100 rows: the first view has ViewBottom 101; a PgUp from there gives 77.
  const Case cases[] = {
      {"home", "pgup pgup pgup pgup"},  // from the first view, ending the prompt
      {"up up up pgup home", "up up up pgup pgup pgup pgup"},   // 98, 74, then 50, 26, 25
      {"pgup pgup pgup end", "pgup pgup pgup pgdn pgdn pgdn"},  // 29, then 53, 77, 100
      {"pgup pgup down end", "pgup pgup down pgdn pgdn"},       // 54, then 78, 100
      {"pgup pgup pgup pgup pgup home", "pgup pgup pgup pgup pgup"},  // at the top already
      {"pgup end end", "pgup end"},  // at the end already
      {"end", "pgdn"},               // the first view is past the end
      {"pgup pgup 'G'", "pgup pgup"},
      {"pgup pgup 'O'", "pgup pgup"},
      {"'G' 'O' pgup", "pgup"},  // typed at the prompt, neither pages either
  };
  WritePiece(5, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    UseScript(std::string(c.keys) + " snap:keys esc");
    ViewAnsi(5);
    const std::int16_t keysBottom = ViewBottom;
    UseScript(std::string(c.sameAs) + " snap:pages esc");
    ViewAnsi(5);
    EXPECT_EQ(keysBottom, ViewBottom);
    EXPECT_EQ(ScreenDifference(Snapshot("keys"), Snapshot("pages")), "");
  }
}

TEST_F(ViewerTest, ShortPiecesAndScreenSizedItemsIgnoreTheArrowsAndPages) {
  struct Case {
    int item;
    int rows;
    const char* prompt;
  };
  const Case cases[] = {
      {3, 10, "\xFE Press \x18/\x19 or PGUP/PGDN for Viewing the ANSi or Hit 'V' for VGA Mode \xFE"},
      {13, 60, "\xFE Hit 'V' for VGA Mode \xFE"},
      {16, 60, "\xFE Hit 'V' for VGA Mode \xFE"},
  };
  for (const Case& c : cases) {
    WritePiece(c.item, c.rows);
    UseScript("snap:prompt up snap:before up pgup down pgdn home end snap:after esc");
    ViewAnsi(static_cast<std::uint8_t>(c.item));
    std::ifstream before(workDir_ / "before.scr", std::ios::binary), after(workDir_ / "after.scr", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(before), {}), std::string(std::istreambuf_iterator<char>(after), {}))
        << "item " << c.item;
    EXPECT_EQ(SnapRow("prompt", 25).substr(SnapRow("prompt", 25).find_first_not_of(' ')), Cp437ToUtf8(c.prompt)) << "item " << c.item;
  }
}

TEST_F(ViewerTest, EveryWayOutReleasesTheStoreAndLeavesLastKeyEmpty) {
  struct Case {
    int item;
    const char* keys;
    bool callerScreenBack;
  };
  const Case cases[] = {
      {5, "up enter", true},
      {5, "esc", true},  // Esc while the prompt animates leaves at once
      {5, "'v' snap:miniature enter", true},
      {17, "enter", false},  // the opening and closing pieces stay on the screen
      {18, "'V' enter", false},
  };
  for (const Case& c : cases) {
    WritePiece(c.item, 40);
    Poke(1, 1, "caller's screen", 0x1E);
    const TextScreen caller = Video.text;
    const std::size_t heapBefore = Heap.Used();
    UseScript(c.keys);
    ViewAnsi(static_cast<std::uint8_t>(c.item));
    EXPECT_EQ(LastKey, kNoKey) << c.keys;
    EXPECT_EQ(Heap.Used(), heapBefore) << c.keys;
    EXPECT_FALSE(RowStoreHead) << c.keys;
    EXPECT_EQ(Video.text == caller, c.callerScreenBack) << "item " << c.item << ": " << c.keys;
    EXPECT_FALSE(Graphics.active);
  }
}

TEST_F(ViewerTest, VShowsThePiecesMiniature) {
  WritePiece(9, 40);
  UseScript("'v' snap:miniature 'x' esc");
  ViewAnsi(9);
  EXPECT_EQ(testing::ReadSnapshotJson(workDir_ / "miniature.json").at("mode"), 0);
  // "R1" in light grey at the top left: R is a full cell.
  std::ifstream raw(workDir_ / "miniature.raw", std::ios::binary);
  const std::string pixels((std::istreambuf_iterator<char>(raw)), {});
  ASSERT_EQ(pixels.size(), 320u * 200u);
  EXPECT_EQ(pixels[0], 7);
  EXPECT_EQ(pixels[320], 7);
}

}  // namespace
}  // namespace vlma1

namespace vlma1 {
namespace {

// The sample issue's own pieces, each played, browsed and shown as a
// miniature, give back everything they took.
TEST_F(ViewerTest, EveryPieceOfTheIssuePlaysBrowsesAndShowsItsMiniature) {
  const std::filesystem::path issue = std::filesystem::path(VLMA1_BINARY).parent_path() / "issue";
  std::filesystem::copy_file(issue / kAnsiArchive, workDir_ / kAnsiArchive, std::filesystem::copy_options::overwrite_existing);
  for (const AnsiPiece& piece : AnsiPieces) {
    const std::size_t heapBefore = Heap.Used();
    UseScript("pgup up pgdn down 'v' snap:miniature enter");
    ViewAnsi(static_cast<std::uint8_t>(piece.item));
    EXPECT_EQ(Heap.Used(), heapBefore) << "item " << piece.item;
    EXPECT_FALSE(RowStoreHead) << "item " << piece.item;
    std::ifstream raw(workDir_ / "miniature.raw", std::ios::binary);
    const std::string pixels((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_EQ(pixels.size(), 320u * 200u) << "item " << piece.item;
    EXPECT_NE(pixels.find_first_not_of('\0'), std::string::npos) << "item " << piece.item << " drew nothing";
    std::filesystem::remove(workDir_ / "miniature.raw");
  }
}

}  // namespace
}  // namespace vlma1
