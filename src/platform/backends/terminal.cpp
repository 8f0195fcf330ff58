// The terminal backend. See terminal.h.
//
// Time: NowMs counts from the backend's creation on the steady clock. A delay
// or a key wait presents the screen, then sleeps in poll() on standard input
// and a wake-up pipe until its deadline, the end of an Esc pause, a frame that
// is due, or a key. Signal handlers only set flags and write to the pipe, so
// a signal that arrives just before poll() still wakes it.
//
// Signals: the end signals belong to the run-time (CatchEndSignals), which
// writes to this backend's pipe; the wait then ends the program. A stop and a
// continue are done here, in the wait and not in the handler, so that no
// frame is ever cut in two and nothing but write() runs in a handler: a stop
// puts the terminal back as it was found, then stops the process with
// SIGTSTP's default action; once continued, the backend reads the modes
// afresh (the user may have changed them at the shell: those are the ones
// the end puts back), takes raw mode and the alternate screen again and
// repaints everything. A SIGCONT after a stop the program could not see
// (SIGSTOP) takes the terminal again the same way, in case the shell reset
// it meanwhile. A stop is noticed at the next wait or key look, which a busy
// program reaches within a frame or two.
//
// Frames: a delay of a fade step (10 ms) or longer and every key wait show the
// screen at once, so each step of a fade is seen. Shorter delays and key
// looks in a loop are capped at one frame per kMinFrameGapMs (about 66 Hz).
// Pictures of graphics mode are paced the same way, and sent only when the
// frame changed: a picture drawn between two presents goes out once.
#include "platform/backends/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backends/terminal_graphics.h"
#include "platform/backends/terminal_keys.h"
#include "platform/backends/terminal_painter.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace vlma1 {

namespace {

constexpr std::uint32_t kFrameStepMs = 10;
constexpr std::uint64_t kMinFrameGapMs = 15;
// How long a terminal asked for its 25th row may take to answer.
constexpr std::uint64_t kRowAnswerWaitMs = 250;

// Faults and the like, whose default action dumps a core: the program cannot
// wait for its next look, so the handler itself puts the terminal back.
constexpr std::array kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Job control and the terminal's size, which the wait deals with.
constexpr std::array kWaitSignals = {SIGTSTP, SIGCONT, SIGWINCH};

// What the signal handlers reach. They run at any moment on any thread, so
// they touch only these lock-free objects and call only async-signal-safe
// functions.
std::atomic<int> stopAsked{0};
std::atomic<int> continued{0};
std::atomic<int> resized{0};
static_assert(std::atomic<int>::is_always_lock_free);
volatile std::sig_atomic_t modesSaved = 0;
volatile std::sig_atomic_t terminalHeld = 0;  // raw mode and the alternate screen are ours
int wakeWriteFd = -1;
termios savedModes{};
// The bytes a crash writes before the terminal's modes are restored. CAN
// first: it cancels an escape sequence a frame may have left half written.
std::array<char, 64> crashReset{};
std::size_t crashResetLength = 0;

void Wake() {
  const int savedErrno = errno;
  const char byte = 0;
  if (wakeWriteFd >= 0 && write(wakeWriteFd, &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = savedErrno;
}

void OnWaitSignal(int signal) {
  std::atomic<int>& flag = signal == SIGTSTP ? stopAsked : signal == SIGCONT ? continued : resized;
  flag.store(1);
  Wake();
}

// Puts the terminal back and removes the temporary screen files, then lets
// the signal do what it would have done
// (the handler was installed with SA_RESETHAND, so raising it again kills
// the process the default way, with a core where the user asked for one).
void OnCrash(int signal) {
  if (terminalHeld) {
    for (std::size_t done = 0; done < crashResetLength;) {
      const ssize_t wrote = write(STDOUT_FILENO, crashReset.data() + done, crashResetLength - done);
      if (wrote <= 0 && errno != EINTR) break;
      if (wrote > 0) done += static_cast<std::size_t>(wrote);
    }
    if (modesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  }
  RemoveCreatedFilesInCrash();
  raise(signal);
}

// Raw input: every key as it is typed, nothing echoed, no line editing and no
// flow control. Output processing stays as the user had it.
//
// Of the terminal's signal keys only the suspend key stays: Ctrl-C and
// Ctrl-\ are ordinary keys of the PC (bytes 3 and 28), as the magazine read
// them under DOS, but Ctrl+Z stops the program as it stops any program in a
// terminal, which matters more to the user than the byte 26 no menu of the
// magazine reads. It is the terminal's own suspend key that does it (the
// user's `stty susp` choice, or none), and the line discipline sends SIGTSTP,
// so a stop works the same whether it comes from the key or from kill.
// NOFLSH keeps the suspend key from discarding output: a frame cut short
// would leave a half-written escape sequence in front of the reset.
termios RawModes(termios modes) {
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= NOFLSH;
  modes.c_cc[VINTR] = _POSIX_VDISABLE;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// The bytes that undo what the backend does to the screen. The cursor shape
// is reset only if one was set: the terminal's own default then comes back.
// Kitty images are deleted first where they may have been shown.
std::string ResetSequence(bool shapeSet, bool kittyImages) {
  std::string reset = kittyImages ? "\x1b_Ga=d,d=A,q=2\x1b\\\x1b[0m" : "\x1b[0m";
  if (shapeSet) reset += "\x1b[0 q";
  reset += "\x1b[?25h\x1b[?1049l";
  return reset;
}

struct Geometry {
  TerminalSize size;
  TerminalPixels pixels;  // 0 where the terminal does not say
};

Geometry QueryGeometry() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return Geometry{};
  return Geometry{TerminalSize{size.ws_col, size.ws_row}, TerminalPixels{size.ws_xpixel, size.ws_ypixel}};
}

// Writes all of `bytes`, riding over interruptions. A terminal that has gone
// away takes nothing more; the exit path goes on without it.
void Send(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
    } else if (wrote < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, -1);
    } else if (wrote == 0 || errno != EINTR) {
      return;
    }
  }
}

// Whether a terminal of 24 rows is asked for a 25th (see AskForTheLastRow).
enum class RowRequest : std::uint8_t { Ask, Asked, Never };

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(ColourDepth depth, CursorShapes shapes, GraphicsProtocol protocol, RowRequest rowRequest)
      : start_(std::chrono::steady_clock::now()),
        shapes_(shapes),
        rowRequest_(rowRequest),
        painter_(depth, shapes),
        pictures_(protocol, depth) {}
  ~TerminalBackend() override { Close(); }

