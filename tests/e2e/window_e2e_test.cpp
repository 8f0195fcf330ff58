// Whole runs of the real program in its SDL2 window, on a virtual X server
// (Xvfb) that each test starts and stops: the window shows the same pixels as
// a headless snapshot of the same moment, stretched to 4:3 and letterboxed;
// Ctrl+F5 writes the unscaled frame without overwriting anything; real keys
// become the PC's key bytes; closing the window or a signal ends the run; a
// run that only prints its usage text opens no window. The picture viewer
// (vlma1-inspect view) shows a picture in graphics modes filling the 4:3
// area, and Enter ends it. Alt+Enter shows the whole picture on the whole
// screen and back, with a window manager (openbox) and without one.
//
// The backend is also driven call by call in this process, for what a whole
// run cannot show: each graphics change (pixels, palette) reaching the
// window, the text screen after CloseGraph, how many frames a fade hands the
// window (WindowFrames), and a signal that comes at the worst moment for
// SDL's wait for events.
//
// Keys are typed with xdotool and the window is read with xwd. Closing is
// done as a window manager does it, by sending WM_DELETE_WINDOW; Xlib is
// loaded at run time for that, so the tests need no X11 link. Every wait
// looks again and again for the event it needs (e2e/poll.h): the program runs
// in real time here, so a slow machine only makes the waits take more looks.
// Tests are skipped where Xvfb is missing, and fail then under VLMA1_REQUIRE_ALL=1
// (require_all.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "e2e/poll.h"
#include "e2e/run_vlma1.h"
#include "e2e/run_watch.h"
#include "e2e/virtual_display.h"
#include "platform/backends/window.h"
#include "platform/platform.h"
#include "platform/png_writer.h"
#include "program_state.h"
#include "require_all.h"
#include "test_gif.h"

// Xlib last: it defines macros such as None and Status.
#include <X11/Xlib.h>

// ---------------------------------------------------------------------------
// A signal at the worst moment
//
// SDL waits for X events in poll() on its connection, for POLLIN | POLLPRI
// and with no time limit when nothing is due. This binary's own poll() stands
// in front of the C library's (SDL's calls resolve to the executable's
// definition first) and passes every call through; armed with a signal, it
// raises it just before the next such wait begins: after SDL's event pump has
// looked for signals and before the wait, the moment a loaded machine hits
// by chance when it preempts the program there.
namespace {
std::atomic<int> signalBeforeXWait{0};
}  // namespace

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout) {
  using PollFunction = int (*)(struct pollfd*, nfds_t, int);
  static const auto realPoll = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "poll"));
  if (count == 1 && timeout < 0 && fds[0].events == (POLLIN | POLLPRI)) {
    if (const int signal = signalBeforeXWait.exchange(0); signal != 0) raise(signal);
  }
  return realPoll(fds, count, timeout);
}

namespace vlma1::testing {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// SIGINT and SIGTERM as a shell started the program from a terminal: not
// ignored, not blocked. A test run in the background of a shell without job
// control inherits SIGINT ignored, and the program rightly keeps signals
// that were ignored when it started ignored.
void DefaultEndSignals() {
  sigset_t endSignals;
  sigemptyset(&endSignals);
  for (int signal : {SIGINT, SIGTERM}) {
    std::signal(signal, SIG_DFL);
    sigaddset(&endSignals, signal);
  }
  sigprocmask(SIG_UNBLOCK, &endSignals, nullptr);
}

[[noreturn]] void ExecOrDie(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  std::vector<std::string> copies = argv;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// ---------------------------------------------------------------------------
// Images

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3

  std::array<std::uint8_t, 3> At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// A complete PNG file as RGB, or nothing while the file is missing or still
// being written.
std::optional<Image> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return image;
}

std::uint32_t BigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

int MaskShift(std::uint32_t mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

// An xwd dump of a true-colour window: a header of big-endian 32-bit fields
// (its own size first), the window name, the colour map entries (12 bytes
// each), then the rows of 32-bit pixels in the byte order the header gives.
std::optional<Image> ParseXwd(const std::string& dump) {
  constexpr std::size_t kFields = 25;
  if (dump.size() < kFields * 4) return std::nullopt;
  std::array<std::uint32_t, kFields> field{};
  for (std::size_t i = 0; i < kFields; ++i) field[i] = BigEndian32(dump, i * 4);
  const std::uint32_t headerSize = field[0], format = field[2], width = field[4], height = field[5];
  const std::uint32_t byteOrder = field[7], bitsPerPixel = field[11], bytesPerLine = field[12];
  const std::uint32_t redMask = field[14], greenMask = field[15], blueMask = field[16], colours = field[19];
  constexpr std::uint32_t kZPixmap = 2;
  if (format != kZPixmap || bitsPerPixel != 32 || width == 0 || bytesPerLine < width * 4) return std::nullopt;
  const std::size_t pixels = headerSize + static_cast<std::size_t>(colours) * 12;
  if (dump.size() < pixels + static_cast<std::size_t>(bytesPerLine) * height) return std::nullopt;

  Image image{static_cast<int>(width), static_cast<int>(height), {}};
  image.rgb.reserve(static_cast<std::size_t>(width) * height * 3);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::size_t at = pixels + static_cast<std::size_t>(y) * bytesPerLine + x * 4;
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(dump[at + i]);
        value |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (3 - i));
      }
      for (std::uint32_t mask : {redMask, greenMask, blueMask}) image.rgb.push_back(static_cast<std::uint8_t>((value & mask) >> MaskShift(mask)));
    }
  }
  return image;
}

// Key bytes as text, so that a mismatch shows them all.
std::string Joined(const std::vector<int>& bytes) {
  std::string text;
  for (int byte : bytes) text += std::to_string(byte) + " ";
  return text;
}

