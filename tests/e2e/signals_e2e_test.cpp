// Job control and end signals in whole runs of the real program.
//
// - In a terminal (a tmux pane, see e2e/terminal_run.h): Ctrl+Z typed at an
//   interactive bash's job stops the reader with the shell's screen, modes
//   and cursor back and the shell usable; `fg` brings the reader back
//   repainted whole, in raw mode, and it runs on to its normal end.
// - Every signal whose default action ends the process ends the run with
//   exit code 128 + N through the exit path: in the terminal with the pane as
//   it was found, the music's file finished and no screen file left; headless
//   and in a window (on an Xvfb of the test's own) with no screen file left
//   either, also when the screen file went to a private folder because the
//   reader was started outside the issue's folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "e2e/terminal_run.h"
#include "e2e/virtual_display.h"
#include "require_all.h"
#include "test_module.h"

namespace vlma1::testing {
namespace {

struct EndSignal {
  int number;
  const char* name;
};

// The signals that once left the terminal raw and the screen file behind.
constexpr EndSignal kOnceForgotten[] = {
    {SIGPIPE, "PIPE"},     {SIGUSR1, "USR1"}, {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"},
    {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGXCPU, "XCPU"}, {SIGXFSZ, "XFSZ"},
};
// The ones that always ended the run in a terminal (terminal_e2e_test.cpp
// checks the pane after them).
constexpr EndSignal kAlwaysCaught[] = {{SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"}};

// ---------------------------------------------------------------------------
// Stop and continue

// An interactive bash with job control in a pane, started in the run folder:
// the shell a user stops the reader from and brings it back in.
class JobControlShell : public PaneRun {
 public:
  JobControlShell() {
    StartPane("cd " + ShellQuote(Dir().string()) + " && unset " + kUnsetReaderVariables +
                  " && exec env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i",
              80, 25);
  }

  // Waits for the shell's first prompt, alone on the pane.
  bool WaitForPrompt() { return Pane().Started() && Poll([&] { return Capture().find_first_not_of("$ \n") == std::string::npos && Capture().find('$') != std::string::npos; }); }

  // Types `command` at the prompt and waits until the shell has run it.
  bool Run(const std::string& command) {
    const std::string marker = "ran." + std::to_string(++commands_);
    TypeLine(command + "; : > " + marker);
    return Poll([&] { return std::filesystem::exists(Dir() / marker); });
  }

  std::string File(const std::string& name) const { return ReadWhole(Dir() / name); }

 private:
  int commands_ = 0;
};

TEST(SignalsE2e, CtrlZGivesTheShellItsTerminalBackAndFgBringsBackAWorkingMagazine) {
  RunResult headless = RunVlma1({}, "snap:sound down snap:down enter enter snap:interface esc enter");
  ASSERT_EQ(headless.exitCode, 1);

  JobControlShell shell;
  ASSERT_TRUE(shell.WaitForPrompt()) << shell.Diagnosis();
  ASSERT_TRUE(shell.Run("stty -a > stty.before")) << shell.Diagnosis();
  shell.TypeLine("env " + kTerminalRunEnvironment + " " + ShellQuote(VLMA1_BINARY));
  ASSERT_TRUE(shell.WaitForMenu(1)) << shell.Diagnosis();
  ASSERT_TRUE(shell.WaitForScreen(SnapshotRows(headless, "sound")));

  // Stopped: the shell's screen with the line that started the job, the
  // cursor, the shell's modes, and a job the shell knows as stopped.
  shell.SendKeys("C-z");
  ASSERT_TRUE(Poll([&] { return shell.Query("#{alternate_on}") == "0" && shell.Capture().find("Stopped") != std::string::npos; }))
      << shell.Diagnosis();
  EXPECT_EQ(shell.Query("#{cursor_flag}"), "1") << "the cursor is shown";
  EXPECT_NE(shell.Capture().find("$ env VLMA1_VIDEO=terminal"), std::string::npos) << shell.Diagnosis();
  ASSERT_TRUE(shell.Run("stty -a > stty.stopped; jobs > jobs.txt")) << shell.Diagnosis();
  EXPECT_FALSE(shell.File("stty.before").empty());
  EXPECT_EQ(shell.File("stty.stopped"), shell.File("stty.before"));
  EXPECT_NE(shell.File("jobs.txt").find("Stopped"), std::string::npos) << shell.File("jobs.txt");

  // Continued: the whole screen again (tmux hands out a blank alternate
  // screen), then keys one at a time without echo, through to the end.
  shell.TypeLine("fg");
  ASSERT_TRUE(shell.WaitForAlternateScreen()) << shell.Diagnosis();
  EXPECT_TRUE(shell.WaitForScreen(SnapshotRows(headless, "sound")));
  shell.SendKeys("Down");
  EXPECT_TRUE(shell.WaitForScreen(SnapshotRows(headless, "down")));
  shell.SendKeys("Enter");
  ASSERT_TRUE(shell.WaitForPiecePrompt(1)) << shell.Diagnosis();
  shell.SendKeys("Enter");
  ASSERT_TRUE(shell.WaitForMenu(2)) << shell.Diagnosis();
  EXPECT_TRUE(shell.WaitForScreen(SnapshotRows(headless, "interface")));
  shell.SendKeys("Escape");
  ASSERT_TRUE(shell.WaitForPiecePrompt(2)) << shell.Diagnosis();
  shell.SendKeys("Enter");
  ASSERT_TRUE(shell.WaitForTraceLines(" exit ", 1)) << shell.Diagnosis();
  ASSERT_TRUE(shell.Run("echo $? > exit.code; stty -a > stty.after")) << shell.Diagnosis();
  EXPECT_EQ(shell.File("exit.code"), "1\n");
  EXPECT_EQ(shell.KeysRead(), "0 80 13 13 27 13 ");
  EXPECT_EQ(shell.File("stty.after"), shell.File("stty.before"));
  EXPECT_EQ(shell.Query("#{alternate_on}"), "0");
  EXPECT_EQ(shell.Query("#{cursor_flag}"), "1");
  EXPECT_FALSE(std::filesystem::exists(shell.Dir() / "1.tmp"));
}

// ---------------------------------------------------------------------------
// End signals in the terminal

// The music's WAV file is finished (its sizes written) only when the music
// stops; a process that just dies leaves the sizes at zero.
::testing::AssertionResult WavFinished(const std::filesystem::path& path) {
  const std::string wav = ReadWhole(path);
  if (wav.size() <= 44) return ::testing::AssertionFailure() << "the WAV file holds " << wav.size() << " bytes";
  auto word = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(wav[at + i])) << (8 * i);
    return value;
  };
  if (word(40) != wav.size() - 44 || word(4) != wav.size() - 8) {
    return ::testing::AssertionFailure() << "sizes " << word(4) << " and " << word(40) << " in a file of " << wav.size() << " bytes";
  }
  return ::testing::AssertionSuccess();
}

void WriteTestModule(const std::filesystem::path& dir) {
  const std::vector<std::uint8_t> module = MakeTestModule();
  std::ofstream(dir / "VLMA1MUS.DAT", std::ios::binary).write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
}

TEST(SignalsE2e, InTheTerminalEachEndSignalRestoresItStopsTheMusicAndRemovesTheScreenFile) {
  for (const EndSignal& c : kOnceForgotten) {
    SCOPED_TRACE(c.name);
    TerminalRun run({}, 80, 25, WriteTestModule, Launch{VLMA1_BINARY, {"VLMA1_AUDIO=wav:music.wav"}});
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    // Enter starts the music on the first device; the opening piece then waits.
    ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
    run.SendKeys("Enter");
    ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
    ASSERT_TRUE(run.WaitForTraceLines(" music start ", 1)) << run.Diagnosis();
    ASSERT_TRUE(std::filesystem::exists(run.Dir() / "1.tmp"));

    const pid_t pid = run.Pid();
    ASSERT_GT(pid, 0) << "a pid of 0 would signal this test's own process group";
    ASSERT_EQ(kill(pid, c.number), 0);
    EXPECT_EQ(run.WaitForExit(), 128 + c.number);
    ExpectTerminalAsBefore(run);
    EXPECT_FALSE(std::filesystem::exists(run.Dir() / "1.tmp"));
    EXPECT_TRUE(WavFinished(run.Dir() / "music.wav"));
    EXPECT_NE(run.Trace().find(" exit " + std::to_string(128 + c.number) + "\n"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// End signals headless and in a window

// `signal` as a program started from a terminal has it: at its default
// action and not blocked, whatever the test runner inherited.
void DefaultSignal(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Starts `argv` in `dir` with `environment` on top of the test's own (the
// reader's variables unset), standard output and error in files there, and
// `signal` at its default action.
pid_t Spawn(const std::filesystem::path& dir, const std::vector<std::string>& argv, const Environment& environment, int signal) {
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(dir.c_str()) != 0) _exit(200);
  const int in = open("/dev/null", O_RDONLY);
  const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(in, 0);
  dup2(out, 1);
  dup2(err, 2);
  for (const char* name : {"VLMA1_VIDEO", "VLMA1_KEYS", "VLMA1_SNAP_DIR", "VLMA1_TERM_GRAPHICS", "VLMA1_TRACE", "VLMA1_AUDIO", "VLMA1_ISSUE"}) unsetenv(name);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  DefaultSignal(signal);
  std::vector<std::string> copies = argv;
  std::vector<char*> args;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(201);
}

// The child's exit status as a shell reports it, once it has ended; nothing
// if it has not ended within the polls (it is then killed).
std::optional<int> WaitForChild(pid_t child) {
  std::optional<int> status;
  Poll([&] {
    int raw = 0;
    if (waitpid(child, &raw, WNOHANG) != child) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
  });
  if (!status) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return status;
}

// Whether process `pid` runs vlma1 yet (until its exec it is this test's
// fork, with this process's handlers).
bool IsTheReader(pid_t pid) {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return !error && std::filesystem::equivalent(exe, VLMA1_BINARY, error);
}

// Whether process `pid` has a handler for `signal` (/proc's SigCgt mask).
bool Catches(pid_t pid, int signal) {
  std::istringstream status(ReadWhole("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  }
  return false;
}

// Reads the FIFO to its end once a writer has come and gone; stops early if
// the child ends without ever opening it.
std::string ReadFifo(int fd, pid_t child) {
  std::string text;
  bool writerCame = false;
  Poll([&] {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 0) <= 0) return !writerCame && kill(child, 0) != 0;
    writerCame = true;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
    return got == 0;
  });
  return text;
}

// A headless run in `dir` whose trace goes to a FIFO there, sent `signal`
// once it catches it; its exit code and its trace. The FIFO is opened only
// after the signal, so the run cannot pass the trace's open before it.
struct SignalledRun {
  std::optional<int> exitCode;
  std::string trace;
};
SignalledRun SignalHeadlessRun(const std::filesystem::path& dir, Environment environment, int signal) {
  SignalledRun run;
  if (mkfifo((dir / "trace.fifo").c_str(), 0600) != 0) {
    ADD_FAILURE() << "cannot make the trace FIFO";
    return run;
  }
  environment.insert(environment.end(), {{"VLMA1_VIDEO", "headless"}, {"VLMA1_KEYS", "enter"}, {"VLMA1_TRACE", "trace.fifo"}});
  const pid_t child = Spawn(dir, {VLMA1_BINARY}, environment, signal);
  if (child <= 0) {
    ADD_FAILURE() << "cannot start the reader";
    return run;
  }
  EXPECT_TRUE(Poll([&] { return IsTheReader(child) && Catches(child, signal); }));
  EXPECT_EQ(kill(child, signal), 0);
  const int fifo = open((dir / "trace.fifo").c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_GE(fifo, 0);
  if (fifo >= 0) {
    run.trace = ReadFifo(fifo, child);
    close(fifo);
  }
  run.exitCode = WaitForChild(child);
  return run;
}

TEST(SignalsE2e, HeadlessAnEndSignalEndsTheRunAtItsNextWaitWith128PlusNAndRemovesTheScreenFile) {
  // The trace is a FIFO: the reader catches its end signals before it opens
  // the trace, and the open waits for this test to read. The signal comes
  // while it waits, so it lands before the run's first wait (the DOS screen
  // is saved to 1.tmp before it), whatever the machine's speed.
  std::vector<EndSignal> signals(std::begin(kOnceForgotten), std::end(kOnceForgotten));
  signals.insert(signals.end(), std::begin(kAlwaysCaught), std::end(kAlwaysCaught));
  for (const EndSignal& c : signals) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = MakeRunDir();
    const std::shared_ptr<void> cleanup(nullptr, [&](void*) { std::filesystem::remove_all(dir); });
    const SignalledRun run = SignalHeadlessRun(dir, {}, c.number);
    const std::string& trace = run.trace;

    EXPECT_EQ(run.exitCode, 128 + c.number);
    EXPECT_NE(trace.find(" create 1.tmp\n"), std::string::npos) << trace;
    EXPECT_EQ(trace.find(" key "), std::string::npos) << trace;
    EXPECT_NE(trace.find(" exit " + std::to_string(128 + c.number) + "\n"), std::string::npos) << trace;
    EXPECT_FALSE(std::filesystem::exists(dir / "1.tmp"));
  }
}

// The trace line's text after `event` (up to the line's end), or nothing.
std::optional<std::string> TracedAfter(const std::string& trace, const std::string& event) {
  const std::size_t at = trace.find(event);
  if (at == std::string::npos) return std::nullopt;
  const std::size_t from = at + event.size();
  return trace.substr(from, trace.find('\n', from) - from);
}

TEST(SignalsE2e, HeadlessFromAnotherFolderAnEndSignalRemovesThePrivateFolderOfTheScreenFile) {
  // As above, but started from a folder without the issue, which VLMA1_ISSUE
  // names: the screen file goes to a private folder under TMPDIR, and the
  // exit path removes that folder with it.
  for (const EndSignal& c : {EndSignal{SIGTERM, "TERM"}, EndSignal{SIGHUP, "HUP"}, EndSignal{SIGUSR1, "USR1"}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = MakeRunDir();
    const std::shared_ptr<void> cleanup(nullptr, [&](void*) { std::filesystem::remove_all(dir); });
    for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove(entry.path());
    const std::filesystem::path tmpdir = dir / "tmp";
    std::filesystem::create_directory(tmpdir);
    const std::filesystem::path issue = std::filesystem::path(VLMA1_BINARY).parent_path() / "issue";
    const SignalledRun run = SignalHeadlessRun(dir, {{"VLMA1_ISSUE", issue.string()}, {"TMPDIR", tmpdir.string()}}, c.number);
    const std::string& trace = run.trace;

    EXPECT_EQ(run.exitCode, 128 + c.number);
    EXPECT_NE(trace.find(" create 1.tmp\n"), std::string::npos) << trace;
    const std::optional<std::string> made = TracedAfter(trace, " mkdir ");
    ASSERT_TRUE(made.has_value()) << trace;
    EXPECT_EQ(std::filesystem::path(*made).parent_path(), tmpdir);
    EXPECT_EQ(TracedAfter(trace, " rmdir "), made) << trace;
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir));
    EXPECT_FALSE(std::filesystem::exists(dir / "1.tmp"));
  }
}


TEST(SignalsE2e, InAWindowAnEndSignalEndsTheRunWith128PlusNAndRemovesTheScreenFile) {
  if (!FindProgram("Xvfb")) VLMA1_SKIP_OR_FAIL_MISSING("Xvfb is not installed");
  const VirtualDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
  for (const EndSignal& c : {EndSignal{SIGTERM, "TERM"}, EndSignal{SIGUSR1, "USR1"}}) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path dir = MakeRunDir();
    const std::shared_ptr<void> cleanup(nullptr, [&](void*) { std::filesystem::remove_all(dir); });
    const pid_t child = Spawn(dir, {VLMA1_BINARY},
                              {{"DISPLAY", display.Name()}, {"VLMA1_VIDEO", "window"}, {"VLMA1_AUDIO", "none"}, {"VLMA1_TRACE", "trace.txt"}}, c.number);
    ASSERT_GT(child, 0);
    if (!Poll([&] { return ReadWhole(dir / "trace.txt").find(" fade in delay=10 ") != std::string::npos; })) {
      kill(child, SIGKILL);
      WaitForChild(child);
      FAIL() << "the window run did not reach its menu:\n" << ReadWhole(dir / "stderr.txt") << ReadWhole(dir / "trace.txt");
    }
    ASSERT_TRUE(std::filesystem::exists(dir / "1.tmp"));
    ASSERT_EQ(kill(child, c.number), 0);
    EXPECT_EQ(WaitForChild(child), 128 + c.number) << ReadWhole(dir / "stderr.txt");
    EXPECT_NE(ReadWhole(dir / "trace.txt").find(" exit " + std::to_string(128 + c.number) + "\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "1.tmp"));
  }
}

}  // namespace
}  // namespace vlma1::testing