  std::uint64_t NowMs() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
  }

  void LookForKey() override {
    Open();
    OfferFrame(FrameTiming::Capped);
    Serve(NowMs(), Until::Deadline);
  }

  void WaitForKey() override {
    Open();
    OfferFrame(FrameTiming::Now);
    Serve(std::nullopt, Until::Key);
  }

  void Delay(std::uint32_t ms) override {
    Open();
    const std::uint64_t deadline = NowMs() + ms;
    OfferFrame(ms >= kFrameStepMs ? FrameTiming::Now : FrameTiming::Capped);
    Serve(deadline, Until::Deadline);
  }

  void Close() override;

 private:
  enum class FrameTiming { Now, Capped };
  enum class Until { Deadline, Key };

  void Open();
  void TakeTerminal();
  void AskForTheLastRow();
  void GiveTerminalBack();
  void StopHere();
  void InstallSignalHandlers();
  void RestoreSignalHandlers();
  void OfferFrame(FrameTiming timing);
  void Present(std::uint64_t now);
  void Resize();
  void Serve(std::optional<std::uint64_t> deadline, Until until);
  void TakeSignals();
  void ReadInput(int timeoutMs);
  void TypeKeys(const std::vector<PcKey>& keys);
  [[noreturn]] void TerminalLost();

  std::chrono::steady_clock::time_point start_;
  CursorShapes shapes_;
  RowRequest rowRequest_;
  TerminalPainter painter_;
  TerminalGraphicsPainter pictures_;
  TerminalKeyDecoder decoder_;
  bool open_ = false;
  int wakeReadFd_ = -1;
  std::array<struct sigaction, kCrashSignals.size() + kWaitSignals.size()> previousActions_{};

  std::uint64_t lastInputMs_ = 0;
  bool framePending_ = false;
  std::uint64_t frameDue_ = 0;
  std::uint64_t lastFrameMs_ = 0;
};

