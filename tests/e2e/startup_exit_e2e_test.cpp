// Whole runs of the real program, headless: the command-line check, the
// start-up screens and menus, and every way out so far. Each run happens in a
// fresh folder with its own trace and snapshots.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "snapshot_json.h"
#include "shell/shell.h"

namespace vlma1::testing {
namespace {

// The DOS screen the program starts from, as the user left it: the prompt and
// command on row 1 in light grey, the rest blank.
std::string DosScreen(const std::string& command) {
  std::string screen;
  std::string row1 = "C:\\VLMA1>" + command;
  for (int cell = 0; cell < 2000; ++cell) {
    screen += cell < static_cast<int>(row1.size()) ? row1[static_cast<std::size_t>(cell)] : ' ';
    screen += '\x07';
  }
  return screen;
}

std::string Line(const std::string& text, int row) {
  std::size_t start = 0;
  for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
  std::string line = text.substr(start, text.find('\n', start) - start);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

std::string Cells(BuiltInScreen screen) {
  auto cells = ScreenResource(screen).subspan(6);
  return std::string(cells.begin(), cells.end());
}

const std::vector<std::string> kUsage = {
    "Velmora Magazine Issue #1 (VGA options)",
    "Type :  VLMA1 n",
    "n    :  VGA Mode Option",
    "",
    "        0  for 320x200x256c",
    "        1  for 640x400x256c",
    "        2  for 640x480x256c",
    "        3  for 800x600x256c",
    "        4  for 1024x768x256c",
};

TEST(CommandLine, AnythingButZeroToFourFirstGivesTheUsageTextAndExitCodeOne) {
  const std::vector<std::vector<std::string>> bad = {{"5"}, {"00"}, {" 1"}, {"1x"}, {"a"}, {""}, {"-1"}, {"x", "1"}};
  for (const auto& args : bad) {
    SCOPED_TRACE(args[0]);
    RunResult run = RunVlma1(args, "esc");
    EXPECT_EQ(run.exitCode, 1);
    std::string expected = "\n\n";
    for (const std::string& line : kUsage) expected += line + "\n";
    EXPECT_EQ(run.out, expected);
    // Nothing else happened: no snapshot file, no fade, no key read.
    EXPECT_TRUE(run.TraceLines("create").empty());
    EXPECT_TRUE(run.TraceLines("fade").empty());
    EXPECT_TRUE(run.TraceLines("key").empty());
    // On the DOS screen the usage text stands below the prompt, after an empty line.
    std::string screen = run.SnapText("exit");
    EXPECT_EQ(Line(screen, 3), "");
    for (std::size_t i = 0; i < kUsage.size(); ++i) EXPECT_EQ(Line(screen, 4 + static_cast<int>(i)), kUsage[i]);
  }
}

TEST(CommandLine, NoArgumentOrAValidOptionStartsTheMagazine) {
  const std::vector<std::vector<std::string>> good = {{}, {"0"}, {"1"}, {"2"}, {"3"}, {"4"}, {"2", "extra", "words"}};
  for (const auto& args : good) {
    SCOPED_TRACE(args.empty() ? "none" : args[0]);
    RunResult run = RunVlma1(args, "snap:menu esc enter");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.SnapScreen("menu"), Cells(BuiltInScreen::SoundMenuScreen));
  }
}

// The cursor a snapshot says is shown at `column`, `row`.
void ExpectCursorAt(const Json& snapshot, int column, int row) {
  const Json& cursor = snapshot.at("cursor");
  EXPECT_EQ(cursor.at("column"), column) << snapshot;
  EXPECT_EQ(cursor.at("row"), row) << snapshot;
  EXPECT_EQ(cursor.at("visible"), true) << snapshot;
}

TEST(StartUp, SystemLinesStandUnderThePromptForOneSecond) {
  RunResult run = RunVlma1({"3"}, "wait:999 snap:system esc enter");
  std::string screen = run.SnapText("system");
  EXPECT_EQ(Line(screen, 1), "C:\\VLMA1>VLMA1 3");
  EXPECT_EQ(Line(screen, 2), "");
  EXPECT_EQ(Line(screen, 3), "■ Intel Pentium detected");
  EXPECT_EQ(Line(screen, 4), "■ Running under: DOS 5.0");
  // The first fade starts after the second's wait, and the DOS screen is saved before the lines.
  EXPECT_EQ(run.TraceLines("cursor").front(), "cursor start=32 end=0 visible=0");
  EXPECT_NE(run.Trace().find("1000 cursor start=32"), std::string::npos);
  EXPECT_NE(run.Trace().find("0 create 1.tmp"), std::string::npos);
}

// Both ways out of the sound-device menu and both of the interface menu end
// through the closing sequence: DOS screen back exactly, cursor visible on its
// old row, "1.tmp" gone, exit code 1, and every fade a whole one.
TEST(Exit, EveryWayOutPutsTheDosScreenBack) {
  struct Case {
    const char* how;
    const char* keys;
    std::vector<std::string> fades;
  };
  const std::vector<std::string> soundMenuOnly = {"out 10", "in 10", "out 10", "in 0", "out 10", "in 10"};
  const std::vector<std::string> throughInterfaces = {"out 10", "in 10", "out 10", "in 0", "out 10",
                                                       "in 10",  "out 10", "in 0",  "out 10", "in 10"};
  const Case cases[] = {
      {"esc in the sound menu", "esc enter", soundMenuOnly},
      {"the Exit row", "up enter enter", soundMenuOnly},
      {"esc in the interface menu", "enter enter esc enter", throughInterfaces},
      {"an interface chosen, then Esc", "down enter enter down enter esc enter", throughInterfaces},
      {"Exit in the main menu", "enter enter enter left enter enter", throughInterfaces},
      {"silent, then esc", "up up enter enter esc enter", throughInterfaces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RunResult run = RunVlma1({"1"}, c.keys);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.SnapScreen("exit"), DosScreen("VLMA1 1"));
    ExpectCursorAt(ParseSnapshotJson(run.SnapJson("exit")), 1, 2);
    EXPECT_FALSE(run.Exists("1.tmp"));
    EXPECT_EQ(run.TraceLines("delete"), std::vector<std::string>{"delete 1.tmp"});

    std::vector<std::string> fades;
    for (const std::string& line : run.TraceLines("fade ")) {
      EXPECT_NE(line.find("passes=63"), std::string::npos) << line;
      // "fade out delay=10 passes=63" -> "out 10"
      std::string direction = line.substr(5, line.find(' ', 5) - 5);
      std::size_t delay = line.find("delay=") + 6;
      fades.push_back(direction + " " + line.substr(delay, line.find(' ', delay) - delay));
    }
    EXPECT_EQ(fades, c.fades);
    EXPECT_EQ(run.TraceLines("exit").back(), "exit 1");
  }
}

TEST(StartUp, ALongCommandLineMovesTheSystemLinesAndTheCursorsWayBack) {
  // The prompt and 77 characters of arguments wrap onto row 2: the cursor starts on row 3.
  std::vector<std::string> args = {"4", std::string(74, 'z')};
  RunResult run = RunVlma1(args, "wait:500 snap:system esc enter");
  EXPECT_EQ(Line(run.SnapText("system"), 4), "■ Intel Pentium detected");
  EXPECT_EQ(Line(run.SnapText("system"), 5), "■ Running under: DOS 5.0");
  EXPECT_EQ(run.SnapScreen("exit").substr(0, 160), DosScreen("VLMA1 4 " + std::string(74, 'z')).substr(0, 160));
  ExpectCursorAt(ParseSnapshotJson(run.SnapJson("exit")), 1, 3);
}

// The one test of the snapshot JSON's exact text; every other test reads its
// fields parsed (snapshot_json.h).
TEST(Headless, SnapshotJsonHoldsEveryField) {
  RunResult run = RunVlma1({}, "snap:menu esc enter");
  EXPECT_EQ(run.SnapJson("menu"),
            "{\n"
            "  \"mode\": \"text\",\n"
            "  \"time\": 2260,\n"
            "  \"cursor\": {\"column\": 29, \"row\": 11, \"visible\": false, \"start\": 32, \"end\": 0},\n"
            "  \"blink\": true,\n"
            "  \"window\": {\"left\": 1, \"top\": 1, \"right\": 80, \"bottom\": 25},\n"
            "  \"attribute\": 10\n"
            "}\n");
}

TEST(Menus, SoundMenuThenInterfaceMenuWithPreviews) {
  RunResult run = RunVlma1({}, "down snap:sound enter enter snap:interface down down 'x' snap:preview3 left enter snap:back esc enter");
  EXPECT_EQ(run.exitCode, 1);
  std::string sound = run.SnapScreen("sound");
  EXPECT_EQ(static_cast<std::uint8_t>(sound[static_cast<std::size_t>(((12 - 1) * 80 + 28) * 2)]), 254);
  EXPECT_EQ(sound[static_cast<std::size_t>(((11 - 1) * 80 + 28) * 2)], ' ');
  EXPECT_EQ(run.SnapScreen("interface"), Cells(BuiltInScreen::InterfaceMenuScreen));
  EXPECT_EQ(run.SnapScreen("preview3"), Cells(BuiltInScreen::InterfacePreview3));
  std::string back = run.SnapScreen("back");
  EXPECT_EQ(static_cast<std::uint8_t>(back[static_cast<std::size_t>(((13 - 1) * 80 + 27) * 2)]), 254);
  EXPECT_EQ(back[static_cast<std::size_t>(((11 - 1) * 80 + 27) * 2)], ' ');
}

TEST(Menus, KeysTypedDuringAFadeAreFlushed) {
  // Esc lands in the middle of the fade-in of the sound menu and is discarded;
  // Down then moves the marker and the snapshot shows the menu still open.
  RunResult run = RunVlma1({}, "wait:2000 esc down snap:open esc enter");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.SnapText("open").find("Choose Sound Device:"), std::string::npos);
  std::vector<std::string> keys = run.TraceLines("key ");
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys[0], "key 27");  // read by the flush
  EXPECT_EQ(keys[1], "key 0");
  EXPECT_EQ(keys[2], "key 80");
}