std::string Describe(const std::array<std::uint8_t, 3>& c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// Whether a window picture shows `frame` at 4:3: the largest 4:3 area centred
// in the window (the other side rounded down) holds the frame, each frame
// pixel seen at the window pixel nearest the centre of its stretched image,
// and everything outside the area is black. Returns what differs first, or
// nothing. The window sizes the tests use give whole-pixel areas.
// The frame pixels a window pixel may show along one axis: the one under its
// centre, and its neighbour as well when the centre falls within 1/32 of a
// pixel of their border, where a renderer's rounding may pick either.
std::vector<int> SampledPixels(int windowPixel, int areaSize, int frameSize) {
  const long long twice = static_cast<long long>(2 * windowPixel + 1) * frameSize;  // the centre, times 2 x areaSize
  const int pixel = static_cast<int>(twice / (2 * areaSize));
  const long long within = twice % (2 * areaSize);
  std::vector<int> pixels = {pixel};
  if (within * 32 < 2 * areaSize && pixel > 0) pixels.push_back(pixel - 1);
  if ((2 * areaSize - within) * 32 < 2 * areaSize && pixel + 1 < frameSize) pixels.push_back(pixel + 1);
  return pixels;
}

// Why a window does not show `frame` at 4:3 with nearest-pixel scaling and
// black bars, or nothing when it does. Every window pixel is checked against
// the frame pixel under its centre: that holds whether the frame is enlarged
// (each frame pixel then lies under some window pixel's centre, so all of it
// is seen) or reduced (1024x768 in a smaller window).
std::optional<std::string> WindowDifference(const Image& window, const Image& frame) {
  int areaWidth = window.width;
  int areaHeight = window.height;
  if (window.width * 3 > window.height * 4) {
    areaWidth = window.height * 4 / 3;
  } else {
    areaHeight = window.width * 3 / 4;
  }
  const int left = (window.width - areaWidth) / 2;
  const int top = (window.height - areaHeight) / 2;

  for (int y = 0; y < window.height; ++y) {
    const bool rowInside = y >= top && y < top + areaHeight;
    const std::vector<int> rows = rowInside ? SampledPixels(y - top, areaHeight, frame.height) : std::vector<int>{};
    for (int x = 0; x < window.width; ++x) {
      const bool inside = rowInside && x >= left && x < left + areaWidth;
      if (!inside) {
        if (window.At(x, y) != std::array<std::uint8_t, 3>{0, 0, 0}) {
          return "window pixel " + std::to_string(x) + "," + std::to_string(y) + " outside the picture is " + Describe(window.At(x, y));
        }
        continue;
      }
      const std::vector<int> columns = SampledPixels(x - left, areaWidth, frame.width);
      bool shown = false;
      for (const int sy : rows) {
        for (const int sx : columns) shown = shown || window.At(x, y) == frame.At(sx, sy);
      }
      if (!shown) {
        return "window pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + Describe(window.At(x, y)) + " but frame pixel " +
               std::to_string(columns[0]) + "," + std::to_string(rows[0]) + " under it is " + Describe(frame.At(columns[0], rows[0]));
      }
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The X server and the tools that work on it

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a command on `display` and gathers its standard output.
CommandResult RunOn(const std::string& display, const std::vector<std::string>& argv) {
  int outFds[2];
  int errFds[2];
  if (pipe(outFds) != 0) return {};
  if (pipe(errFds) != 0) {
    close(outFds[0]);
    close(outFds[1]);
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(outFds[0]);
    close(errFds[0]);
    dup2(outFds[1], 1);
    dup2(errFds[1], 2);
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, 0);
    setenv("DISPLAY", display.c_str(), 1);
    ExecOrDie(argv);
  }
  close(outFds[1]);
  close(errFds[1]);
  CommandResult result;
  char buffer[65536];
  for (ssize_t got; (got = read(outFds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(got));
  // The tools' complaints are a line or two, well inside a pipe's buffer.
  for (ssize_t got; (got = read(errFds[0], buffer, sizeof buffer)) > 0;) result.err.append(buffer, static_cast<std::size_t>(got));
  close(outFds[0]);
  close(errFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// What a window manager does that the tools cannot: ask a window to close
// (WM_DELETE_WINDOW) and notice windows being created. Xlib is loaded at run
// time.
class WindowManagerLink {
 public:
  explicit WindowManagerLink(const std::string& display) {
    library_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) return;
    Load(openDisplay_, "XOpenDisplay");
    Load(closeDisplay_, "XCloseDisplay");
    Load(internAtom_, "XInternAtom");
    Load(sendEvent_, "XSendEvent");
    Load(sync_, "XSync");
    Load(selectInput_, "XSelectInput");
    Load(pending_, "XPending");
    Load(nextEvent_, "XNextEvent");
    Load(rootWindow_, "XDefaultRootWindow");
    Load(getWindowProperty_, "XGetWindowProperty");
    Load(free_, "XFree");
    if (openDisplay_ && closeDisplay_ && internAtom_ && sendEvent_ && sync_ && selectInput_ && pending_ && nextEvent_ && rootWindow_ &&
        getWindowProperty_ && free_) {
      display_ = openDisplay_(display.c_str());
    }
  }
  ~WindowManagerLink() {
    if (display_ != nullptr) closeDisplay_(display_);
    if (library_ != nullptr) dlclose(library_);
  }
  WindowManagerLink(const WindowManagerLink&) = delete;
  WindowManagerLink& operator=(const WindowManagerLink&) = delete;

  bool Connected() const { return display_ != nullptr; }

  void AskToClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom_(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom_(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    sendEvent_(display_, window, False, NoEventMask, &event);
    sync_(display_, False);
  }

  // From now on, windows created on the screen are counted.
  void WatchWindowCreation() {
    selectInput_(display_, rootWindow_(display_), SubstructureNotifyMask);
    sync_(display_, False);
  }

  int WindowsCreated() {
    sync_(display_, False);
    while (pending_(display_) > 0) {
      XEvent event;
      nextEvent_(display_, &event);
      if (event.type == CreateNotify) ++created_;
    }
    return created_;
  }

  // Whether a window manager has taken the screen: an EWMH one names its
  // check window on the root window.
  bool WindowManagerRuns() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom check = internAtom_(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = getWindowProperty_(display_, rootWindow_(display_), check, 0, 1, False, AnyPropertyType, &type, &format, &count, &left,
                                          &data) == Success &&
                       count == 1;
    if (data != nullptr) free_(data);
    return found;
  }

 private:
  template <typename Function>
  void Load(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(dlsym(library_, name));
  }

  void* library_ = nullptr;
  Display* display_ = nullptr;
  int created_ = 0;
  decltype(XOpenDisplay)* openDisplay_ = nullptr;
  decltype(XCloseDisplay)* closeDisplay_ = nullptr;
  decltype(XInternAtom)* internAtom_ = nullptr;
  decltype(XSendEvent)* sendEvent_ = nullptr;
  decltype(XSync)* sync_ = nullptr;
  decltype(XSelectInput)* selectInput_ = nullptr;
  decltype(XPending)* pending_ = nullptr;
  decltype(XNextEvent)* nextEvent_ = nullptr;
  decltype(XDefaultRootWindow)* rootWindow_ = nullptr;
  decltype(XGetWindowProperty)* getWindowProperty_ = nullptr;
  decltype(XFree)* free_ = nullptr;
};

constexpr const char* kTitle = "Velmora Magazine #1";

// A process and its children: vlma1-inspect view shows its view from a child
// process, which it starts again whenever the issue is rebuilt.
std::vector<pid_t> ProcessAndChildren(pid_t pid) {
  std::vector<pid_t> pids = {pid};
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  for (pid_t child; children >> child;) pids.push_back(child);
  return pids;
}

// The id of the program's window, once there is one: the window of process
// `pid` (or of a child of it) when one is given. (A run that has just ended
// may leave its window on the server for a moment; it is never taken for the
// next run's.)
std::optional<std::string> FindWindow(const std::string& display, std::optional<pid_t> pid = std::nullopt) {
  // Only a shown window: one the program has made but not shown yet may still
  // be replaced.
  const auto search = [&](std::optional<pid_t> owner) {
    std::vector<std::string> command = {"xdotool", "search", "--all", "--onlyvisible", "--name"};
    if (owner) command.insert(command.end(), {"--pid", std::to_string(*owner)});
    command.push_back(std::string("^") + kTitle + "$");
    return command;
  };
  std::optional<std::string> id;
  Poll([&] {
    const std::vector<pid_t> owners = pid ? ProcessAndChildren(*pid) : std::vector<pid_t>{};
    for (std::size_t i = 0; i < std::max<std::size_t>(owners.size(), 1) && !id; ++i) {
      CommandResult found = RunOn(display, search(pid ? std::optional<pid_t>(owners[i]) : std::nullopt));
      std::istringstream ids(found.out);
      std::string first;
      if (ids >> first) id = first;
    }
    return id.has_value();
  });
  return id;
}

std::optional<Image> ScreenshotOf(const std::string& display, const std::string& window) {
  CommandResult dump = RunOn(display, {"xwd", "-silent", "-id", window});
  if (dump.status != 0) return std::nullopt;
  return ParseXwd(dump.out);
}

// The whole screen, as the user sees it.
std::optional<Image> ScreenOf(const std::string& display) {
  CommandResult dump = RunOn(display, {"xwd", "-silent", "-root"});
  if (dump.status != 0) return std::nullopt;
  return ParseXwd(dump.out);
}

struct Placement {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Placement&) const = default;
};

std::string PlacementText(const Placement& placement) {
  return std::to_string(placement.width) + "x" + std::to_string(placement.height) + " at " + std::to_string(placement.x) + "," +
         std::to_string(placement.y);
}

// Where a window is on the screen and its size, from xdotool's shell lines
// (X=, Y=, WIDTH=, HEIGHT=).
std::optional<Placement> PlacementOf(const std::string& display, const std::string& window) {
  const CommandResult geometry = RunOn(display, {"xdotool", "getwindowgeometry", "--shell", window});
  if (geometry.status != 0) return std::nullopt;
  Placement placement;
  std::istringstream lines(geometry.out);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") placement.x = value;
    if (name == "Y") placement.y = value;
    if (name == "WIDTH") placement.width = value;
    if (name == "HEIGHT") placement.height = value;
  }
  return placement;
}

// A window manager (openbox) on the test's X server, stopped when the object
// goes. Ready() once it has taken the screen.
class WindowManagerRun {
 public:
  explicit WindowManagerRun(const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      const int quiet = open("/dev/null", O_RDWR);
      dup2(quiet, 0);
      dup2(quiet, 1);
      dup2(quiet, 2);
      setenv("DISPLAY", display.c_str(), 1);
      ExecOrDie({"openbox", "--sm-disable"});
    }
    WindowManagerLink link(display);
    ready_ = pid_ > 0 && link.Connected() && Poll([&] { return link.WindowManagerRuns(); });
  }
  ~WindowManagerRun() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  WindowManagerRun(const WindowManagerRun&) = delete;
  WindowManagerRun& operator=(const WindowManagerRun&) = delete;

  bool Ready() const { return ready_; }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// ---------------------------------------------------------------------------
// A windowed run of the real program

class WindowedRun {
 public:
  // Runs `program` (the magazine unless told) with `args` in a fresh folder
  // that `setup` may put files in first.
  WindowedRun(const std::string& display, const std::vector<std::string>& args,
              const std::function<void(const std::filesystem::path&)>& setup = {}, const std::string& program = VLMA1_BINARY)
      : display_(display), dir_(MakeRunDir()) {
    if (setup) setup(dir_);
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir_.c_str()) != 0) _exit(200);
      const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int in = open("/dev/null", O_RDONLY);
      dup2(out, 1);
      dup2(err, 2);
      dup2(in, 0);
      DefaultEndSignals();
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("VLMA1_VIDEO", "window", 1);
      // The window is under test, not the host's sound.
      setenv("VLMA1_AUDIO", "none", 1);
      setenv("VLMA1_TRACE", (dir_ / "trace.txt").c_str(), 1);
      unsetenv("VLMA1_KEYS");
      unsetenv("VLMA1_SNAP_DIR");
      std::vector<std::string> argv = {program};
      argv.insert(argv.end(), args.begin(), args.end());
      ExecOrDie(argv);
    }
    watch_ = std::make_unique<RunWatch>(pid_, dir_);
  }
  ~WindowedRun() {
    if (pid_ > 0 && !exitCode_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  std::string Trace() const { return ReadWhole(dir_ / "trace.txt"); }

  // The key bytes the program has read so far, from the trace's "key N" lines.
  std::vector<int> KeysRead() const {
    std::vector<int> keys;
    std::istringstream lines(Trace());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string time, event;
      int byte = 0;
      if (words >> time >> event >> byte && event == "key") keys.push_back(byte);
    }
    return keys;
  }

  int CountInTrace(const std::string& part) const {
    int count = 0;
    std::istringstream lines(Trace());
    for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }

  // Menu number `n` (1 the sound device, 2 the interface) is up once its fade
  // in has ended; keys typed from then on reach the menu, since the keyboard
  // flush before it reads only the bytes already taken from the window.
  bool WaitForMenu(int n) {
    return WaitFor([&] { return CountInTrace("fade in delay=10") >= n; });
  }

  // The n-th ANSI piece of the run (the opening piece after the device
  // choice, the closing one on the way out) is up once its archive has been
  // read; its prompt then takes the next key, typed any time after.
  bool WaitForPiece(int n) {
    return WaitFor([&] { return CountInTrace(" open VLMA1ANS.DAT") >= n; });
  }

  bool WaitForKeysRead(std::size_t count) {
    return WaitFor([&] { return KeysRead().size() >= count; });
  }

  // Until the program has done what `done` looks for in its folder (its
  // trace, a file it writes): false once it has ended without it.
  bool WaitFor(const std::function<bool()>& done) {
    return watch_->Until(done, [&] { return Ended(); });
  }

  std::optional<std::string> Window() { return FindWindow(display_, pid_); }

  // What a test needs to tell why no window was found: whether the program
  // still runs, what it said, how far it got, and the windows the server has.
  std::string WhyNoWindow() {
    std::ostringstream why;
    why << "no window titled " << kTitle << " of process " << pid_ << "; ";
    if (Ended()) {
      why << "it ended with " << *exitCode_;
    } else {
      why << "it still runs";
    }
    const CommandResult named = RunOn(display_, {"xdotool", "search", "--name", std::string("^") + kTitle + "$"});
    const CommandResult tree = RunOn(display_, {"xwininfo", "-root", "-tree"});
    why << "\nwindows of that title, shown or not: " << named.out << "\nstandard error:\n"
        << ReadWhole(dir_ / "stderr.txt") << "\ntrace:\n"
        << Trace() << "\nxwininfo -root -tree:\n"
        << tree.out << tree.err;
    return why.str();
  }

  bool Focus(const std::string& window) {
    const CommandResult focus = RunOn(display_, {"xdotool", "windowfocus", "--sync", window});
    if (focus.status == 0) return true;
    const CommandResult found = RunOn(display_, {"xdotool", "search", "--name", std::string("^") + kTitle + "$"});
    const CommandResult info = RunOn(display_, {"xwininfo", "-id", window});
    ADD_FAILURE() << "xdotool windowfocus " << window << " (status " << focus.status << "): " << focus.err << "windows titled " << kTitle
                  << " now: " << found.out << "xwininfo: " << info.out << info.err << "trace:\n" << Trace();
    return false;
  }

  bool Type(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunOn(display_, argv).status == 0;
  }

  std::optional<Image> Screenshot(const std::string& window) { return ScreenshotOf(display_, window); }

  void Signal(int signal) { kill(pid_, signal); }

  std::optional<int> WaitForExit() {
    if (!exitCode_) {
      int status = 0;
      if (waitpid(pid_, &status, 0) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return exitCode_;
  }

  // What the program wrote on standard error, for a failure's message.
  std::string Stderr() const { return "standard error:\n" + ReadWhole(dir_ / "stderr.txt"); }

 private:
  // Whether the program has ended; its exit code is kept once it has.
  bool Ended() {
    int status = 0;
    if (!exitCode_ && waitpid(pid_, &status, WNOHANG) == pid_) exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_.has_value();
  }

  std::string display_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::unique_ptr<RunWatch> watch_;
};

class WindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindProgram("Xvfb")) VLMA1_SKIP_OR_FAIL_MISSING("Xvfb is not installed");
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
  }

  const std::string& DisplayName() const { return display_->Name(); }

  // Polls screenshots of the window until it shows `frame` (at the given
  // window size, if one is given); returns the last difference when it never
  // does.
  static std::optional<std::string> WaitUntilWindowShows(WindowedRun& run, const std::string& window, const Image& frame,
                                                         std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt) {
    std::optional<std::string> difference = "no screenshot";
    Poll([&] {
      std::optional<Image> shot = run.Screenshot(window);
      if (!shot) {
        difference = "no screenshot";
      } else if ((width && shot->width != *width) || (height && shot->height != *height)) {
        difference = "the window is " + std::to_string(shot->width) + "x" + std::to_string(shot->height);
      } else {
        difference = WindowDifference(*shot, frame);
      }
      return !difference.has_value();
    });
    return difference;
  }

  std::unique_ptr<VirtualDisplay> display_;
};

// ---------------------------------------------------------------------------

TEST_F(WindowE2e, SoundMenuAfterDownShowsTheHeadlessSnapshotAt4To3InEveryWindowShape) {
  RunResult headless = RunVlma1({}, "down snap:menu esc");
  std::optional<Image> frame = ReadPng(headless.dir / "menu.png");
  ASSERT_TRUE(frame.has_value());

  WindowedRun run(DisplayName(), {});
  std::optional<std::string> window = run.Window();
  ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Trace();
  ASSERT_TRUE(run.Focus(*window));
  ASSERT_TRUE(run.Type({"Down"}));
  ASSERT_TRUE(run.WaitForKeysRead(2));

  // The window starts at 4:3; then bars at the sides, then above and below.
  struct Shape {
    int width;
    int height;
  };
  const Shape shapes[] = {{960, 720}, {1000, 600}, {800, 900}};
  RunOn(DisplayName(), {"xdotool", "windowmove", "--sync", *window, "0", "0"});
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
    if (shape.width != 960) RunOn(DisplayName(), {"xdotool", "windowsize", "--sync", *window, std::to_string(shape.width), std::to_string(shape.height)});
    std::optional<Image> shot = run.Screenshot(*window);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, shape.width);
    EXPECT_EQ(shot->height, shape.height);
    EXPECT_EQ(WaitUntilWindowShows(run, *window, *frame), std::nullopt);
  }

  // Esc leads out through the closing piece, which Enter leaves.
  ASSERT_TRUE(run.Type({"Escape"}));
  ASSERT_TRUE(run.WaitForPiece(1)) << run.Trace();
  ASSERT_TRUE(run.Type({"Return"}));
  EXPECT_EQ(run.WaitForExit(), 1) << run.Stderr();
  EXPECT_EQ(Joined(run.KeysRead()), "0 80 27 13 ");
}