void TerminalBackend::Open() {
  if (open_) return;
  open_ = true;
  std::cout.flush();
  std::fflush(stdout);

  // The crash path's reset assumes a cursor shape may have been set: after a
  // crash the terminal's default shape is the best there is.
  const std::string reset = "\x18" + ResetSequence(shapes_ == CursorShapes::Decscusr, pictures_.Protocol() == GraphicsProtocol::Kitty);
  crashResetLength = std::min(reset.size(), crashReset.size());
  std::memcpy(crashReset.data(), reset.data(), crashResetLength);

  int wakeFds[2];
  if (pipe2(wakeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeReadFd_ = wakeFds[0];
    wakeWriteFd = wakeFds[1];
    WakeOnEndSignal(wakeWriteFd);
  }

  // The handlers go in before the modes change, so that no moment of raw
  // mode is left without a way back.
  modesSaved = tcgetattr(STDIN_FILENO, &savedModes) == 0 ? 1 : 0;
  InstallSignalHandlers();
  TakeTerminal();
  AskForTheLastRow();
  lastFrameMs_ = 0;
  framePending_ = false;
}

// Raw mode first: in the background (a continue by `bg`) it stops the
// process with SIGTTOU before anything is drawn over the shell.
void TerminalBackend::TakeTerminal() {
  if (modesSaved) {
    const termios raw = RawModes(savedModes);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  terminalHeld = 1;
  Send("\x1b[?1049h");
  painter_.Invalidate();
  pictures_.Invalidate();
  Resize();
  resized = 0;
}

// A terminal one row short of the PC's screen is asked once, when the program
// first takes it, for the row it lacks: xterm's window operation CSI 8;25;W t
// (W its width, which stays), which xterm (where its allowWindowOps resource
// permits), VTE, kitty, foot and WezTerm carry out. tmux and screen do not
// pass it on, so inside them it is not sent. The answer is a SIGWINCH; the
// wait for it reads no input and ends at the signal, at any other signal (the
// wait that follows deals with it) or after kRowAnswerWaitMs. Whatever size
// the terminal has then, the next wait takes it from the signal, and one that
// stays at 24 rows shows 24 of the 25.
void TerminalBackend::AskForTheLastRow() {
  if (rowRequest_ != RowRequest::Ask) return;
  rowRequest_ = RowRequest::Asked;
  const TerminalSize size = QueryGeometry().size;
  if (size.rows != kSmallestTerminal.rows || size.columns < kSmallestTerminal.columns) return;
  Send("\x1b[8;" + std::to_string(kTextRows) + ";" + std::to_string(size.columns) + "t");
  if (wakeReadFd_ < 0) return;

  const std::uint64_t deadline = NowMs() + kRowAnswerWaitMs;
  for (std::uint64_t now = NowMs(); resized.load() == 0 && now < deadline; now = NowMs()) {
    pollfd wake{wakeReadFd_, POLLIN, 0};
    if (poll(&wake, 1, static_cast<int>(deadline - now)) > 0) {
      std::array<char, 64> drain;
      while (read(wakeReadFd_, drain.data(), drain.size()) > 0) {
      }
      if (resized.load() == 0) return;
    }
  }
}

void TerminalBackend::GiveTerminalBack() {
  if (!terminalHeld) return;
  Send(ResetSequence(painter_.CursorShapeSent(), pictures_.Showing() && pictures_.Protocol() == GraphicsProtocol::Kitty));
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedModes);
  terminalHeld = 0;
}

// The stop SIGTSTP asked for, with the terminal as it was found; returns once
// the process is continued. Without the handler in the way, raising the
// signal again stops the process as if no handler had ever been there (or
// does nothing in an orphaned process group, as it would have then).
void TerminalBackend::StopHere() {
  GiveTerminalBack();
  struct sigaction stop{};
  sigemptyset(&stop.sa_mask);
  stop.sa_handler = SIG_DFL;
  struct sigaction ours{};
  sigaction(SIGTSTP, &stop, &ours);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  if (modesSaved) modesSaved = tcgetattr(STDIN_FILENO, &savedModes) == 0 ? 1 : 0;
}

void TerminalBackend::Close() {
  if (!open_) return;
  open_ = false;
  GiveTerminalBack();
  modesSaved = 0;
  RestoreSignalHandlers();

  WakeOnEndSignal(-1);
  if (wakeReadFd_ >= 0) close(wakeReadFd_);
  if (wakeWriteFd >= 0) close(wakeWriteFd);
  wakeReadFd_ = wakeWriteFd = -1;
  // A later wait opens the terminal afresh. (The picture went with the
  // alternate screen; Leave only forgets it, its bytes are not needed.)
  painter_.Invalidate();
  pictures_.Leave();
}

// Signals ignored when the program started (nohup, a background job) stay
// ignored.
void TerminalBackend::InstallSignalHandlers() {
  stopAsked = 0;
  continued = 0;
  std::size_t slot = 0;
  auto install = [&](int signal, void (*handler)(int), int flags) {
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    action.sa_handler = handler;
    struct sigaction& previous = previousActions_[slot++];
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  };
  for (int signal : kCrashSignals) install(signal, OnCrash, SA_RESETHAND | SA_NODEFER);
  // SA_RESTART keeps a signal from failing a mode change or a write; poll()
  // is interrupted all the same, and the wake-up byte covers the rest.
  for (int signal : kWaitSignals) install(signal, OnWaitSignal, SA_RESTART);
}

void TerminalBackend::RestoreSignalHandlers() {
  std::size_t slot = 0;
  for (int signal : kCrashSignals) sigaction(signal, &previousActions_[slot++], nullptr);
  for (int signal : kWaitSignals) sigaction(signal, &previousActions_[slot++], nullptr);
}

// Keeps the earliest due time when frames are offered several times.
void TerminalBackend::OfferFrame(FrameTiming timing) {
  const std::uint64_t due = timing == FrameTiming::Now ? 0 : lastFrameMs_ + kMinFrameGapMs;
  if (!framePending_ || due < frameDue_) frameDue_ = due;
  framePending_ = true;
}

void TerminalBackend::Present(std::uint64_t now) {
  framePending_ = false;
  const std::string frame = PaintTerminal(painter_, pictures_, Video, Graphics);
  if (frame.empty()) return;
  Send(frame);
  lastFrameMs_ = now;
}

void TerminalBackend::Serve(std::optional<std::uint64_t> deadline, Until until) {
  for (;;) {
    TakeSignals();
    const std::uint64_t now = NowMs();
    if (framePending_ && now >= frameDue_) Present(now);
    if (until == Until::Key && !Keyboard.bytes.empty()) return;

    // Sleep until the first thing that has a time of its own, or input.
    int timeout = -1;
    auto wakeAt = [&](std::uint64_t at) {
      const int wait = at <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(at - now, INT_MAX));
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    };
    if (deadline) wakeAt(*deadline);
    if (framePending_) wakeAt(frameDue_);
    if (decoder_.Pending()) wakeAt(lastInputMs_ + TerminalKeyDecoder::kEscapePauseMs);
    ReadInput(timeout);

    if (until == Until::Key && !Keyboard.bytes.empty()) return;
    if (deadline && NowMs() >= *deadline) {
      TakeSignals();
      return;
    }
  }
}