TEST(Headless, ASnapshotFolderThatDoesNotExistIsMade) {
  const std::filesystem::path dir = MakeRunDir();
  const std::filesystem::path shots = dir / "new" / "shots";
  RunResult run = RunVlma1({}, "snap:menu esc enter", dir, {{"VLMA1_SNAP_DIR", shots.string()}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(std::filesystem::exists(shots / "menu.scr"));
  EXPECT_TRUE(std::filesystem::exists(shots / "exit.png"));
}

TEST(Headless, AScriptThatRunsOutEndsWithCode125AndAFinalSnapshot) {
  RunResult run = RunVlma1({}, "down");
  EXPECT_EQ(run.exitCode, 125);
  EXPECT_TRUE(run.Exists("final.png"));
  EXPECT_NE(run.SnapText("final").find("Choose Sound Device:"), std::string::npos);
  EXPECT_NE(run.err.find("run out"), std::string::npos);
  EXPECT_FALSE(run.Exists("1.tmp"));  // the interrupted run leaves no temporary file
  EXPECT_TRUE(run.Exists("exit.scr"));
}

TEST(Headless, TimedSnapshotsCatchTheFadeInProgress) {
  // 1000 ms of system lines, then FadeOut(10): 31 passes done at 1310 ms.
  RunResult run = RunVlma1({}, "wait:1315 snap:mid esc enter");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(ParseSnapshotJson(run.SnapJson("mid")).at("time"), 1315);
  EXPECT_NE(run.SnapText("mid").find("Pentium"), std::string::npos);
}

TEST(Headless, ABadKeyScriptIsRefusedBeforeAnythingRuns) {
  RunResult run = RunVlma1({}, "down sideways");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("unknown key sideways"), std::string::npos);
  EXPECT_FALSE(run.Exists("trace.txt") && run.Trace().find("create") != std::string::npos);
}

TEST(RunTimeErrors, AnUnwritableSnapshotFileEndsWithTheReportAndItsCode) {
  std::filesystem::path dir = MakeRunDir();
  std::filesystem::create_directory(dir / "1.tmp");
  RunResult run = RunVlma1({}, "esc", dir);
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.out, "Runtime error 5 at SaveScreenFile(\"1.tmp\").\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "1.tmp"));  // not ours: left alone
  EXPECT_EQ(run.TraceLines("exit").back(), "exit 5");
}

TEST(RunTimeErrors, ALinkOrAFifoNamedLikeTheSnapshotFileIsAccessDeniedAtOnce) {
  for (const char* kind : {"symlink", "fifo"}) {
    SCOPED_TRACE(kind);
    std::filesystem::path dir = MakeRunDir();
    std::ofstream(dir / "TARGET.TXT") << "keep me";
    if (std::string(kind) == "symlink") {
      std::filesystem::create_symlink("TARGET.TXT", dir / "1.tmp");
    } else {
      ASSERT_EQ(mkfifo((dir / "1.tmp").c_str(), 0600), 0);
    }
    RunResult run = RunVlma1({}, "esc enter", dir);
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.out, "Runtime error 5 at SaveScreenFile(\"1.tmp\").\n");
    EXPECT_EQ(run.File("TARGET.TXT"), "keep me");
    EXPECT_TRUE(std::filesystem::symlink_status(dir / "1.tmp").type() != std::filesystem::file_type::not_found);
  }
}

}  // namespace
}  // namespace vlma1::testing