TEST_F(WindowE2e, CtrlF5WritesTheUnscaledFrameUnderTheFirstFreeNumberAndOverwritesNothing) {
  RunResult headless = RunVlma1({}, "snap:menu esc");
  std::optional<Image> frame = ReadPng(headless.dir / "menu.png");
  ASSERT_TRUE(frame.has_value());

  const std::string earlier = "an earlier file, not a screenshot";
  WindowedRun run(DisplayName(), {}, [&](const std::filesystem::path& dir) { std::ofstream(dir / "vlma1-0001.png") << earlier; });
  std::optional<std::string> window = run.Window();
  ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Trace();
  ASSERT_TRUE(run.Focus(*window));
  ASSERT_TRUE(run.Type({"ctrl+F5"}));
  ASSERT_TRUE(run.WaitFor([&] { return ReadPng(run.Dir() / "vlma1-0002.png").has_value(); }));
  ASSERT_TRUE(run.Type({"ctrl+F5"}));
  ASSERT_TRUE(run.WaitFor([&] { return ReadPng(run.Dir() / "vlma1-0003.png").has_value(); }));

  for (const char* name : {"vlma1-0002.png", "vlma1-0003.png"}) {
    SCOPED_TRACE(name);
    std::optional<Image> shot = ReadPng(run.Dir() / name);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 720);
    EXPECT_EQ(shot->height, 400);
    EXPECT_TRUE(shot->rgb == frame->rgb) << "the screenshot differs from the headless snapshot";
  }
  EXPECT_EQ(ReadWhole(run.Dir() / "vlma1-0001.png"), earlier);
  EXPECT_FALSE(std::filesystem::exists(run.Dir() / "vlma1-0004.png"));

  // Ctrl+F5 is no key for the program.
  ASSERT_TRUE(run.Type({"Escape"}));
  ASSERT_TRUE(run.WaitForPiece(1)) << run.Trace();
  ASSERT_TRUE(run.Type({"Return"}));
  EXPECT_EQ(run.WaitForExit(), 1) << run.Stderr();
  EXPECT_EQ(Joined(run.KeysRead()), "27 13 ");
}

