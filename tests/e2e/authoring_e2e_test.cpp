// Making an issue of one's own, as its authors do: the starter kit written
// and built, a view that shows a text again when the build changes, and the
// live rebuild of --watch with its refusals and its word about what is
// compiled into the reader.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/poll.h"
#include "e2e/run_vlma1.h"
#include "e2e/terminal_run.h"
#include "e2e/tour.h"

extern char** environ;

namespace vlma1::testing {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
    pclose(pipe);
  }
  return output;
}

// Replaces the first occurrence of `from` in `file` with `to`.
void Edit(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = ReadWhole(file);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << file << " lacks " << from;
  text.replace(at, from.size(), to);
  // Written elsewhere and renamed into place, as editors save.
  std::ofstream(file.string() + ".new", std::ios::binary) << text;
  fs::rename(file.string() + ".new", file);
}

class StarterIssue : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeRunDir();
    content_ = root_ / "my-issue";
    issue_ = root_ / "built";
    const std::string wrote = Shell(std::string(VLMA1_BUILD_TOOL) + " --new " + content_.string());
    ASSERT_NE(wrote.find("wrote a starter issue"), std::string::npos) << wrote;
    const std::string built = Shell(std::string(VLMA1_BUILD_TOOL) + " " + content_.string() + " " + issue_.string());
    ASSERT_NE(built.find("VLMA1MUS.DAT"), std::string::npos) << built;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, content_, issue_;
};

TEST_F(StarterIssue, FillsEverySlotSaysWhereEachShowsAndRefusesToWriteOverAnything) {
  // Every text, piece and picture is in the built issue, saying its place.
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " text poems 40 " + issue_.string()).find("Slot: entry 40 of the Poetry 1 menu"), std::string::npos);
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " text articles 6 " + issue_.string()).find("Slot: the Art menu's 1st entry"), std::string::npos);
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " ansi 12 " + issue_.string()).find("Shown by the Art menu's 12th entry."), std::string::npos);
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " ansi 19 " + issue_.string()).find("\"Memberlist\""), std::string::npos);
  const std::string pictures = Shell(std::string(VLMA1_INSPECT_TOOL) + " pictures " + issue_.string());
  EXPECT_NE(pictures.find("1  at 0: 640x480"), std::string::npos) << pictures;
  EXPECT_NE(pictures.find("2  at 20414: 800x600"), std::string::npos) << pictures;
  EXPECT_NE(pictures.find("3  at 85685: 640x400"), std::string::npos) << pictures;

  // A folder that holds anything is left exactly as it was.
  const fs::path taken = root_ / "taken";
  fs::create_directories(taken);
  std::ofstream(taken / "notes.txt") << "mine";
  const std::string refused = Shell(std::string(VLMA1_BUILD_TOOL) + " --new " + taken.string());
  EXPECT_NE(refused.find("already holds something"), std::string::npos) << refused;
  EXPECT_EQ(std::distance(fs::directory_iterator(taken), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadWhole(taken / "notes.txt"), "mine");
}

// The starter issue is a whole magazine: the reader goes through every
// entry of every section of it and out again, and a look inside two viewers
// finds the placeholders' words.
TEST_F(StarterIssue, TheReaderToursEverySectionOfIt) {
  for (const auto& entry : fs::directory_iterator(issue_)) fs::copy_file(entry.path(), root_ / entry.path().filename(), fs::copy_options::overwrite_existing);
  std::string keys = TourKeys(1);
  for (const auto& [after, look] : {std::pair{"snap:intro-1", "article-1"}, std::pair{"snap:poetry-40", "poem-40"}}) {
    const std::size_t at = keys.find(std::string(" esc ") + after);
    ASSERT_NE(at, std::string::npos);
    keys.insert(at, std::string(" snap:") + look);
  }
  RunResult run = RunVlma1({}, keys, root_);
  ASSERT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.SnapText("article-1").find("Slot: the Intro menu's 1st entry, \"Introduction\"."), std::string::npos) << run.SnapText("article-1");
  EXPECT_NE(run.SnapText("poem-40").find("Slot: entry 40 of the Poetry 1 menu"), std::string::npos) << run.SnapText("poem-40");
  EXPECT_EQ(run.TraceLines("open VLMA1POE.DAT").size(), 40u);
  EXPECT_EQ(run.TraceLines("open VLMA1ANS.DAT").size(), 17u);
  EXPECT_EQ(run.TraceLines("open VLMA1VGA.DAT").size(), 3u);
}

// Polls a growing output file for `text`, after `from`.
bool WaitForOutput(const fs::path& file, const std::string& text, std::size_t from = 0) {
  return Poll([&] {
    const std::string output = ReadWhole(file);
    return output.size() > from && output.find(text, from) != std::string::npos;
  });
}

