// The whole magazine, headless, as a reader goes through it: in each of the
// four interfaces every section menu opened, every entry opened in its viewer
// and left, and the magazine left through Exit or Esc and the closing piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "e2e/tour.h"
#include "shell/shell.h"

namespace vlma1::testing {
namespace {

int HighlightedRow(const RunResult& run, const std::string& snap, const Section& section) {
  const std::string screen = run.SnapScreen(snap);
  int found = 0;
  for (int r = 1; r <= section.rows; ++r) {
    const std::size_t cell = static_cast<std::size_t>((section.windowTop + r - 2) * 80 + section.windowLeft - 1 + 2);
    if (cell * 2 + 1 < screen.size() && static_cast<std::uint8_t>(screen[cell * 2 + 1]) == 0x7F) found = found == 0 ? r : -1;
  }
  return found;
}

TEST(Tour, EveryEntryOfEveryMenuOpensAndComesBackInEachInterface) {
  for (int variant = 1; variant <= 4; ++variant) {
    SCOPED_TRACE("interface " + std::to_string(variant));
    RunResult run = RunVlma1({"1"}, TourKeys(variant));
    ASSERT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.SnapText("exit").substr(0, 16), "C:\\VLMA1>VLMA1 1");

    // After each viewer the same entry is highlighted where it was.
    for (const Section& section : kSections) {
      for (std::size_t e = 1; e <= section.entries.size(); ++e) {
        const int row = std::min(static_cast<int>(e), section.rows);
        EXPECT_EQ(HighlightedRow(run, std::string(section.name) + "-" + std::to_string(e), section), row) << section.name << " " << e;
      }
    }

    // Every text read once, every piece and picture shown once; "2.tmp"
    // made and deleted once per section menu.
    EXPECT_EQ(run.TraceLines("open VLMA1ART.DAT").size(), 6u);
    EXPECT_EQ(run.TraceLines("open VLMA1POE.DAT").size(), 40u);
    EXPECT_EQ(run.TraceLines("open VLMA1FIC.DAT").size(), 4u);
    EXPECT_EQ(run.TraceLines("open VLMA1VGA.DAT").size(), 3u);
    EXPECT_EQ(run.TraceLines("open VLMA1ANS.DAT").size(), 2u + 1u + 4u + 10u);  // opening and closing, member list, logos, art
    EXPECT_EQ(run.TraceLines("create 2.tmp").size(), 5u);
    EXPECT_EQ(run.TraceLines("delete 2.tmp").size(), 5u);
    EXPECT_FALSE(run.Exists("2.tmp"));
    // With the option "1" every picture is shown in mode 1.
    EXPECT_EQ(run.TraceLines("graph init driver=11 mode=1 result=0").size(), 3u);
    EXPECT_EQ(run.TraceLines("graph init").size(), 3u);
    ::testing::Test::RecordProperty("heap-high-water-" + std::to_string(variant), run.TraceLines("heap high-water").back());
  }
}

}  // namespace
}  // namespace vlma1::testing