TEST_F(WindowE2e, KeysBecomeThePcKeyBytesInTheTrace) {
  struct Key {
    const char* typed;  // xdotool's name
    std::vector<int> bytes;
  };
  // In the sound-device menu every key is read until Enter or Esc. The moves
  // cancel out, so Enter chooses a device; the opening piece follows, which
  // Enter leaves for the interface menu.
  const Key soundMenuKeys[] = {
      {"Down", {0, 80}},  {"Up", {0, 72}},       {"Left", {0, 75}},    {"Right", {0, 77}},   {"Prior", {0, 73}},
      {"Next", {0, 81}},  {"Home", {0, 71}},     {"End", {0, 79}},     {"Insert", {0, 82}},  {"Delete", {0, 83}},
      {"F1", {0, 59}},    {"F10", {0, 68}},      {"KP_Up", {0, 72}},   {"KP_Down", {0, 80}}, {"KP_Next", {0, 81}},
      {"Tab", {9}},       {"BackSpace", {8}},    {"a", {97}},          {"shift+a", {65}},    {"space", {32}},
      {"ctrl+c", {3}},    {"ctrl+z", {26}},      {"eacute", {130}},    {"Return", {13}},
  };

  // The interface menu ends on Esc, and Enter leaves the closing piece.
  const Key interfaceMenuKeys[] = {{"Escape", {27}}};

  WindowedRun run(DisplayName(), {});
  std::optional<std::string> window = run.Window();
  ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Trace();
  ASSERT_TRUE(run.Focus(*window));
  std::vector<int> expected;
  for (const Key& key : soundMenuKeys) {
    ASSERT_TRUE(run.Type({key.typed})) << key.typed;
    expected.insert(expected.end(), key.bytes.begin(), key.bytes.end());
  }
  ASSERT_TRUE(run.WaitForKeysRead(expected.size()));
  ASSERT_TRUE(run.WaitForPiece(1)) << run.Trace();
  ASSERT_TRUE(run.Type({"KP_Enter"}));
  expected.push_back(13);
  ASSERT_TRUE(run.WaitForMenu(2)) << run.Trace();
  for (const Key& key : interfaceMenuKeys) {
    ASSERT_TRUE(run.Type({key.typed})) << key.typed;
    expected.insert(expected.end(), key.bytes.begin(), key.bytes.end());
  }
  ASSERT_TRUE(run.WaitForPiece(2)) << run.Trace();
  ASSERT_TRUE(run.Type({"Return"}));
  expected.push_back(13);
  EXPECT_EQ(run.WaitForExit(), 1) << run.Stderr();
  EXPECT_EQ(Joined(run.KeysRead()), Joined(expected));
}

