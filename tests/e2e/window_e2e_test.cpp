// Whole runs of the real program in its SDL2 window, on a virtual X server
// (Xvfb) that each test starts and stops: the window shows the same pixels as
// a headless snapshot of the same moment, stretched to 4:3 and letterboxed;
// Ctrl+F5 writes the unscaled frame without overwriting anything; real keys
// become the PC's key bytes; closing the window ends the run; a run that only
// prints its usage text opens no window.
//
// Keys are typed with xdotool and the window is read with xwd. Closing is
// done as a window manager does it, by sending WM_DELETE_WINDOW; Xlib is
// loaded at run time for that, so the tests need no X11 link. Every wait is a
// bounded poll: the program runs in real time here, so a slow machine only
// makes the polls take more tries. Tests are skipped where Xvfb is missing.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/run_vlma1.h"

// Xlib last: it defines macros such as None and Status.
#include <X11/Xlib.h>

namespace vlma1::testing {
namespace {

// A poll gives up after this many tries, kPollPause apart: far more than a
// loaded machine needs, so that only a real fault ends a poll.
constexpr int kPollTries = 600;
constexpr auto kPollPause = std::chrono::milliseconds(50);

bool Poll(const std::function<bool()>& done) {
  for (int attempt = 0; attempt < kPollTries; ++attempt) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollPause);
  }
  return done();
}

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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
    for (int x = 0; x < window.width; ++x) {
      const bool inside = x >= left && x < left + areaWidth && y >= top && y < top + areaHeight;
      if (!inside && window.At(x, y) != std::array<std::uint8_t, 3>{0, 0, 0}) {
        return "window pixel " + std::to_string(x) + "," + std::to_string(y) + " outside the picture is " + Describe(window.At(x, y));
      }
    }
  }
  for (int sy = 0; sy < frame.height; ++sy) {
    const int y = top + (2 * sy + 1) * areaHeight / (2 * frame.height);
    for (int sx = 0; sx < frame.width; ++sx) {
      const int x = left + (2 * sx + 1) * areaWidth / (2 * frame.width);
      if (window.At(x, y) != frame.At(sx, sy)) {
        return "frame pixel " + std::to_string(sx) + "," + std::to_string(sy) + " is " + Describe(frame.At(sx, sy)) + " but window pixel " +
               std::to_string(x) + "," + std::to_string(y) + " is " + Describe(window.At(x, y));
      }
    }
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The X server and the tools that work on it

// An Xvfb server on a display number it picks itself (-displayfd), so that
// parallel tests never meet. Stopped when the object goes.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipeFds[0]);
      const int quiet = open("/dev/null", O_RDWR);
      dup2(quiet, 0);
      dup2(quiet, 1);
      dup2(quiet, 2);
      ExecOrDie({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    }
    close(pipeFds[1]);
    // Xvfb writes the number once it accepts clients; end of file means it failed.
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

struct CommandResult {
  int status = -1;
  std::string out;
};

// Runs a command on `display` and gathers its standard output.
CommandResult RunOn(const std::string& display, const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    dup2(pipeFds[1], 1);
    const int quiet = open("/dev/null", O_RDWR);
    dup2(quiet, 0);
    dup2(quiet, 2);
    setenv("DISPLAY", display.c_str(), 1);
    ExecOrDie(argv);
  }
  close(pipeFds[1]);
  CommandResult result;
  char buffer[65536];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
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
    if (openDisplay_ && closeDisplay_ && internAtom_ && sendEvent_ && sync_ && selectInput_ && pending_ && nextEvent_ && rootWindow_) {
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
};

// ---------------------------------------------------------------------------
// A windowed run of the real program

constexpr const char* kTitle = "Velmora Magazine #1";

class WindowedRun {
 public:
  WindowedRun(const std::string& display, const std::vector<std::string>& args,
              const std::function<void(const std::filesystem::path&)>& setup = {})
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
      setenv("DISPLAY", display.c_str(), 1);
      unsetenv("WAYLAND_DISPLAY");
      setenv("VLMA1_VIDEO", "window", 1);
      // The window is under test, not the host's sound.
      setenv("VLMA1_AUDIO", "none", 1);
      setenv("VLMA1_TRACE", (dir_ / "trace.txt").c_str(), 1);
      unsetenv("VLMA1_KEYS");
      unsetenv("VLMA1_SNAP_DIR");
      std::vector<std::string> argv = {VLMA1_BINARY};
      argv.insert(argv.end(), args.begin(), args.end());
      ExecOrDie(argv);
    }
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
    return Poll([&] { return CountInTrace("fade in delay=10") >= n; });
  }

  bool WaitForKeysRead(std::size_t count) {
    return Poll([&] { return KeysRead().size() >= count; });
  }

  std::optional<std::string> Window() {
    std::optional<std::string> id;
    Poll([&] {
      CommandResult found = RunOn(display_, {"xdotool", "search", "--name", std::string("^") + kTitle + "$"});
      std::istringstream ids(found.out);
      std::string first;
      if (ids >> first) id = first;
      return id.has_value();
    });
    return id;
  }

  bool Focus(const std::string& window) { return RunOn(display_, {"xdotool", "windowfocus", "--sync", window}).status == 0; }

  bool Type(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--clearmodifiers"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunOn(display_, argv).status == 0;
  }

  std::optional<Image> Screenshot(const std::string& window) {
    CommandResult dump = RunOn(display_, {"xwd", "-silent", "-id", window});
    if (dump.status != 0) return std::nullopt;
    return ParseXwd(dump.out);
  }

  void Signal(int signal) { kill(pid_, signal); }

  std::optional<int> WaitForExit() {
    Poll([&] {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    });
    return exitCode_;
  }

 private:
  std::string display_;
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

class WindowE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_FALSE(display_->Name().empty()) << "Xvfb did not start";
  }

  const std::string& DisplayName() const { return display_->Name(); }

  // Polls screenshots of the window until it shows `frame`; returns the last
  // difference when it never does.
  static std::optional<std::string> WaitUntilWindowShows(WindowedRun& run, const std::string& window, const Image& frame) {
    std::optional<std::string> difference = "no screenshot";
    Poll([&] {
      std::optional<Image> shot = run.Screenshot(window);
      difference = shot ? WindowDifference(*shot, frame) : "no screenshot";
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
  ASSERT_TRUE(window.has_value()) << "no window titled " << kTitle;
  ASSERT_TRUE(run.WaitForMenu(1));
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

  ASSERT_TRUE(run.Type({"Escape"}));
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(Joined(run.KeysRead()), "0 80 27 ");
}

TEST_F(WindowE2e, CtrlF5WritesTheUnscaledFrameUnderTheFirstFreeNumberAndOverwritesNothing) {
  RunResult headless = RunVlma1({}, "snap:menu esc");
  std::optional<Image> frame = ReadPng(headless.dir / "menu.png");
  ASSERT_TRUE(frame.has_value());

  const std::string earlier = "an earlier file, not a screenshot";
  WindowedRun run(DisplayName(), {}, [&](const std::filesystem::path& dir) { std::ofstream(dir / "vlma1-0001.png") << earlier; });
  std::optional<std::string> window = run.Window();
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(run.WaitForMenu(1));
  ASSERT_TRUE(run.Focus(*window));
  ASSERT_TRUE(run.Type({"ctrl+F5"}));
  ASSERT_TRUE(Poll([&] { return ReadPng(run.Dir() / "vlma1-0002.png").has_value(); }));
  ASSERT_TRUE(run.Type({"ctrl+F5"}));
  ASSERT_TRUE(Poll([&] { return ReadPng(run.Dir() / "vlma1-0003.png").has_value(); }));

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
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(Joined(run.KeysRead()), "27 ");
}

TEST_F(WindowE2e, KeysBecomeThePcKeyBytesInTheTrace) {
  struct Key {
    const char* typed;  // xdotool's name
    std::vector<int> bytes;
  };
  // In the sound-device menu every key is read until Enter or Esc. The moves
  // cancel out, so Enter chooses a device and the interface menu follows.
  const Key soundMenuKeys[] = {
      {"Down", {0, 80}},  {"Up", {0, 72}},       {"Left", {0, 75}},    {"Right", {0, 77}},   {"Prior", {0, 73}},
      {"Next", {0, 81}},  {"Home", {0, 71}},     {"End", {0, 79}},     {"Insert", {0, 82}},  {"Delete", {0, 83}},
      {"F1", {0, 59}},    {"F10", {0, 68}},      {"KP_Up", {0, 72}},   {"KP_Down", {0, 80}}, {"KP_Next", {0, 81}},
      {"Tab", {9}},       {"BackSpace", {8}},    {"a", {97}},          {"shift+a", {65}},    {"space", {32}},
      {"ctrl+c", {3}},    {"ctrl+z", {26}},      {"eacute", {130}},    {"Return", {13}},
  };

  // The interface menu ends on Esc.
  const Key interfaceMenuKeys[] = {{"Escape", {27}}};

  WindowedRun run(DisplayName(), {});
  std::optional<std::string> window = run.Window();
  ASSERT_TRUE(window.has_value());
  ASSERT_TRUE(run.WaitForMenu(1));
  ASSERT_TRUE(run.Focus(*window));
  std::vector<int> expected;
  for (const Key& key : soundMenuKeys) {
    ASSERT_TRUE(run.Type({key.typed})) << key.typed;
    expected.insert(expected.end(), key.bytes.begin(), key.bytes.end());
  }
  ASSERT_TRUE(run.WaitForKeysRead(expected.size()));
  ASSERT_TRUE(run.WaitForMenu(2));
  for (const Key& key : interfaceMenuKeys) {
    ASSERT_TRUE(run.Type({key.typed})) << key.typed;
    expected.insert(expected.end(), key.bytes.begin(), key.bytes.end());
  }
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(Joined(run.KeysRead()), Joined(expected));
}

TEST_F(WindowE2e, ClosingTheWindowOrATerminationSignalEndsTheRunWithExitCodeOneAndRemovesTheScreenFile) {
  WindowManagerLink windowManager(DisplayName());
  ASSERT_TRUE(windowManager.Connected()) << "cannot load Xlib or reach the display";
  struct Way {
    const char* name;
    std::function<void(WindowedRun&, const std::string& window)> end;
  };
  const Way ways[] = {
      {"the window closed", [&](WindowedRun&, const std::string& window) { windowManager.AskToClose(std::stoul(window)); }},
      {"SIGTERM", [](WindowedRun& run, const std::string&) { run.Signal(SIGTERM); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    WindowedRun run(DisplayName(), {});
    std::optional<std::string> window = run.Window();
    ASSERT_TRUE(window.has_value());
    // Keypad Enter chooses a device like Enter; the interface menu then waits.
    ASSERT_TRUE(run.WaitForMenu(1));
    ASSERT_TRUE(run.Focus(*window));
    ASSERT_TRUE(run.Type({"KP_Enter"}));
    ASSERT_TRUE(run.WaitForMenu(2));
    ASSERT_TRUE(std::filesystem::exists(run.Dir() / "1.tmp"));

    way.end(run, *window);
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_FALSE(std::filesystem::exists(run.Dir() / "1.tmp"));
    EXPECT_EQ(Joined(run.KeysRead()), "13 ");
    EXPECT_NE(run.Trace().find(" exit 1\n"), std::string::npos);
  }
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

}  // namespace
}  // namespace vlma1::testing
