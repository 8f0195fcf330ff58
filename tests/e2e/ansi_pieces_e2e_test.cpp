// Whole runs through the opening and closing pieces, headless: the prompt on
// row 25, the key that leaves a piece and does not act after it, the
// miniature on "V", and the music playing on underneath.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "snapshot_json.h"
#include "shell/shell.h"

namespace vlma1::testing {
namespace {

std::string Row(const std::string& text, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

const std::string kVgaPromptRow = std::string(27, ' ') + "■ Hit 'V' for VGA Mode ■" + std::string(29, ' ');

TEST(Pieces, TheOpeningPiecePlaysAfterTheDeviceChoiceAndItsKeyDoesNotActAfterIt) {
  // "x" is dropped by the prompt; Enter leaves the piece and the interface
  // menu opens with its first row marked, Enter not acted on there.
  RunResult run = RunVlma1({}, "up up enter snap:opening 'x' enter snap:menu esc snap:closing enter", MakeRunDir(),
                           {{"VLMA1_AUDIO", "wav:music.wav"}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Row(run.SnapText("opening"), 25), kVgaPromptRow);
  EXPECT_NE(run.SnapText("opening").find("press a key"), std::string::npos);
  EXPECT_NE(run.SnapText("menu").find("Choose"), std::string::npos);
  EXPECT_EQ(Row(run.SnapText("closing"), 25), kVgaPromptRow);
  // The opening piece was read from its start line, the closing piece from its own.
  EXPECT_EQ(run.TraceLines("open VLMA1ANS.DAT").size(), 2u);
}

TEST(Pieces, EscInTheSoundMenuShowsTheClosingPieceThenTheDosScreen) {
  RunResult run = RunVlma1({}, "esc snap:closing enter");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(Row(run.SnapText("closing"), 25), kVgaPromptRow);
  EXPECT_EQ(Row(run.SnapText("exit"), 1).substr(0, 15), "C:\\VLMA1>VLMA1 ");
  EXPECT_FALSE(run.Exists("1.tmp"));
}

TEST(Pieces, VShowsTheMiniatureAndTheMusicPlaysOnUnderneath) {
  RunResult run = RunVlma1({"4"}, "enter 'v' snap:opening-mini enter snap:menu esc 'V' snap:closing-mini esc", MakeRunDir(),
                           {{"VLMA1_AUDIO", "wav:music.wav"}});
  EXPECT_EQ(run.exitCode, 1);
  for (const char* name : {"opening-mini", "closing-mini"}) {
    EXPECT_EQ(ParseSnapshotJson(run.SnapJson(name)).at("mode"), 0) << name;
    EXPECT_EQ(run.File(std::string(name) + ".raw").size(), 320u * 200u) << name;
  }
  EXPECT_NE(run.File("opening-mini.raw"), run.File("closing-mini.raw"));
  EXPECT_NE(run.SnapText("menu").find("Choose"), std::string::npos);
  // Graphics came and went twice while the music played from the choice to the end.
  const std::string trace = run.Trace();
  EXPECT_EQ(run.TraceLines("graph close").size(), 2u);
  EXPECT_LT(trace.find("music start"), trace.find("graph init"));
  EXPECT_LT(trace.rfind("graph close"), trace.find("music stop"));
  EXPECT_EQ(run.TraceLines("music stop").size(), 1u);
}

}  // namespace
}  // namespace vlma1::testing