// A closed window ends the run with exit code 1, a signal N with 128 + N.
TEST_F(WindowE2e, ClosingTheWindowOrATerminationSignalEndsTheRunThroughTheExitPathAndRemovesTheScreenFile) {
  WindowManagerLink windowManager(DisplayName());
  ASSERT_TRUE(windowManager.Connected()) << "cannot load Xlib or reach the display";
  struct Way {
    const char* name;
    std::function<void(WindowedRun&, const std::string& window)> end;
    int exitCode;
  };
  const Way ways[] = {
      {"the window closed", [&](WindowedRun&, const std::string& window) { windowManager.AskToClose(std::stoul(window)); }, 1},
      {"SIGTERM", [](WindowedRun& run, const std::string&) { run.Signal(SIGTERM); }, 128 + SIGTERM},
      {"SIGINT", [](WindowedRun& run, const std::string&) { run.Signal(SIGINT); }, 128 + SIGINT},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    WindowedRun run(DisplayName(), {});
    std::optional<std::string> window = run.Window();
    ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
    // Keypad Enter chooses a device like Enter, Enter leaves the opening
    // piece; the interface menu then waits.
    ASSERT_TRUE(run.WaitForMenu(1)) << run.Trace();
    ASSERT_TRUE(run.Focus(*window));
    ASSERT_TRUE(run.Type({"KP_Enter"}));
    ASSERT_TRUE(run.WaitForPiece(1)) << run.Trace();
    ASSERT_TRUE(run.Type({"Return"}));
    ASSERT_TRUE(run.WaitForMenu(2)) << run.Trace();
    ASSERT_TRUE(std::filesystem::exists(run.Dir() / "1.tmp"));

    way.end(run, *window);
    EXPECT_EQ(run.WaitForExit(), way.exitCode) << run.Stderr();
    EXPECT_FALSE(std::filesystem::exists(run.Dir() / "1.tmp"));
    EXPECT_EQ(Joined(run.KeysRead()), "13 13 ");
    EXPECT_NE(run.Trace().find(" exit " + std::to_string(way.exitCode) + "\n"), std::string::npos);
  }
}

// A display that does not answer is no window. SDL then goes on to a driver
// that draws into memory, and the run once went on there unseen, for ever,
// with no way to close it: a stale DISPLAY did it, and so did an X server
// that dropped the program's connection while resetting.
TEST_F(WindowE2e, ADisplayThatDoesNotAnswerEndsAWindowRunAtOnceSayingSo) {
  std::string gone;
  {
    const VirtualDisplay stopped;
    ASSERT_FALSE(stopped.Name().empty()) << "Xvfb did not start";
    gone = stopped.Name();
  }
  WindowedRun run(gone, {});
  EXPECT_EQ(run.WaitForExit(), 2) << run.Stderr();
  EXPECT_NE(ReadWhole(run.Dir() / "stderr.txt").find("vlma1: VLMA1_VIDEO=window, but no display can be opened\n"), std::string::npos)
      << ReadWhole(run.Dir() / "stderr.txt");
  EXPECT_EQ(run.Trace(), "");
}

TEST_F(WindowE2e, UsageTextRunOpensNoWindowWhileAMenuRunDoes) {
  WindowManagerLink windowManager(DisplayName());
  ASSERT_TRUE(windowManager.Connected()) << "cannot load Xlib or reach the display";
  windowManager.WatchWindowCreation();
  {
    WindowedRun usage(DisplayName(), {"9"});
    EXPECT_EQ(usage.WaitForExit(), 1);
  }
  EXPECT_EQ(windowManager.WindowsCreated(), 0);

  // The same watch sees the window of a run that reaches a wait.
  WindowedRun menu(DisplayName(), {});
  EXPECT_TRUE(menu.Window().has_value());
  EXPECT_GT(windowManager.WindowsCreated(), 0);
}

// ---------------------------------------------------------------------------
// Graphics: the picture viewer in the window

// The level a VGA monitor shows for an 8-bit level of a GIF's colour table:
// the viewer loads the top six bits into the DAC, and the six bits come back
// with their top two repeated below them.
std::uint8_t ShownLevel(std::uint8_t level) {
  const int six = level >> 2;
  return static_cast<std::uint8_t>((six << 2) | (six >> 4));
}

// A test picture of the full screen of a mode: a one-pixel border in colour
// 8 and inside it a 4 by 2 grid of the colours 0 to 7, whose colour table
// entries all differ, as GIF bytes and as the frame the screen must show.
struct TestPicture {
  Bytes gif;
  Image frame;
};

