// Whole runs of the real program in a terminal: a tmux pane on a server of
// the test's own, where a small shell prints a screen, records the terminal's
// modes (stty -a), starts vlma1 with VLMA1_VIDEO=terminal, and records the
// modes again once it has ended. The pane's text is compared with the
// headless snapshot of the same moment; keys go in through tmux as a
// terminal sends them; and every way out (the normal end, a run-time error,
// the usage text, terminating and crash signals) must leave the modes, the
// screen and the cursor exactly as they were before the run. Every wait is a
// bounded number of polls.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_vlma1.h"
#include "platform/cp437.h"

namespace vlma1::testing {
namespace {

// Up to 30 s in steps of 50 ms: a run reaches its menu in about 3 s.
bool Poll(const std::function<bool()>& done, int tries = 600) {
  for (int i = 0; i < tries; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line as terminal cells: code points, trailing blanks dropped. The no-break
// space of byte 255 is a blank on the terminal.
std::u32string Cells(const std::string& line) {
  std::u32string cells;
  for (std::size_t pos = 0; pos < line.size();) {
    const char32_t c = DecodeUtf8(line, pos);
    cells += c == U'\u00A0' ? U' ' : c;
  }
  while (!cells.empty() && cells.back() == U' ') cells.pop_back();
  return cells;
}

std::vector<std::u32string> ScreenCells(const std::string& text) {
  std::vector<std::u32string> rows;
  for (const std::string& line : SplitLines(text)) rows.push_back(Cells(line));
  return rows;
}

std::string Utf8(const std::u32string& cells) {
  std::string out;
  for (char32_t c : cells) AppendUtf8(out, c);
  return out;
}

// The 80x25 area at (left, top) of a captured pane.
std::vector<std::u32string> Area(const std::vector<std::u32string>& pane, int left, int top) {
  std::vector<std::u32string> rows;
  for (int row = top; row < top + 25; ++row) {
    std::u32string line = row < static_cast<int>(pane.size()) ? pane[static_cast<std::size_t>(row)] : U"";
    line.resize(static_cast<std::size_t>(left + 80), U' ');
    line = line.substr(static_cast<std::size_t>(left), 80);
    while (!line.empty() && line.back() == U' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

std::string Describe(const std::vector<std::u32string>& rows) {
  std::string out;
  for (const std::u32string& row : rows) out += "|" + Utf8(row) + "\n";
  return out;
}

// A tmux server of this test's own with one pane running the run script.
class TerminalRun {
 public:
  TerminalRun(std::vector<std::string> args, int columns = 80, int rows = 25,
              const std::function<void(const std::filesystem::path&)>& setup = {})
      : dir_(MakeRunDir()), socket_("vlma1-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++runs_)) {
    if (setup) setup(dir_);
    WriteScript(args);
    std::ofstream(dir_ / "tmux.conf") << "set -g status off\nset -g default-terminal screen\n";
    started_ = Tmux("-f " + Quote((dir_ / "tmux.conf").string()) + " new-session -d -s run -x " + std::to_string(columns) +
                    " -y " + std::to_string(rows) + " " + Quote("sh " + (dir_ / "run.sh").string())) == 0;
  }
  // The server leaves its socket file behind; it goes with the run.
  ~TerminalRun() {
    const std::string socketPath = Query("#{socket_path}");
    Tmux("kill-server");
    if (!socketPath.empty()) std::filesystem::remove(socketPath);
    std::filesystem::remove_all(dir_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Waits for the shell's screen and modes, records them, then starts vlma1.
  bool Start() {
    if (!started_ || !Poll([&] { return std::filesystem::exists(dir_ / "ready") && Capture().find("before the magazine") != std::string::npos; })) return false;
    screenBefore_ = Capture("-e");
    cursorBefore_ = Query("#{cursor_x},#{cursor_y}");
    return Tmux("wait-for -S go") == 0;
  }

  // Polls until the pane shows `rows` in its 80x25 area at (left, top).
  ::testing::AssertionResult WaitForScreen(const std::vector<std::u32string>& rows, int left = 0, int top = 0) {
    std::vector<std::u32string> shown;
    if (Poll([&] { return (shown = Area(ScreenCells(Capture()), left, top)) == rows; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pane shows\n" << Describe(shown) << "instead of\n" << Describe(rows);
  }

  bool WaitForAlternateScreen() { return Poll([&] { return Query("#{alternate_on}") == "1"; }); }

  // What a failed wait shows: the pane, the run's files and its trace.
  std::string Diagnosis() {
    std::string text = "pane:\n" + Capture() + "files:";
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) text += " " + entry.path().filename().string();
    return text + "\ntrace:\n" + ReadWhole(dir_ / "trace.txt");
  }

  // Waits for the end of the n-th fade into a menu: the menu then reads keys.
  // (Keys sent while a screen fades in are flushed, as on the PC.)
  bool WaitForMenu(int n) {
    return Poll([&] {
      int fades = 0;
      for (const std::string& line : SplitLines(ReadWhole(dir_ / "trace.txt"))) fades += line.find(" fade in delay=10 ") != std::string::npos;
      return fades >= n;
    });
  }

  void SendKeys(const std::string& keys) { Tmux("send-keys -t run " + keys); }
  void Resize(int columns, int rows) { Tmux("resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows)); }

  // The process id of vlma1 itself (the shell before it records $$ and execs).
  pid_t Pid() {
    pid_t pid = 0;
    Poll([&] { return (pid = static_cast<pid_t>(std::atoi(ReadWhole(dir_ / "vlma1.pid").c_str()))) > 0; });
    return pid;
  }

  // Waits for vlma1 to end; its exit status as the shell saw it.
  std::optional<int> WaitForExit() {
    if (!Poll([&] { return std::filesystem::exists(dir_ / "done"); })) return std::nullopt;
    return std::atoi(ReadWhole(dir_ / "exit.code").c_str());
  }

  std::string ModesBefore() const { return ReadWhole(dir_ / "stty.before"); }
  std::string ModesAfter() const { return ReadWhole(dir_ / "stty.after"); }
  const std::string& ScreenBefore() const { return screenBefore_; }
  const std::string& CursorBefore() const { return cursorBefore_; }
  std::string Capture(const std::string& flags = "") { return Output("capture-pane -p " + flags + " -t run"); }
  std::string Query(const std::string& format) {
    std::string value = Output("display-message -p -t run " + Quote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // The key bytes the program read, from its trace.
  std::string KeysRead() const {
    std::string keys;
    for (const std::string& line : SplitLines(ReadWhole(dir_ / "trace.txt"))) {
      if (const std::size_t at = line.find(" key "); at != std::string::npos) keys += line.substr(at + 5) + " ";
    }
    return keys;
  }

 private:
  static std::string Quote(const std::string& text) { return "'" + text + "'"; }

  void WriteScript(const std::vector<std::string>& args) {
    std::string command = "env VLMA1_VIDEO=terminal COLORTERM=truecolor VLMA1_AUDIO=none VLMA1_TRACE=trace.txt " + Quote(VLMA1_BINARY);
    for (const std::string& arg : args) command += " " + Quote(arg);
    std::ofstream script(dir_ / "run.sh");
    script << "cd " << Quote(dir_.string()) << " || exit 1\n"
           << "unset VLMA1_VIDEO VLMA1_KEYS VLMA1_SNAP_DIR\n"
           << "printf '\\033[1;33mbefore\\033[0m the magazine\\n  \\033[44msecond line\\033[0m\\n'\n"
           << "stty -a > stty.before\n"
           << ": > ready\n"
           << "tmux wait-for go\n"
           // The shell would report a crash on the terminal; vlma1 keeps it as its standard error.
           << "( sh -c 'echo $$ > vlma1.pid; exec \"$@\" 2>&3 3>&-' sh " << command << "; echo $? > exit.code ) 3>&2 2>/dev/null\n"
           << "stty -a > stty.after\n"
           << ": > done\n"
           << "exec tmux wait-for never\n";
  }

  int Tmux(const std::string& arguments) { return std::system(("env -u TMUX tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str()); }

  std::string Output(const std::string& arguments) {
    std::string out;
    if (FILE* pipe = popen(("env -u TMUX tmux -L " + socket_ + " " + arguments + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
      pclose(pipe);
    }
    return out;
  }

  static inline int runs_ = 0;
  std::filesystem::path dir_;
  std::string socket_;
  bool started_ = false;
  std::string screenBefore_;
  std::string cursorBefore_;
};

// The run left the pane as it found it: modes, cursor, and the screen with
// its styles, except that what the program printed on its way out (`printed`,
// plain lines) follows the old screen's last line.
void ExpectTerminalAsBefore(TerminalRun& run, const std::vector<std::string>& printed = {}) {
  EXPECT_EQ(run.ModesAfter(), run.ModesBefore());
  EXPECT_FALSE(run.ModesBefore().empty());
  EXPECT_EQ(run.Query("#{alternate_on}"), "0");
  EXPECT_EQ(run.Query("#{cursor_flag}"), "1") << "the cursor is shown";

  const std::vector<std::string> before = SplitLines(run.ScreenBefore());
  const std::vector<std::string> after = SplitLines(run.Capture("-e"));
  const std::vector<std::string> afterText = SplitLines(run.Capture());
  ASSERT_EQ(after.size(), before.size());
  ASSERT_EQ(afterText.size(), before.size());
  const std::size_t cursorRow = static_cast<std::size_t>(std::stoi(run.CursorBefore().substr(run.CursorBefore().find(',') + 1)));
  for (std::size_t row = 0; row < before.size(); ++row) {
    if (row < cursorRow) {
      EXPECT_EQ(after[row], before[row]) << "row " << row + 1;
    } else {
      const std::size_t line = row - cursorRow;
      EXPECT_EQ(afterText[row], line < printed.size() ? printed[line] : "") << "row " << row + 1;
    }
  }
  EXPECT_EQ(run.Query("#{cursor_x},#{cursor_y}"), printed.empty() ? run.CursorBefore() : "0," + std::to_string(cursorRow + printed.size()));
}

std::vector<std::u32string> SnapshotRows(const RunResult& headless, const std::string& name) {
  std::vector<std::u32string> rows = ScreenCells(headless.SnapText(name));
  EXPECT_EQ(rows.size(), 25u) << "no headless snapshot " << name;
  rows.resize(25);
  return rows;
}

// ---------------------------------------------------------------------------

TEST(TerminalE2e, MenusMatchTheHeadlessSnapshotsKeysArriveAndTheNormalEndRestoresTheTerminal) {
  RunResult headless = RunVlma1({}, "snap:sound down snap:down enter snap:interface esc");
  ASSERT_EQ(headless.exitCode, 1);

  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  run.SendKeys("Down");
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "down")));
  run.SendKeys("Enter");
  ASSERT_TRUE(run.WaitForMenu(2)) << run.Diagnosis();
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "interface")));
  run.SendKeys("Escape");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.KeysRead(), "0 80 13 27 ");
  ExpectTerminalAsBefore(run);
}

TEST(TerminalE2e, EditingAndFunctionKeysFromTmuxReachTheProgramAsPcKeys) {
  // The sound menu reads every key; only Up, Down, Enter and Esc act, so the
  // others just show up in the trace.
  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  RunResult headless = RunVlma1({}, "snap:sound esc");
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  // Ctrl-C and Ctrl-\ arrive as keys: the terminal's signal keys are off.
  run.SendKeys("Up Home End PPage NPage IC DC F1 F5 F10 Left Right Tab BSpace C-c 'C-\\' x Escape");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.KeysRead(), "0 72 0 71 0 79 0 73 0 81 0 82 0 83 0 59 0 63 0 68 0 75 0 77 9 8 3 28 120 27 ");
  ExpectTerminalAsBefore(run);
}

TEST(TerminalE2e, RunTimeErrorIsReportedOnTheRestoredTerminal) {
  // A folder named 1.tmp makes the first screen save fail.
  RunResult headless = RunVlma1({}, "esc", [] {
    std::filesystem::path dir = MakeRunDir();
    std::filesystem::create_directory(dir / "1.tmp");
    return dir;
  }());
  ASSERT_EQ(headless.exitCode, 5);
  ASSERT_EQ(headless.out, "Runtime error 5 at SaveScreenFile(\"1.tmp\").\n");

  TerminalRun run({}, 80, 25, [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "1.tmp"); });
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  EXPECT_EQ(run.WaitForExit(), 5);
  ExpectTerminalAsBefore(run, {"Runtime error 5 at SaveScreenFile(\"1.tmp\")."});
}

TEST(TerminalE2e, UsageTextIsPrintedOnAnUntouchedTerminal) {
  RunResult headless = RunVlma1({"x"}, "");
  ASSERT_EQ(headless.exitCode, 1);

  TerminalRun run({"x"});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  EXPECT_EQ(run.WaitForExit(), 1);
  std::vector<std::string> printed = SplitLines(headless.out);
  ExpectTerminalAsBefore(run, printed);
}

TEST(TerminalE2e, TermSignalInAMenuEndsTheRunWith143AndRestoresTheTerminal) {
  RunResult headless = RunVlma1({}, "snap:sound esc");
  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  const pid_t pid = run.Pid();
  ASSERT_GT(pid, 0) << "a pid of 0 would signal this test's own process group";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(run.WaitForExit(), 128 + SIGTERM);
  ExpectTerminalAsBefore(run);
}

TEST(TerminalE2e, EveryEndingOrCrashSignalRestoresTheTerminal) {
  struct Case {
    int signal;
    const char* name;
  };
  const Case cases[] = {{SIGINT, "INT"}, {SIGHUP, "HUP"}, {SIGQUIT, "QUIT"}, {SIGSEGV, "SEGV"}, {SIGABRT, "ABRT"}, {SIGFPE, "FPE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run({});
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    ASSERT_TRUE(run.WaitForAlternateScreen()) << run.Diagnosis();
    const pid_t pid = run.Pid();
    ASSERT_GT(pid, 0) << "a pid of 0 would signal this test's own process group";
    ASSERT_EQ(kill(pid, c.signal), 0);
    // Either way the shell sees 128 + the signal: as an exit code from the
    // exit path, or as the crash signal's default action.
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal);
    ExpectTerminalAsBefore(run);
  }
}

TEST(TerminalE2e, SmallTerminalAsksToBeEnlargedAndALargerOneShowsTheScreenCentred) {
  RunResult headless = RunVlma1({}, "snap:sound esc");
  TerminalRun run({}, 60, 20);
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  const std::u32string request = U"Please enlarge the terminal to 80x25.";
  std::u32string shown;
  EXPECT_TRUE(Poll([&] {
    std::vector<std::u32string> pane = ScreenCells(run.Capture());
    shown = pane.size() > 9 ? pane[9] : U"";
    return shown == std::u32string((60 - request.size()) / 2, U' ') + request;
  })) << "row 10 shows |" << Utf8(shown) << "|";

  // The program went on meanwhile; once the terminal is large enough its
  // screen comes back, centred.
  run.Resize(100, 31);
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound"), 10, 3));
  const std::vector<std::u32string> pane = ScreenCells(run.Capture());
  for (std::size_t row = 0; row < pane.size(); ++row) {
    if (row >= 3 && row < 28) {
      EXPECT_LE(pane[row].size(), 90u) << "right margin of row " << row + 1;
      EXPECT_EQ(pane[row].substr(0, 10), std::u32string(std::min<std::size_t>(pane[row].size(), 10), U' ')) << "left margin of row " << row + 1;
    } else {
      EXPECT_EQ(pane[row], U"") << "row " << row + 1;
    }
  }

  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  run.SendKeys("Escape");
  EXPECT_EQ(run.WaitForExit(), 1);
  // The first line of stty -a gives the size, which the resize changed.
  auto modes = [](const std::string& stty) { return stty.substr(stty.find('\n') + 1); };
  EXPECT_FALSE(modes(run.ModesBefore()).empty());
  EXPECT_EQ(modes(run.ModesAfter()), modes(run.ModesBefore()));
  EXPECT_EQ(run.Query("#{alternate_on}"), "0");
}

}  // namespace
}  // namespace vlma1::testing