void TerminalBackend::TakeSignals() {
  EndIfSignalled();
  if (stopAsked.exchange(0) != 0) {
    StopHere();
    continued = 1;
    // A signal sent while the process stood still ends it before the
    // terminal is taken again.
    EndIfSignalled();
  }
  if (continued.exchange(0) != 0) {
    TakeTerminal();
    OfferFrame(FrameTiming::Now);
  }
  if (resized.exchange(0) != 0) {
    Resize();
    OfferFrame(FrameTiming::Now);
  }
}

void TerminalBackend::Resize() {
  const Geometry geometry = QueryGeometry();
  painter_.Resize(geometry.size);
  pictures_.Resize(geometry.size, geometry.pixels);
}

void TerminalBackend::ReadInput(int timeoutMs) {
  std::array<pollfd, 2> watched = {pollfd{STDIN_FILENO, POLLIN, 0}, pollfd{wakeReadFd_, POLLIN, 0}};
  const int ready = poll(watched.data(), wakeReadFd_ >= 0 ? 2 : 1, timeoutMs);
  std::vector<PcKey> keys;
  if (ready > 0) {
    if (watched[1].revents != 0) {
      std::array<char, 64> drain;
      while (read(wakeReadFd_, drain.data(), drain.size()) > 0) {
      }
    }
    if ((watched[0].revents & POLLIN) != 0) {
      std::array<char, 512> bytes;
      const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
      if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) TerminalLost();
      if (got > 0) {
        lastInputMs_ = NowMs();
        decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(got)), keys);
      }
    } else if ((watched[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      TerminalLost();
    }
  }
  decoder_.Settle(NowMs() - lastInputMs_, keys);
  TypeKeys(keys);
}

void TerminalBackend::TypeKeys(const std::vector<PcKey>& keys) {
  for (const PcKey& key : keys) {
    if (key.kind == KeyKind::Extended) {
      Keyboard.TypeExtended(key.code);
    } else {
      Keyboard.Type(key.code);
    }
  }
}

// The terminal closed under the program (its window went away without a
// hang-up signal reaching us): end as a hang-up would.
void TerminalBackend::TerminalLost() { EndProgram(EndKind::Interrupted, 128 + SIGHUP); }

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(std::string& problem) {
  problem.clear();
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return nullptr;
  const char* setting = std::getenv("VLMA1_TERM_GRAPHICS");
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) environment.emplace_back(*entry);
  const std::optional<GraphicsProtocol> protocol = ChooseGraphicsProtocol(setting == nullptr ? "" : setting, environment);
  if (!protocol) {
    problem = "VLMA1_TERM_GRAPHICS=" + std::string(setting) + " is not one of " + std::string(kGraphicsSettings);
    return nullptr;
  }
  const char* colorterm = std::getenv("COLORTERM");
  const char* term = std::getenv("TERM");
  // The Linux console has no DECSCUSR; its cursor keeps its own shape.
  const bool linuxConsole = term != nullptr && std::string_view(term).starts_with("linux");
  return std::make_unique<TerminalBackend>(ColourDepthFor(colorterm == nullptr ? "" : colorterm),
                                           linuxConsole ? CursorShapes::Fixed : CursorShapes::Decscusr, *protocol,
                                           InsideMultiplexer(environment) ? RowRequest::Never : RowRequest::Ask);
}

}  // namespace vlma1