TestPicture MakeTestPicture(int width, int height) {
  constexpr std::array<std::array<std::uint8_t, 3>, 16> kColours = {{
      {0, 0, 252}, {252, 0, 0}, {0, 252, 0}, {252, 252, 252}, {128, 64, 32}, {32, 200, 160}, {252, 252, 0}, {100, 0, 180},
      {255, 128, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0},
  }};
  constexpr int kBorder = 8;
  Bytes indexes;
  TestPicture picture;
  picture.frame = Image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      const int index = border ? kBorder : x * 4 / width + 4 * (y * 2 / height);
      indexes.push_back(static_cast<std::uint8_t>(index));
      for (std::uint8_t level : kColours[static_cast<std::size_t>(index)]) picture.frame.rgb.push_back(ShownLevel(level));
    }
  }

  constexpr int kTableBits = 4;
  Bytes& gif = picture.gif;
  gif = {'G', 'I', 'F', '8', '7', 'a'};
  auto le16 = [&](int value) {
    gif.push_back(static_cast<std::uint8_t>(value & 0xFF));
    gif.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  le16(width);
  le16(height);
  gif.push_back(0x80 | (kTableBits - 1));
  gif.push_back(0);
  gif.push_back(0);
  for (const auto& colour : kColours) gif.insert(gif.end(), colour.begin(), colour.end());
  gif.push_back(',');
  le16(0);
  le16(0);
  le16(width);
  le16(height);
  gif.push_back(0);
  gif.push_back(kTableBits);
  const Bytes data = PackCodes(kTableBits, EncodeLzw(indexes, kTableBits, Clears::AtStartAndWhenFull));
  gif.insert(gif.end(), data.begin(), data.end());
  gif.push_back(';');
  return picture;
}

TEST_F(WindowE2e, ThePictureViewerFillsThe4To3AreaInGraphicsModesAndEnterEndsIt) {
  struct Case {
    int mode;
    int width;
    int height;
  };
  // 320x200 is stretched 3 across and 3.6 down, 640x480 1.5 both ways.
  const Case cases[] = {{0, 320, 200}, {2, 640, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    const TestPicture picture = MakeTestPicture(c.width, c.height);
    WindowedRun run(
        DisplayName(), {"view", "picture.gif", "--mode", std::to_string(c.mode)},
        [&](const std::filesystem::path& dir) {
          std::ofstream(dir / "picture.gif", std::ios::binary).write(reinterpret_cast<const char*>(picture.gif.data()),
                                                                     static_cast<std::streamsize>(picture.gif.size()));
        },
        VLMA1_INSPECT_TOOL);
    std::optional<std::string> window = run.Window();
    ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
    EXPECT_EQ(WaitUntilWindowShows(run, *window, picture.frame), std::nullopt);

    // Its colours where the grid's cells are, in the window's 960x720.
    std::optional<Image> shot = run.Screenshot(*window);
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 960);
    ASSERT_EQ(shot->height, 720);
    EXPECT_EQ(Describe(shot->At(120, 180)), Describe({0, 0, 255}));
    EXPECT_EQ(Describe(shot->At(360, 180)), Describe({255, 0, 0}));
    EXPECT_EQ(Describe(shot->At(840, 180)), Describe({255, 255, 255}));
    EXPECT_EQ(Describe(shot->At(600, 540)), Describe({ShownLevel(252), ShownLevel(252), 0}));
    EXPECT_EQ(Describe(shot->At(0, 0)), Describe({255, ShownLevel(128), 0}));
    EXPECT_EQ(Describe(shot->At(959, 719)), Describe({255, ShownLevel(128), 0}));

    // Ctrl+F5 writes the picture at the mode's resolution, in the folder the
    // viewer started in.
    ASSERT_TRUE(run.Focus(*window));
    ASSERT_TRUE(run.Type({"ctrl+F5"}));
    ASSERT_TRUE(run.WaitFor([&] { return ReadPng(run.Dir() / "vlma1-0001.png").has_value(); }));
    std::optional<Image> screenshot = ReadPng(run.Dir() / "vlma1-0001.png");
    ASSERT_TRUE(screenshot.has_value());
    EXPECT_EQ(screenshot->width, c.width);
    EXPECT_EQ(screenshot->height, c.height);
    EXPECT_TRUE(screenshot->rgb == picture.frame.rgb) << "the screenshot is not the picture";

    // A window of another shape: bars above and below, then at the sides.
    // At the screen's corner, so that all of it is on the screen.
    RunOn(DisplayName(), {"xdotool", "windowmove", "--sync", *window, "0", "0"});
    for (const auto& [width, height] : {std::pair{800, 900}, std::pair{1200, 500}}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
      RunOn(DisplayName(), {"xdotool", "windowsize", "--sync", *window, std::to_string(width), std::to_string(height)});
      EXPECT_EQ(WaitUntilWindowShows(run, *window, picture.frame, width, height), std::nullopt);
    }

    // Alt+Enter is no Enter for the viewer. (What it does to the window is
    // the full-screen test's to check.)
    ASSERT_TRUE(run.Type({"alt+Return"}));
    ASSERT_TRUE(run.Type({"Return"}));
    EXPECT_EQ(run.WaitForExit(), 0) << run.Stderr();
    EXPECT_EQ(Joined(run.KeysRead()), "13 ");
    EXPECT_EQ(run.CountInTrace("graph init driver=11 mode=" + std::to_string(c.mode) + " result=0"), 1);
    EXPECT_EQ(run.CountInTrace("graph close"), 1);
  }
}

// The issue's three pictures, each in every mode, show in the window as the
// decoder draws them (vlma1-inspect's rendering of the same mode). 1024x768
// is reduced into the 960x720 window, and shown pixel for pixel in a window
// of its own size.
TEST_F(WindowE2e, TheIssuesPicturesShowInEveryModeAsTheDecoderDrawsThem) {
  const std::filesystem::path references = MakeRunDir();
  const std::shared_ptr<void> cleanup(nullptr, [&](void*) { std::filesystem::remove_all(references); });
  for (const int item : {1, 2, 3}) {
    for (int mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE("picture " + std::to_string(item) + " in mode " + std::to_string(mode));
      const std::filesystem::path reference = references / ("p" + std::to_string(item) + "m" + std::to_string(mode) + ".png");
      const CommandResult drawn = RunOn(DisplayName(), {VLMA1_INSPECT_TOOL, "picture", std::to_string(item), references.string(), "--png",
                                                        reference.string(), "--mode", std::to_string(mode)});
      ASSERT_EQ(drawn.status, 0) << drawn.err;
      const std::optional<Image> frame = ReadPng(reference);
      ASSERT_TRUE(frame.has_value());

      WindowedRun run(DisplayName(), {"view", std::to_string(item), ".", "--mode", std::to_string(mode)}, {}, VLMA1_INSPECT_TOOL);
      std::optional<std::string> window = run.Window();
      ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
      EXPECT_EQ(WaitUntilWindowShows(run, *window, *frame, 960, 720), std::nullopt);
      if (mode == 4) {
        RunOn(DisplayName(), {"xdotool", "windowmove", "--sync", *window, "0", "0"});
        RunOn(DisplayName(), {"xdotool", "windowsize", "--sync", *window, "1024", "768"});
        std::optional<std::string> difference = "no screenshot";
        Poll([&] {
          const std::optional<Image> shot = run.Screenshot(*window);
          if (!shot) return false;
          difference = shot->width == 1024 && shot->height == 768 && shot->rgb == frame->rgb
                           ? std::nullopt
                           : std::optional<std::string>("the 1024x768 window is not the frame: " + WindowDifference(*shot, *frame).value_or("?"));
          return !difference.has_value();
        });
        EXPECT_EQ(difference, std::nullopt);
      }
      ASSERT_TRUE(run.Focus(*window));
      ASSERT_TRUE(run.Type({"Return"}));
      EXPECT_EQ(run.WaitForExit(), 0) << run.Stderr();
    }
  }
}