TEST_F(StarterIssue, WatchRebuildsOnEveryChangeKeepsTheLastGoodBuildAndSaysWhatTheReaderCompilesIn) {
  const fs::path log = root_ / "watch.log";
  const std::string command = "exec " + std::string(VLMA1_BUILD_TOOL) + " --watch " + content_.string() + " " + issue_.string() + " > " + log.string() + " 2>&1";
  pid_t watcher = 0;
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  ASSERT_EQ(posix_spawn(&watcher, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  ASSERT_TRUE(WaitForOutput(log, "built ")) << ReadWhole(log);

  // A text: rebuilt, and the new line is in the issue.
  std::size_t seen = ReadWhole(log).size();
  Edit(content_ / "poems" / "03-poem-03.txt", "This file: poems/03-poem-03.txt", "A line the watch must bring in");
  ASSERT_TRUE(WaitForOutput(log, "rebuilt ", seen)) << ReadWhole(log);
  EXPECT_NE(ReadWhole(log).find("changed: poems/03-poem-03.txt", seen), std::string::npos) << ReadWhole(log);
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " text poems 3 " + issue_.string()).find("A line the watch must bring in"), std::string::npos);

  // A piece: rebuilt with its new words.
  seen = ReadWhole(log).size();
  Edit(content_ / "ansi" / "05-art-piece-4.ans", "Art Piece 4", "Harbour Wall");
  ASSERT_TRUE(WaitForOutput(log, "rebuilt ", seen)) << ReadWhole(log);
  EXPECT_NE(Shell(std::string(VLMA1_INSPECT_TOOL) + " ansi 5 " + issue_.string()).find("ANSI piece 5: Harbour Wall"), std::string::npos);

  // A piece too long for its slot: refused at once, the last good build kept.
  const std::string before = ReadWhole(issue_ / "VLMA1ANS.DAT");
  seen = ReadWhole(log).size();
  std::string tooLong;
  for (int line = 0; line < 20; ++line) tooLong += "line\r\n";
  std::ofstream(content_ / "ansi" / "14-logo-2.ans", std::ios::binary) << tooLong;
  ASSERT_TRUE(WaitForOutput(log, "refused: ", seen)) << ReadWhole(log);
  EXPECT_NE(ReadWhole(log).find("14-logo-2.ans: 21 lines; its slot holds 12", seen), std::string::npos) << ReadWhole(log);
  EXPECT_NE(ReadWhole(log).find("keeps its last good build", seen), std::string::npos);
  EXPECT_EQ(ReadWhole(issue_ / "VLMA1ANS.DAT"), before);

  // A title the menus show, and a screen: both are compiled into the reader.
  for (const auto& [file, from, to] : {std::tuple{"poems/01-poem-01.txt", "Title: Poem 1", "Title: First Light"},
                                       std::tuple{"screens/sound_menu.screen", "#", "# edited\n#"}}) {
    SCOPED_TRACE(file);
    seen = ReadWhole(log).size();
    Edit(content_ / file, from, to);
    ASSERT_TRUE(WaitForOutput(log, "compiled into the reader", seen)) << ReadWhole(log);
  }
  // A text's body is not.
  seen = ReadWhole(log).size();
  Edit(content_ / "poems" / "02-poem-02.txt", "This file:", "The file:");
  ASSERT_TRUE(WaitForOutput(log, "refused: ", seen)) << "the broken logo still refuses every build: " << ReadWhole(log);
  EXPECT_EQ(ReadWhole(log).find("compiled into the reader", seen), std::string::npos) << ReadWhole(log);

  kill(watcher, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(watcher, &status, 0), watcher);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(ReadWhole(log).find("stopped watching"), std::string::npos);
  for (const auto& entry : fs::directory_iterator(issue_)) EXPECT_NE(entry.path().extension(), ".part") << entry.path();
}

// A view in the terminal shows the text again when the build changes, and
// gives the terminal back as it found it.
TEST_F(StarterIssue, AViewShowsItsTextAgainWhenTheIssueIsRebuilt) {
  TerminalRun run({"view", "poems", "3", issue_.string()}, 80, 25, {}, Launch{VLMA1_INSPECT_TOOL});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(Poll([&] { return run.Capture().find("Slot: entry 3 of the Poetry 1 menu") != std::string::npos; })) << run.Capture();

  Edit(content_ / "poems" / "03-poem-03.txt", "Slot: entry 3 of the Poetry 1 menu", "Rewritten while the view was open");
  const std::string rebuilt = Shell(std::string(VLMA1_BUILD_TOOL) + " " + content_.string() + " " + issue_.string());
  ASSERT_NE(rebuilt.find("VLMA1POE.DAT"), std::string::npos) << rebuilt;
  ASSERT_TRUE(Poll([&] { return run.Capture().find("Rewritten while the view was open") != std::string::npos; })) << run.Capture();

  run.SendKeys("Escape");
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectTerminalAsBefore(run);
}

// vlma1-inspect shows its view from a child process; killed outright, it
// takes the view with it, which gives the terminal back.
TEST_F(StarterIssue, AViewEndsWithTheToolEvenWhenTheToolIsKilled) {
  TerminalRun run({"view", "poems", "3", issue_.string()}, 80, 25, {}, Launch{VLMA1_INSPECT_TOOL});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(Poll([&] { return run.Capture().find("Slot: entry 3 of the Poetry 1 menu") != std::string::npos; })) << run.Capture();
  const pid_t tool = run.Pid();
  pid_t view = 0;
  std::ifstream(fs::path("/proc") / std::to_string(tool) / "task" / std::to_string(tool) / "children") >> view;
  ASSERT_GT(view, 0);
  ASSERT_EQ(kill(tool, SIGKILL), 0);
  EXPECT_TRUE(Poll([&] { return kill(view, 0) != 0; })) << "the view outlived the tool";
  EXPECT_TRUE(Poll([&] { return run.Query("#{alternate_on}") == "0"; })) << "the terminal was not given back";
}

}  // namespace
}  // namespace vlma1::testing
