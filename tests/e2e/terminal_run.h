// The real program in a real terminal, for the end-to-end tests: a tmux
// server of the test's own with one pane, and what the tests read from it.
//
// - TmuxPane starts the server with a pane of the given size running a shell
//   command, reads the pane (its text with styles or without, and tmux's view
//   of it: the alternate screen, the cursor) and types keys into it as a
//   terminal sends them. The server and its socket go with the object.
// - PaneRun is a run in a pane, in a fresh run folder (MakeRunDir) that goes
//   with it: waits for the screens the reader shows and for its progress in
//   its trace (trace.txt in the folder).
// - TerminalRun starts vlma1 (or a tool, or a wrapper such as script(1))
//   from a small shell that prints a screen, records the terminal's modes
//   (stty -a), waits for Start, runs the program with VLMA1_VIDEO=terminal
//   and a trace, and records its exit code and the modes again once it has
//   ended. ExpectTerminalAsBefore checks that it left the pane as it found it.
//
// Every wait is a bounded number of polls; none decides a test by its time.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/poll.h"
#include "e2e/run_vlma1.h"
#include "platform/cp437.h"

namespace vlma1::testing {

inline std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line as terminal cells: code points, trailing blanks dropped. The no-break
// space of byte 255 is a blank on the terminal.
inline std::u32string Cells(const std::string& line) {
  std::u32string cells;
  for (std::size_t pos = 0; pos < line.size();) {
    const char32_t c = DecodeUtf8(line, pos);
    cells += c == U'\u00A0' ? U' ' : c;
  }
  while (!cells.empty() && cells.back() == U' ') cells.pop_back();
  return cells;
}

inline std::vector<std::u32string> ScreenCells(const std::string& text) {
  std::vector<std::u32string> rows;
  for (const std::string& line : SplitLines(text)) rows.push_back(Cells(line));
  return rows;
}

inline std::string Utf8(const std::u32string& cells) {
  std::string out;
  for (char32_t c : cells) AppendUtf8(out, c);
  return out;
}

// The area of 80 columns and `count` rows at (left, top) of a captured pane.
inline std::vector<std::u32string> Area(const std::vector<std::u32string>& pane, int left, int top, int count = 25) {
  std::vector<std::u32string> rows;
  for (int row = top; row < top + count; ++row) {
    std::u32string line = row < static_cast<int>(pane.size()) ? pane[static_cast<std::size_t>(row)] : U"";
    line.resize(static_cast<std::size_t>(left + 80), U' ');
    line = line.substr(static_cast<std::size_t>(left), 80);
    while (!line.empty() && line.back() == U' ') line.pop_back();
    rows.push_back(line);
  }
  return rows;
}

inline std::string Describe(const std::vector<std::u32string>& rows) {
  std::string out;
  for (const std::u32string& row : rows) out += "|" + Utf8(row) + "\n";
  return out;
}

// `text` as one word for sh, whatever it holds.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A tmux server of the test's own with one pane, `columns` x `rows`, running
// the shell command `command`; its configuration goes into `configDir`.
class TmuxPane {
 public:
  TmuxPane(const std::filesystem::path& configDir, const std::string& command, int columns = 80, int rows = 25)
      : socket_("vlma1-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++servers_)) {
    std::ofstream(configDir / "tmux.conf") << "set -g status off\nset -g default-terminal screen\n";
    started_ = Tmux("-f " + ShellQuote((configDir / "tmux.conf").string()) + " new-session -d -s run -x " + std::to_string(columns) +
                    " -y " + std::to_string(rows) + " " + ShellQuote(command)) == 0;
  }
  // The server leaves its socket file behind; it goes with the pane.
  ~TmuxPane() {
    const std::string socketPath = Query("#{socket_path}");
    Tmux("kill-server");
    if (!socketPath.empty()) std::filesystem::remove(socketPath);
  }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Started() const { return started_; }
  std::string Capture(const std::string& flags = "") { return Output("capture-pane -p " + flags + " -t run"); }
  std::string Query(const std::string& format) {
    std::string value = Output("display-message -p -t run " + ShellQuote(format));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  // Keys by tmux's names (Enter, C-z, Up, ...), separated by spaces.
  void SendKeys(const std::string& keys) { Tmux("send-keys -t run " + keys); }
  // Text typed as it stands, then Enter.
  void TypeLine(const std::string& text) {
    Tmux("send-keys -t run -l " + ShellQuote(text));
    SendKeys("Enter");
  }
  void Resize(int columns, int rows) { Tmux("resize-window -t run -x " + std::to_string(columns) + " -y " + std::to_string(rows)); }
  int Tmux(const std::string& arguments) { return std::system(("env -u TMUX tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1").c_str()); }

 private:
  std::string Output(const std::string& arguments) {
    std::string out;
    if (FILE* pipe = popen(("env -u TMUX tmux -L " + socket_ + " " + arguments + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
      pclose(pipe);
    }
    return out;
  }

  static inline int servers_ = 0;
  std::string socket_;
  bool started_ = false;
};

// What a run in a pane gives a test: a fresh run folder (MakeRunDir), a pane
// on a server of its own started there by the subclass, and the reader's
// progress as its trace (trace.txt in the folder) and the pane show it.
class PaneRun {
 public:
  PaneRun() : dir_(MakeRunDir()) {}
  // The pane goes before the folder it runs in.
  virtual ~PaneRun() {
    pane_.reset();
    std::filesystem::remove_all(dir_);
  }
  PaneRun(const PaneRun&) = delete;
  PaneRun& operator=(const PaneRun&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Trace() const { return ReadWhole(dir_ / "trace.txt"); }

  std::string Capture(const std::string& flags = "") { return pane_->Capture(flags); }
  std::string Query(const std::string& format) { return pane_->Query(format); }
  void SendKeys(const std::string& keys) { pane_->SendKeys(keys); }
  void TypeLine(const std::string& text) { pane_->TypeLine(text); }
  void Resize(int columns, int rows) { pane_->Resize(columns, rows); }

  // Polls until the pane shows `rows` (25, or the 24 a terminal of 24 rows
  // shows) in its area of 80 columns at (left, top).
  ::testing::AssertionResult WaitForScreen(const std::vector<std::u32string>& rows, int left = 0, int top = 0) {
    std::vector<std::u32string> shown;
    const int count = static_cast<int>(rows.size());
    if (Poll([&] { return (shown = Area(ScreenCells(Capture()), left, top, count)) == rows; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the pane shows\n" << Describe(shown) << "instead of\n" << Describe(rows);
  }

  bool WaitForAlternateScreen() { return Poll([&] { return Query("#{alternate_on}") == "1"; }); }

  // Waits until the trace holds `part` on n lines.
  bool WaitForTraceLines(const std::string& part, int n) const {
    return Poll([&] {
      int found = 0;
      for (const std::string& line : SplitLines(Trace())) found += line.find(part) != std::string::npos;
      return found >= n;
    });
  }

  // Waits for the end of the n-th fade into a menu: the menu then reads keys.
  // (Keys sent while a screen fades in are flushed, as on the PC.)
  bool WaitForMenu(int n) const { return WaitForTraceLines(" fade in delay=10 ", n); }

  // Waits until the n-th ANSI piece of the run (the opening piece, then the
  // closing one) shows its prompt and so reads keys.
  bool WaitForPiecePrompt(int n) {
    return WaitForTraceLines(" open VLMA1ANS.DAT", n) && Poll([&] { return Capture().find("Hit 'V' for VGA Mode") != std::string::npos; });
  }

  // The key bytes the program read.
  std::string KeysRead() const {
    std::string keys;
    for (const std::string& line : SplitLines(Trace())) {
      if (const std::size_t at = line.find(" key "); at != std::string::npos) keys += line.substr(at + 5) + " ";
    }
    return keys;
  }

  // What a failed wait shows: the pane, the run's files and its trace.
  std::string Diagnosis() {
    std::string text = "pane:\n" + Capture() + "files:";
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) text += " " + entry.path().filename().string();
    return text + "\ntrace:\n" + Trace();
  }

 protected:
  void StartPane(const std::string& command, int columns, int rows) { pane_.emplace(dir_, command, columns, rows); }
  TmuxPane& Pane() { return *pane_; }

 private:
  std::filesystem::path dir_;
  std::optional<TmuxPane> pane_;
};

// What a run starts: vlma1, or another program (a tool, or a wrapper such
// as script(1)), with environment of its own (NAME=VALUE) on top.
struct Launch {
  std::string program = VLMA1_BINARY;
  std::vector<std::string> environment = {};
};

// The environment every terminal run of the reader gets, as words of a shell
// command: the terminal backend, 24-bit colour, no sound, a trace.
inline const std::string kTerminalRunEnvironment = "VLMA1_VIDEO=terminal COLORTERM=truecolor VLMA1_AUDIO=none VLMA1_TRACE=trace.txt";

// The variables of the tests' own environment that would change a run.
inline const std::string kUnsetReaderVariables = "VLMA1_VIDEO VLMA1_KEYS VLMA1_SNAP_DIR VLMA1_TERM_GRAPHICS";

// A pane running the run script (see the top of the file).
class TerminalRun : public PaneRun {
 public:
  TerminalRun(std::vector<std::string> args, int columns = 80, int rows = 25,
              const std::function<void(const std::filesystem::path&)>& setup = {}, const Launch& launch = {}) {
    if (setup) setup(Dir());
    WriteScript(args, launch);
    StartPane("sh " + (Dir() / "run.sh").string(), columns, rows);
  }

  // Waits for the shell's screen and modes, records them, then starts vlma1.
  bool Start() {
    if (!Pane().Started() || !Poll([&] { return std::filesystem::exists(Dir() / "ready") && Capture().find("before the magazine") != std::string::npos; })) {
      return false;
    }
    screenBefore_ = Capture("-e");
    cursorBefore_ = Query("#{cursor_x},#{cursor_y}");
    return Pane().Tmux("wait-for -S go") == 0;
  }

  // The process id of vlma1 itself (the shell before it records $$ and execs).
  pid_t Pid() {
    pid_t pid = 0;
    Poll([&] { return (pid = static_cast<pid_t>(std::atoi(ReadWhole(Dir() / "vlma1.pid").c_str()))) > 0; });
    return pid;
  }

  // Waits for vlma1 to end; its exit status as the shell saw it.
  std::optional<int> WaitForExit() {
    if (!Poll([&] { return std::filesystem::exists(Dir() / "done"); })) return std::nullopt;
    return std::atoi(ReadWhole(Dir() / "exit.code").c_str());
  }

  std::string ModesBefore() const { return ReadWhole(Dir() / "stty.before"); }
  std::string ModesAfter() const { return ReadWhole(Dir() / "stty.after"); }
  const std::string& ScreenBefore() const { return screenBefore_; }
  const std::string& CursorBefore() const { return cursorBefore_; }

 private:
  void WriteScript(const std::vector<std::string>& args, const Launch& launch) {
    std::string command = "env " + kTerminalRunEnvironment + " ";
    for (const std::string& variable : launch.environment) command += ShellQuote(variable) + " ";
    command += ShellQuote(launch.program);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    std::ofstream script(Dir() / "run.sh");
    script << "cd " << ShellQuote(Dir().string()) << " || exit 1\n"
           << "unset " << kUnsetReaderVariables << "\n"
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

  std::string screenBefore_;
  std::string cursorBefore_;
};

// The run left the pane as it found it: modes, cursor, and the screen with
// its styles, except that what the program printed on its way out (`printed`,
// plain lines) follows the old screen's last line.
inline void ExpectTerminalAsBefore(TerminalRun& run, const std::vector<std::string>& printed = {}) {
  // tmux reads what the program wrote in its own time, which may be after
  // the run script has already said it is done: wait until the cursor has
  // come to where that output leaves it (or the poll gives up, and the
  // comparisons below say what differs).
  const std::size_t cursorAt = static_cast<std::size_t>(std::stoi(run.CursorBefore().substr(run.CursorBefore().find(',') + 1)));
  const std::string cursorAfter = printed.empty() ? run.CursorBefore() : "0," + std::to_string(cursorAt + printed.size());
  Poll([&] { return run.Query("#{cursor_x},#{cursor_y}") == cursorAfter && run.Query("#{alternate_on}") == "0"; });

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
  EXPECT_EQ(run.Query("#{cursor_x},#{cursor_y}"), cursorAfter);
}

// A headless snapshot's text as the 25 rows a pane shows.
inline std::vector<std::u32string> SnapshotRows(const RunResult& headless, const std::string& name) {
  std::vector<std::u32string> rows = ScreenCells(headless.SnapText(name));
  EXPECT_EQ(rows.size(), 25u) << "no headless snapshot " << name;
  rows.resize(25);
  return rows;
}

// What a pane of 24 rows shows of 25: the rows from `first` (1 or 2), with
// the arrow pointing at the row left out at the end of the row beside it.
inline std::vector<std::u32string> TwentyFourOf(const std::vector<std::u32string>& rows, int first) {
  std::vector<std::u32string> shown(rows.begin() + (first - 1), rows.begin() + (first - 1) + 24);
  std::u32string& beside = shown[first == 1 ? 23 : 0];
  beside.resize(80, U' ');
  beside[79] = first == 1 ? U'\u2193' : U'\u2191';
  return shown;
}

}  // namespace vlma1::testing