// ---------------------------------------------------------------------------
// Full screen

// Where VLMA1_TEST_SCREENSHOTS names a folder, the full-screen test keeps the
// screens it checked there as fullscreen-NAME.png, for a person to look at.
void KeepScreenshot(const std::string& name, const Image& screen) {
  const char* folder = std::getenv("VLMA1_TEST_SCREENSHOTS");
  if (folder == nullptr || *folder == '\0') return;
  WritePng(std::string(folder) + "/fullscreen-" + name + ".png", RgbImage{screen.width, screen.height, screen.rgb});
}

// Alt+Enter shows the whole 4:3 picture on the whole 1280x1024 screen (1280x960
// between black bars of 32 rows, every frame pixel in its place) and Alt+Enter
// again brings the window back, at its size and place, with the picture in
// it: under a window manager that carries the request out (openbox), and on
// a bare X server, where the backend does it itself. The screens are the
// magazine's first menu (text, 720x400) and a test picture in a 320x200 and a
// 640x480 graphics mode; Alt+Enter is no key for either program.
TEST_F(WindowE2e, AltEnterShowsTheWhole4To3PictureOnTheWholeScreenAndBringsTheWindowBack) {
  if (!FindProgram("openbox")) VLMA1_SKIP_OR_FAIL_MISSING("openbox is not installed");
  RunResult headless = RunVlma1({}, "snap:menu esc");
  const std::optional<Image> menu = ReadPng(headless.dir / "menu.png");
  ASSERT_TRUE(menu.has_value());

  struct Shown {
    std::string name;
    Image frame;
    std::vector<std::string> args;
    std::string program;
    Bytes gif;  // the viewer's picture
  };
  std::vector<Shown> screens = {{"text", *menu, {}, VLMA1_BINARY, {}}};
  for (const auto& [mode, width, height] : {std::tuple{0, 320, 200}, std::tuple{2, 640, 480}}) {
    TestPicture picture = MakeTestPicture(width, height);
    screens.push_back({"mode" + std::to_string(mode), std::move(picture.frame), {"view", "picture.gif", "--mode", std::to_string(mode)},
                       VLMA1_INSPECT_TOOL, std::move(picture.gif)});
  }

  for (const bool managed : {false, true}) {
    std::optional<WindowManagerRun> manager;
    if (managed) {
      manager.emplace(DisplayName());
      ASSERT_TRUE(manager->Ready()) << "openbox did not take the screen";
    }
    for (const Shown& shown : screens) {
      const std::string name = std::string(managed ? "openbox-" : "bare-") + shown.name;
      SCOPED_TRACE(name);
      const bool magazine = shown.gif.empty();
      WindowedRun run(
          DisplayName(), shown.args,
          [&](const std::filesystem::path& dir) {
            if (magazine) return;
            std::ofstream(dir / "picture.gif", std::ios::binary).write(reinterpret_cast<const char*>(shown.gif.data()),
                                                                       static_cast<std::streamsize>(shown.gif.size()));
          },
          shown.program);
      const std::optional<std::string> window = run.Window();
      ASSERT_TRUE(window.has_value()) << run.WhyNoWindow();
      if (magazine) {
        ASSERT_TRUE(run.WaitForMenu(1)) << run.Trace();
      }
      ASSERT_EQ(WaitUntilWindowShows(run, *window, shown.frame, 960, 720), std::nullopt);
      const std::optional<Placement> windowed = PlacementOf(DisplayName(), *window);
      ASSERT_TRUE(windowed.has_value());

      ASSERT_TRUE(run.Focus(*window));
      ASSERT_TRUE(run.Type({"alt+Return"}));
      std::optional<Image> screen;
      std::optional<std::string> difference = "no screenshot";
      Poll([&] {
        screen = ScreenOf(DisplayName());
        difference = screen ? WindowDifference(*screen, shown.frame) : "the whole screen cannot be read";
        return !difference.has_value();
      });
      EXPECT_EQ(difference, std::nullopt) << "in full screen";
      if (screen) KeepScreenshot(name, *screen);
      EXPECT_EQ(PlacementText(PlacementOf(DisplayName(), *window).value_or(Placement{})), PlacementText(Placement{0, 0, 1280, 1024}));

      ASSERT_TRUE(run.Type({"alt+Return"}));
      EXPECT_EQ(WaitUntilWindowShows(run, *window, shown.frame, 960, 720), std::nullopt) << "back in the window";
      std::optional<Placement> back;
      Poll([&] {
        back = PlacementOf(DisplayName(), *window);
        return back == windowed;
      });
      EXPECT_EQ(PlacementText(back.value_or(Placement{})), PlacementText(*windowed));

      if (magazine) {
        ASSERT_TRUE(run.Type({"Escape"}));
        ASSERT_TRUE(run.WaitForPiece(1)) << run.Trace();
        ASSERT_TRUE(run.Type({"Return"}));
        EXPECT_EQ(run.WaitForExit(), 1) << run.Stderr();
        EXPECT_EQ(Joined(run.KeysRead()), "27 13 ");
      } else {
        ASSERT_TRUE(run.Type({"Return"}));
        EXPECT_EQ(run.WaitForExit(), 0) << run.Stderr();
        EXPECT_EQ(Joined(run.KeysRead()), "13 ");
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The backend in this process, driven call by call

Image AsImage(const RgbImage& frame) { return Image{frame.width, frame.height, frame.pixels}; }

// Writes `text` at a screen position in an attribute, straight into video memory.
void Poke(int column, int row, std::string_view text, std::uint8_t attribute) {
  for (char c : text) {
    CellChar(column, row) = static_cast<std::uint8_t>(c);
    CellAttr(column, row) = attribute;
    ++column;
  }
}

// The text screen as the window shows it when nothing blinks.
Image TextFrame() { return AsImage(RenderTextScreen(Video, BlinkPhase::Shown, CursorDrawing::Left)); }

// A fresh stand-in PC whose display is a window on the test's X server, in a
// current directory of its own.
class WindowBackendTest : public WindowE2e {
 protected:
  void SetUp() override {
    WindowE2e::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      savedEnvironment_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("DISPLAY", DisplayName().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    previousDir_ = std::filesystem::current_path();
    dir_ = MakeRunDir();
    std::filesystem::current_path(dir_);

    ResetProgramState();
    ActiveBackend = MakeWindowBackend();
    ASSERT_NE(ActiveBackend, nullptr) << "no window on " << DisplayName();
    SetCursorType(0x20, 0);  // nothing blinks
    ActiveBackend->Delay(1);  // the window opens
    std::optional<std::string> window = FindWindow(DisplayName());
    ASSERT_TRUE(window.has_value());
    window_ = *window;
  }
  void TearDown() override {
    ResetProgramState();
    if (!dir_.empty()) {
      std::filesystem::current_path(previousDir_);
      std::filesystem::remove_all(dir_);
    }
    for (const auto& [name, value] : savedEnvironment_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    WindowE2e::TearDown();
  }

  // Lets the program wait a little at a time until the window shows `frame`;
  // returns the last difference when it never does.
  std::optional<std::string> Shows(const Image& frame) {
    std::optional<std::string> difference = "no screenshot";
    Poll([&] {
      ActiveBackend->Delay(10);
      std::optional<Image> shot = ScreenshotOf(DisplayName(), window_);
      difference = shot ? WindowDifference(*shot, frame) : "no screenshot";
      return !difference.has_value();
    });
    return difference;
  }

  std::string window_;
  std::filesystem::path dir_;
  std::filesystem::path previousDir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;
};

// Four quarters in the colours 32, 40, 48 and 15 of the default palette and
// a one-pixel border in colour 44: which of the five a pixel has.
std::size_t QuarterAt(int x, int y, int width, int height) {
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return 4;
  return static_cast<std::size_t>((x * 2 / width) + 2 * (y * 2 / height));
}

void DrawQuarters() {
  constexpr std::array<std::uint8_t, 5> kIndexes = {32, 40, 48, 15, 44};
  const int width = GetMaxX() + 1;
  const int height = GetMaxY() + 1;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) row[static_cast<std::size_t>(x)] = kIndexes[QuarterAt(x, y, width, height)];
    PutPixelRow(0, y, row.data(), width);
  }
}

// What the screen shows of the quarters, given how the five colours show.
Image QuartersFrame(const std::array<std::array<std::uint8_t, 3>, 5>& shown) {
  const int width = GetMaxX() + 1;
  const int height = GetMaxY() + 1;
  Image frame{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& colour = shown[QuarterAt(x, y, width, height)];
      frame.rgb.insert(frame.rgb.end(), colour.begin(), colour.end());
    }
  }
  return frame;
}

TEST_F(WindowBackendTest, EachGraphicsChangeIsShownAt4To3AndTheTextScreenComesBackAfterCloseGraph) {
  Poke(1, 1, "C:\\>", 0x07);
  ASSERT_EQ(Shows(TextFrame()), std::nullopt);

  std::ofstream("SVGA256.BGI", std::ios::binary) << DriverFileBytes("svga256");
  const int driver = RegisterDriver("svga256");
  for (const int mode : {0, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), kGrOk);
    // The default palette: blue, red, green, white, yellow.
    std::array<std::array<std::uint8_t, 3>, 5> shown = {{{0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}, {255, 255, 0}}};
    DrawQuarters();
    Image frame = QuartersFrame(shown);
    EXPECT_EQ(Shows(frame), std::nullopt);

    // A palette change alone is a new frame.
    SetRgbPalette(32, 63, 0, 63);
    shown[0] = {255, 0, 255};
    frame = QuartersFrame(shown);
    EXPECT_EQ(Shows(frame), std::nullopt);

    // So is a single pixel.
    PutPixel(GetMaxX() / 4, GetMaxY() / 4, 15);
    const std::size_t at = (static_cast<std::size_t>(GetMaxY() / 4) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(GetMaxX() / 4)) * 3;
    frame.rgb[at] = frame.rgb[at + 1] = frame.rgb[at + 2] = 255;
    EXPECT_EQ(Shows(frame), std::nullopt);
  }

  // Text mode again: its blank screen, then what is written on it.
  CloseGraph();
  SetCursorType(0x20, 0);
  EXPECT_EQ(Shows(TextFrame()), std::nullopt);
  Poke(1, 1, "Back in text mode", 0x1E);
  EXPECT_EQ(Shows(TextFrame()), std::nullopt);
}

// The magazine clears to black with FadeOut(10), a clear and FadeIn(0),
// which writes its 63 palettes in no time: the window is handed at most one
// frame for them (it once showed every one, 0.35 s of black), and the next
// wait shows the screen in its own colours. A fade with a delay hands the
// window at most one frame a pass.
TEST_F(WindowBackendTest, AFadeInWithoutDelayRightAfterAClearHandsTheWindowAtMostOneFrame) {
  Poke(1, 1, "Velmora Magazine", 0x1E);
  StartConsoleServices();
  ASSERT_EQ(Shows(TextFrame()), std::nullopt);

  std::uint64_t before = WindowFrames.handed;
  EXPECT_EQ(FadeOut(10), 63);
  EXPECT_LE(WindowFrames.handed - before, 63u);

  Console.SetBackground(0);
  Console.ClearWindow();
  Poke(33, 12, "after the clear", 0x4F);
  before = WindowFrames.handed;
  EXPECT_EQ(FadeIn(0), 63);
  EXPECT_LE(WindowFrames.handed - before, 1u);
  EXPECT_EQ(Video.dac, DefaultTextDac());
  EXPECT_EQ(Shows(TextFrame()), std::nullopt);
}

// The race the window once lost under load: a termination signal that
// arrives after SDL's last look for signals and before its wait for X events
// begins. The backend runs in a child process, so that SDL and the signal
// handlers stay out of this one; a lost signal leaves the child waiting for a
// key for ever, and the bounded wait for its end fails.
TEST_F(WindowE2e, ASignalJustBeforeTheWaitForXEventsStillEndsTheWaitForAKey) {
  constexpr int kEndedByTheSignal = 0;
  constexpr int kEndedOtherwise = 3;
  constexpr int kSignalNeverRaised = 4;
  constexpr int kNoWindow = 5;
  const std::filesystem::path dir = MakeRunDir();
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(kNoWindow);
    DefaultEndSignals();
    setenv("DISPLAY", DisplayName().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    int code = kEndedOtherwise;
    try {
      ResetProgramState();
      CatchEndSignals();  // as StartPlatform does
      ActiveBackend = MakeWindowBackend();
      if (!ActiveBackend) _exit(kNoWindow);
      SetCursorType(0x20, 0);  // nothing blinks: the wait for a key has no time limit
      ActiveBackend->Delay(1);  // the window opens
      signalBeforeXWait = SIGTERM;
      ActiveBackend->WaitForKey();
    } catch (const ProgramEnd& end) {
      if (end.kind == EndKind::Interrupted && end.code == 128 + SIGTERM) code = kEndedByTheSignal;
    } catch (...) {
      // The child never returns into the test runner.
    }
    if (signalBeforeXWait != 0) code = kSignalNeverRaised;
    try {
      ActiveBackend.reset();
    } catch (...) {
    }
    _exit(code);
  }
  ASSERT_GT(child, 0);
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
  std::filesystem::remove_all(dir);
  EXPECT_EQ(status, kEndedByTheSignal) << "3: not ended as interrupted, 4: no wait for X events met the signal, 5: no window, "
                                          "nothing: the signal was lost and the wait went on";
}

}  // namespace
}  // namespace vlma1::testing
