// The article viewer and its record files: the worked scrolling examples,
// the percentages, the way back to the caller's screen, and records whose
// bytes lie.
#include <gtest/gtest.h>

#include <fstream>

#include "platform_fixture.h"
#include "reader/reader.h"
#include "snapshot_json.h"
#include "tools/text_content.h"

namespace vlma1 {
namespace {

class ArticleViewerTest : public testing::PlatformTest {
 protected:
  // Writes a file of records, each text "k.N" for line N of record k.
  void WriteFile(ArticleKind kind, const std::vector<int>& lineCounts, const std::string& author = "Quill") {
    const RecordLayout& layout = *LayoutOf(kind);
    std::ofstream out(workDir_ / layout.fileName, std::ios::binary);
    for (std::size_t r = 0; r < lineCounts.size(); ++r) {
      tools::TextContent text{"Title", author, {}};
      for (int n = 1; n <= lineCounts[r]; ++n) text.lines.push_back(std::to_string(r + 1) + "." + std::to_string(n));
      std::vector<std::uint8_t> record = tools::EncodeRecord(text, layout);
      out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
  }

  static std::string Trimmed(int row) {
    std::string text = RowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // The first and last line shown in the text window, and the percentage.
  static std::string Window() { return Trimmed(8) + ".." + Trimmed(23) + " " + RowText(1).substr(35, 5); }

  // Runs the viewer with `keys` and a snapshot before the closing Esc.
  void View(ArticleKind kind, int record, const std::string& keys) {
    UseScript(keys + " snap:open esc");
    ViewArticle(kind, record);
  }
  std::string OpenSnapshot() {
    std::ifstream in(workDir_ / "open.scr", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void ShowSnapshot() {
    std::string bytes = OpenSnapshot();
    ASSERT_EQ(bytes.size(), 4000u);
    std::copy(bytes.begin(), bytes.end(), Video.text.begin());
  }
};

TEST(PercentText, RoundsHalvesUpInAtLeastTwoCharacters) {
  const std::pair<double, const char*> cases[] = {{94.117, "94"}, {100, "100"}, {5, " 5"}, {4.5, " 5"}, {4.49, " 4"},
                                                  {0, " 0"},      {99.5, "100"}, {40, "40"}, {59.999, "60"},
                                                  // Halves as the viewer computes them, a hair short in binary.
                                                  {23.0 / 40 * 100, "58"}, {100 - 3 * (1.0 / 24 * 100), "88"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(PercentText(value), text) << value;
}

TEST_F(ArticleViewerTest, SeventeenLinesScrollOneLineAndBack) {
  WriteFile(kPoems, {17});
  const std::pair<const char*, const char*> cases[] = {
      {"", "1.1..1.16 94%  "},
      {"down", "1.2..1.17 100% "},
      {"down down", "1.2..1.17 100% "},  // the end: the second Down does nothing
      {"down up", "1.1..1.16 94%  "},
      {"up pgup", "1.1..1.16 94%  "},
  };
  for (const auto& [keys, shown] : cases) {
    SCOPED_TRACE(keys);
    View(kPoems, 1, keys);
    ShowSnapshot();
    EXPECT_EQ(Window(), shown);
  }
}

TEST_F(ArticleViewerTest, FortyLinesPageDownAndUp) {
  WriteFile(kArticles, {5, 40});
  const std::pair<const char*, const char*> cases[] = {
      {"", "2.1..2.16 40% "},
      {"pgdn", "2.17..2.32 80% "},
      {"pgdn pgdn", "2.25..2.40 100% "},
      {"pgdn pgdn pgup", "2.9..2.24 60% "},
      {"pgdn pgdn pgup pgup", "2.1..2.16 40% "},
      {"'Q' 'Q' 'I'", "2.9..2.24 60% "},  // typed letters that share the scan codes act alike
  };
  for (const auto& [keys, shown] : cases) {
    SCOPED_TRACE(keys);
    View(kArticles, 2, keys);
    ShowSnapshot();
    EXPECT_EQ(Window().substr(0, std::string(shown).size()), shown);
  }
}

TEST_F(ArticleViewerTest, PageUpFromLineTwentyGoesToTheTopForEveryKind) {
  for (ArticleKind kind : {kArticles, kPoems, kFiction}) {
    SCOPED_TRACE(kind);
    WriteFile(kind, {60});
    View(kind, 1, "down down down down pgup");
    ShowSnapshot();
    EXPECT_EQ(Window().substr(0, 9), "1.1..1.16");
    View(kind, 1, "down down down down pgup down");
    ShowSnapshot();
    EXPECT_EQ(Window().substr(0, 9), "1.2..1.17");
  }
}

TEST_F(ArticleViewerTest, ShortTextsShowWholeAndIgnoreTheScrollKeys) {
  WriteFile(kFiction, {3, 16});
  View(kFiction, 1, "down pgdn up pgup home end");
  ShowSnapshot();
  EXPECT_EQ(Trimmed(8), "1.1");
  EXPECT_EQ(Trimmed(10), "1.3");
  EXPECT_EQ(Trimmed(11), "");  // empty slots up to 16
  EXPECT_EQ(RowText(1).substr(35, 5), "100% ");
  View(kFiction, 2, "pgdn down end");
  ShowSnapshot();
  EXPECT_EQ(Window(), "2.1..2.16 100% ");
}

// Home and End are added keys: each must leave exactly the screen that
// enough page keys to the same end leave, and the typed "G" and "O" that
// share their bytes must still do nothing.
TEST_F(ArticleViewerTest, HomeAndEndDrawWhatEnoughPageKeysDraw) {
  // 60 lines: BottomLine runs from 16 to 60 and a page is 16 lines.
  const std::pair<const char*, const char*> cases[] = {
      {"down down down pgdn home", "down down down pgdn pgup pgup"},  // 35, then 19, 16
      {"down down end", "down down pgdn pgdn pgdn"},                  // 18, then 34, 50, 60
      {"pgdn pgdn pgdn home", "pgdn pgdn pgdn pgup pgup pgup"},       // 60, then 44, 28, 16
      {"end up", "pgdn pgdn pgdn up"},
      {"home", ""},                              // at the top already
      {"pgdn pgdn pgdn end", "pgdn pgdn pgdn"},  // at the end already
      {"down down 'G'", "down down"},
      {"down down 'O'", "down down"},
  };
  for (ArticleKind kind : {kArticles, kPoems, kFiction}) {
    WriteFile(kind, {60});
    for (const auto& [keys, sameAs] : cases) {
      SCOPED_TRACE(std::to_string(kind) + ": " + keys);
      View(kind, 1, sameAs);
      const std::string pages = OpenSnapshot();
      View(kind, 1, keys);
      EXPECT_EQ(pages.size(), 4000u);
      EXPECT_EQ(ScreenDifference(OpenSnapshot(), pages), "");
    }
  }
}

TEST_F(ArticleViewerTest, EndOnSeventeenLinesIsOneLineDown) {
  WriteFile(kPoems, {17});
  View(kPoems, 1, "end");
  ShowSnapshot();
  EXPECT_EQ(Window(), "1.2..1.17 100% ");
  View(kPoems, 1, "end home");
  ShowSnapshot();
  EXPECT_EQ(Window(), "1.1..1.16 94%  ");
}

TEST_F(ArticleViewerTest, HeaderShowsTheAuthorInGreyAndThePercentageInWhite) {
  WriteFile(kPoems, {40}, "Morrow Vance");
  View(kPoems, 1, "");
  ShowSnapshot();
  EXPECT_EQ(RowText(1).substr(60, 15), "by Morrow Vance");
  EXPECT_EQ(CellAttr(61, 1), 0x08);
  EXPECT_EQ(CellAttr(36, 1), 0x0F);
  EXPECT_EQ(CellAttr(1, 8), 0x08);
  EXPECT_EQ(Trimmed(24), "");
}

TEST_F(ArticleViewerTest, ExitPutsTheCallersScreenBackWithBlinkOnAndNoKey) {
  WriteFile(kPoems, {40});
  for (std::size_t i = 0; i < Video.text.size(); ++i) Video.text[i] = static_cast<std::uint8_t>(i * 13);
  TextScreen caller = Video.text;
  View(kPoems, 1, "pgdn down");
  EXPECT_EQ(Video.text, caller);
  EXPECT_EQ(Video.blink, BlinkMode::Blink);
  EXPECT_EQ(LastKey, kNoKey);
  EXPECT_EQ(Console.WindowTop(), 1);
  EXPECT_EQ(Console.WindowBottom(), 25);
  EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity);
  // While the frame showed, bit 7 meant a bright background.
  EXPECT_EQ(testing::ReadSnapshotJson(workDir_ / "open.json").at("blink"), false);
}

TEST_F(ArticleViewerTest, KeysTypedDuringTheEntryFadesAreReadAfterwards) {
  WriteFile(kPoems, {40});
  UseScript("wait:100 pgdn snap:open esc");  // lands in the fade-out
  ViewArticle(kPoems, 1);
  ShowSnapshot();
  EXPECT_EQ(Window().substr(0, 11), "1.17..1.32 ");
}

TEST_F(ArticleViewerTest, AKindThatNamesNoFileShowsTheFrameAndReturns) {
  TextScreen caller = Video.text;
  UseScript("");
  ViewArticle(2, 1);
  EXPECT_EQ(Video.text, caller);
  EXPECT_EQ(LastKey, kNoKey);
}

TEST_F(ArticleViewerTest, MissingFilesAndRecordsEndWithTheRunTimeError) {
  WriteFile(kArticles, {5, 5});
  const std::tuple<ArticleKind, int, int> cases[] = {{kPoems, 1, 2}, {kArticles, 3, 100}, {kArticles, 9, 100}, {kArticles, 0, 100}};
  for (const auto& [kind, record, code] : cases) {
    SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(record));
    UseScript("esc");
    try {
      ViewArticle(kind, record);
      ADD_FAILURE() << "no run-time error";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, EndKind::RunTimeError);
      EXPECT_EQ(end.code, code);
      EXPECT_NE(end.place.find(LayoutOf(kind)->fileName), std::string::npos);
    }
  }
}

TEST(RecordView, RecordsAreFoundAtTheirOffsetsAndReadWhole) {
  // Record 2 of the fiction file begins at byte 40818; its last line slot ends the record.
  const RecordLayout& layout = *LayoutOf(kFiction);
  std::vector<std::uint8_t> record(layout.recordSize, 0);
  record[13] = 0x61;  // 609 lines
  record[14] = 0x02;
  std::size_t last = layout.firstLineOffset + 608 * 67;
  record[last] = 66;
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(last) + 1, record.end(), 'z');
  RecordView view(layout, record.data());
  EXPECT_EQ(view.LineCount(), 609);
  EXPECT_EQ(view.Line(609), std::string(66, 'z'));
  EXPECT_EQ(last + 67, layout.recordSize);
}

TEST(RecordView, LyingCountsAndLengthsAreClampedInsideTheRecord) {
  for (const RecordLayout& layout : kRecordLayouts) {
    SCOPED_TRACE(layout.fileName);
    std::vector<std::uint8_t> record(layout.recordSize, 0xFF);  // every length 255, counts huge or -1
    RecordView view(layout, record.data());
    EXPECT_EQ(view.Author().size(), layout.authorCapacity);
    EXPECT_LE(view.LineCount(), layout.lineCapacity);
    EXPECT_GE(view.LineCount(), 0);
    EXPECT_EQ(view.Line(layout.lineCapacity).size(), layout.lineWidth);
    const char* end = reinterpret_cast<const char*>(record.data() + record.size());
    EXPECT_LE(view.Line(layout.lineCapacity).data() + view.Line(layout.lineCapacity).size(), end);
    EXPECT_TRUE(view.Line(layout.lineCapacity + 1).empty());
    EXPECT_TRUE(view.Line(0).empty());
  }
}

TEST_F(ArticleViewerTest, AllBytesRecordShowsWithoutReadingOutside) {
  // A record of nothing but 0xFF bytes: count clamped to 126 (kind 1's 0xFFFF is -1: no lines).
  for (ArticleKind kind : {kArticles, kPoems, kFiction}) {
    const RecordLayout& layout = *LayoutOf(kind);
    std::ofstream(workDir_ / layout.fileName, std::ios::binary) << std::string(layout.recordSize, '\xFF');
    View(kind, 1, "pgdn pgdn down up pgup");
    EXPECT_EQ(LastKey, kNoKey);
  }
}

}  // namespace
}  // namespace vlma1
