// The window backend. See window.h.
//
// Two threads share the work. The program's thread decides what the screen
// should show whenever the program waits (a delay, a key read) or looks for a
// key, renders it only if that differs from what it handed over last, and
// hands the finished frame to the display thread without waiting for it.
// The display thread owns everything of SDL's (video, the window, its
// renderer, events): it presents the newest frame it holds whenever it is
// free, and passes keys and requests back. While waiting, the program's
// thread sleeps until the wait ends, something arrives from the window, or
// the next blink toggle is due, and only when something on screen blinks. An
// idle menu with the cursor hidden therefore costs nothing.
//
// Why a thread: where the picture is drawn by the processor (an X server
// without a GPU, such as Xvfb), a present takes 3 to 20 ms and more on a
// loaded machine, longer than a fade step. Presented on the program's
// thread, it held the program's clock back: fades ran 20 to 70 ms long on
// average, and up to 350 ms on a loaded machine. Now a frame that is
// replaced before the window is free is simply never shown: the window shows
// what it has time for and the program keeps its pace. There is no vsync for
// the same reason.
//
// Scaling is nearest-neighbour at every factor, so each window pixel is an
// exact colour of the frame. At factors that are not whole numbers (640
// columns in 960) some frame pixels come out one window pixel wider than
// others. A "sharp bilinear" pass (a whole-number prescale, then a linear
// one) would even the widths out, but at the price of blended pixels at
// every edge and a second render target per present; it is left out.
#include "platform/backends/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/backends/frame_source.h"
#include "platform/backends/pc_keys.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/png_writer.h"
#include "platform/runtime.h"
#include "platform/text_renderer.h"
#include "platform/video.h"

// Last: it brings in Xlib, whose macros (None, Status, Bool) would clash with
// names above.
#include <SDL_syswm.h>
#include <X11/Xproto.h>

namespace vlma1 {

WindowFrameCounts WindowFrames;

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "Velmora Magazine #1";

// The window opens at 4:3 and keeps the picture at 4:3 whatever its shape,
// as the PC's monitor showed every mode.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

// A closed window, or a request to quit, ends the run like every other way
// out, with exit code 1.
constexpr int kWindowClosedExitCode = 1;
// A window that cannot be opened or drawn is a problem of the environment,
// reported as StartPlatform reports the others.
constexpr int kWindowFailedExitCode = 2;

constexpr int kMaxScreenshots = 9999;

// ---------------------------------------------------------------------------
// Keys
//
// The key table and its rules are shared with the web page (pc_keys.h); it
// is keyed by USB HID usage, which SDL's scan codes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_TAB == 43 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_F12 == 69 && SDL_SCANCODE_INSERT == 73 && SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_KP_PERIOD == 99);

PcModifiers ModifiersOf(SDL_Keymod held) {
  const int mod = static_cast<int>(held);
  return PcModifiers{.ctrl = (mod & KMOD_CTRL) != 0, .alt = (mod & KMOD_ALT) != 0, .numLock = (mod & KMOD_NUM) != 0};
}

// ---------------------------------------------------------------------------
// Frames

// The largest 4:3 area centred in an output of the given size; the rest is
// black bars. Either the full width or the full height is used, the other
// side is rounded down.
SDL_Rect FourByThreeArea(int outputWidth, int outputHeight) {
  SDL_Rect area{0, 0, outputWidth, outputHeight};
  if (outputWidth * kAspectHeight > outputHeight * kAspectWidth) {
    area.w = outputHeight * kAspectWidth / kAspectHeight;
  } else {
    area.h = outputWidth * kAspectHeight / kAspectWidth;
  }
  area.x = (outputWidth - area.w) / 2;
  area.y = (outputHeight - area.h) / 2;
  return area;
}

// Writes the frame to vlma1-NNNN.png in `folder` with the first number no
// file has. The name is taken with O_EXCL, so neither an earlier screenshot
// nor another run's is ever overwritten.
void WriteScreenshot(const std::string& folder, const RgbImage& frame) {
  for (int number = 1; number <= kMaxScreenshots; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "vlma1-%04d.png", number);
    const std::string path = folder + "/" + name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      std::cerr << "vlma1: cannot write the screenshot " << path << ": " << std::strerror(errno) << "\n";
      return;
    }
    close(fd);
    if (!WritePng(path, frame)) {
      std::cerr << "vlma1: cannot write the screenshot " << path << "\n";
      std::remove(path.c_str());
    }
    return;
  }
  std::cerr << "vlma1: no screenshot written: vlma1-0001.png to vlma1-" << kMaxScreenshots << ".png all exist in " << folder << "\n";
}

// The folder the program started in, where screenshots go even when the
// program moves to another (vlma1-inspect view runs in a temporary folder).
std::string StartFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string(".") : folder.string();
}

// ---------------------------------------------------------------------------
// End signals
//
// SDL's own handlers only set a flag that its event pump looks at before the
// wait for X events begins. A signal that lands between that look and the
// wait (a preempted moment on a loaded machine) is not seen until some other
// event comes, and a menu waiting for a key with nothing blinking then waits
// for ever. So SDL installs none here: the run-time's handler (see
// CatchEndSignals) writes a byte to a pipe, a thread of ours blocked on the
// pipe pushes SDL_QUIT, and SDL wakes a waiting thread for every pushed
// event, whenever the push comes.

class EndSignalWatch {
 public:
  // Starts the thread; Ready() tells whether it runs.
  EndSignalWatch() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    writeFd_ = fds[1];
    // The handler must never block; the thread reads blocking.
    fcntl(writeFd_, F_SETFL, fcntl(writeFd_, F_GETFL) | O_NONBLOCK);
    try {
      thread_ = std::thread(&EndSignalWatch::Watch, readFd_);
    } catch (const std::system_error&) {
      CloseFds();
    }
  }
  ~EndSignalWatch() { Stop(); }
  EndSignalWatch(const EndSignalWatch&) = delete;
  EndSignalWatch& operator=(const EndSignalWatch&) = delete;

  bool Ready() const { return thread_.joinable(); }

  // The run-time's end signal handler wakes the thread from now on.
  void Listen() {
    if (Ready()) WakeOnEndSignal(writeFd_);
  }

  // Stops the wake-ups and ends the thread.
  void Stop() {
    if (writeFd_ >= 0) WakeOnEndSignal(-1);
    // End of file ends the thread's read.
    if (writeFd_ >= 0) close(writeFd_);
    writeFd_ = -1;
    if (thread_.joinable()) thread_.join();
    CloseFds();
  }

 private:
  static void Watch(int readFd) {
    for (;;) {
      char byte = 0;
      const ssize_t got = read(readFd, &byte, 1);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }
    SDL_TLSCleanup();  // what SDL keeps for this thread, which it did not start
  }

  void CloseFds() {
    for (int* fd : {&readFd_, &writeFd_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }

  int readFd_ = -1;
  int writeFd_ = -1;
  std::thread thread_;
};

// ---------------------------------------------------------------------------
// Full screen
//
// A desktop full screen is the window manager's to carry out: SDL asks for it
// through _NET_WM_STATE and does nothing more. Where no window manager runs
// (a bare X server, a kiosk) that request would be lost, so the display
// thread then moves the window over the whole display itself, and back.

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// The 32-bit values (window ids, atoms) of an X window's property of `type`;
// empty when it has none.
std::vector<unsigned long> XProperty(::Display* display, ::Window window, const char* name, ::Atom type) {
  ::Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  const ::Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &left, &data) == Success &&
      data != nullptr && actualType == type && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// The program wakes the display thread by pushing an SDL event, which SDL's
// X11 driver delivers as an X event sent to the window the thread waits on.
// When the program stops the display just as the thread destroys that
// window, the server answers the late send with BadWindow, and Xlib's
// default handler would end the whole process from whichever thread reads
// the answer: the display thread as it closed the display, whose exit then
// tried to join that very thread and aborted. The answer only says that the
// wake came after it was needed; every other X error goes to the handler the
// display thread found.
XErrorHandler foundXErrorHandler = nullptr;

int IgnoreLateWake(::Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return foundXErrorHandler != nullptr ? foundXErrorHandler(display, error) : 0;
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "x11";
}

// Whether a window manager runs that takes full-screen requests: one that
// names its check window on the root window, and on the check window itself
// (so that one that has gone is not taken for a live one), and lists
// _NET_WM_STATE_FULLSCREEN among what it supports. Outside X11 the
// compositor always does.
bool WindowManagerTakesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);

  // A check window that has gone answers with an error, which is no reason
  // to end the program.
  XSync(display, False);
  const auto previousHandler = XSetErrorHandler(IgnoreXError);
  const std::vector<unsigned long> check = XProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  const bool alive = !check.empty() && XProperty(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
  const std::vector<unsigned long> supported = alive ? XProperty(display, root, "_NET_SUPPORTED", XA_ATOM) : std::vector<unsigned long>{};
  const ::Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  return std::ranges::find(supported, fullScreen) != supported.end();
}

// Whether SDL's video shows its windows on a screen. Where no display
// answers, SDL goes on to drivers that draw into memory: an X server that
// resets as its last other client leaves drops a client it is still taking
// in, and the run would then go on in a window no one can see or close.
// Those drivers are taken only when SDL_VIDEODRIVER names one.
bool OnAScreen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && std::string_view(asked).find(name) != std::string_view::npos;
}

// ---------------------------------------------------------------------------
// The display thread

// What the window passed back since the program last looked.
struct Arrivals {
  std::deque<std::uint8_t> keys;
  bool quit = false;  // an end signal, the window closed, or the session ending
  int screenshots = 0;
  std::optional<std::string> failure;  // the window cannot be opened or drawn in
};

// What leaves the window without its picture, or with a picture of the wrong
// size.
constexpr SDL_WindowEventID kRedrawingWindowEvents[] = {
    SDL_WINDOWEVENT_SHOWN,        SDL_WINDOWEVENT_EXPOSED,   SDL_WINDOWEVENT_RESIZED,
    SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED,
};

// SDL's video and the window on a thread of their own. The public calls are
// the program thread's; the thread itself runs Run() and what it calls.
class DisplayThread {
 public:
  // Starts the thread and waits until SDL's video is up or has failed.
  DisplayThread() {
    try {
      thread_ = std::thread(&DisplayThread::Run, this);
    } catch (const std::system_error&) {
      return;
    }
    std::unique_lock lock(mutex_);
    programWake_.wait(lock, [&] { return videoTried_; });
  }
  ~DisplayThread() { Stop(); }
  DisplayThread(const DisplayThread&) = delete;
  DisplayThread& operator=(const DisplayThread&) = delete;

  bool Running() const { return videoUp_; }

  // Opens the window; nothing, or why it cannot be opened.
  std::optional<std::string> Open() {
    std::unique_lock lock(mutex_);
    openWanted_ = true;
    displayWake_.notify_all();
    programWake_.wait(lock, [&] { return opened_ || failure_; });
    return failure_;
  }

  // Hands a frame to the window. One it has not taken yet is replaced.
  void Show(RgbImage frame) {
    bool wake = false;
    {
      std::lock_guard lock(mutex_);
      frame_ = std::move(frame);
      wake = !wakePending_;
      wakePending_ = true;
    }
    if (wake) PushWake();
  }

  Arrivals Take() {
    std::lock_guard lock(mutex_);
    Arrivals arrivals;
    arrivals.keys.swap(keys_.bytes);
    arrivals.quit = quit_;
    arrivals.screenshots = std::exchange(screenshots_, 0);
    arrivals.failure = failure_;
    return arrivals;
  }

  // Sleeps until `deadline` (without one, for as long as it takes) or until
  // something arrives from the window.
  void WaitForArrivals(std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    const auto arrived = [&] { return !keys_.bytes.empty() || quit_ || screenshots_ > 0 || failure_; };
    if (deadline) {
      programWake_.wait_until(lock, *deadline, arrived);
    } else {
      programWake_.wait(lock, arrived);
    }
  }

  // Ends the thread, which closes the window and SDL's video. Idempotent.
  void Stop() {
    if (!thread_.joinable()) return;
    // Xlib ends the process from the thread that reads a fatal X error,
    // which may be this one: its exit then destroys the backend here, and a
    // thread cannot wait for itself (std::thread would abort the process).
    if (std::this_thread::get_id() == thread_.get_id()) {
      thread_.detach();
      return;
    }
    {
      std::lock_guard lock(mutex_);
      stopWanted_ = true;
      displayWake_.notify_all();
    }
    if (videoUp_) PushWake();
    thread_.join();
  }

 private:
  // The program's requests wake the thread in SDL's event wait.
  void PushWake() {
    SDL_Event wake{};
    wake.type = wakeEvent_;
    SDL_PushEvent(&wake);
  }

  // SDL keeps per-thread data (its error text) for a thread it did not start
  // until that thread says it is done with SDL.
  void Run() {
    RunVideo();
    SDL_TLSCleanup();
  }

  void RunVideo() {
    bool up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (up && !OnAScreen()) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      up = false;
    }
    const Uint32 wakeEvent = up ? SDL_RegisterEvents(1) : static_cast<Uint32>(-1);
    if (up && wakeEvent == static_cast<Uint32>(-1)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    {
      std::lock_guard lock(mutex_);
      wakeEvent_ = wakeEvent;
      videoUp_ = up && wakeEvent != static_cast<Uint32>(-1);
      videoTried_ = true;
      programWake_.notify_all();
    }
    if (!videoUp_) return;
    const bool x11 = OnX11();
    if (x11) foundXErrorHandler = XSetErrorHandler(IgnoreLateWake);

    // No window until the program first waits or looks for a key: a run
    // that only prints its usage text never shows one.
    bool open = false;
    {
      std::unique_lock lock(mutex_);
      displayWake_.wait(lock, [&] { return openWanted_ || stopWanted_; });
      open = !stopWanted_;
    }
    if (open && OpenWindow()) {
      for (;;) {
        SDL_Event event;
        if (SDL_WaitEvent(&event) != 0) {
          Handle(event);
          while (SDL_PollEvent(&event) != 0) Handle(event);
        } else {
          SDL_Delay(1);  // a failed wait is tried again, not spun on
        }
        if (!Serve()) break;
      }
    } else if (open) {
      // The program reports the failure and ends, which stops the thread.
      std::unique_lock lock(mutex_);
      displayWake_.wait(lock, [&] { return stopWanted_; });
    }

    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (x11) XSetErrorHandler(foundXErrorHandler);
  }

  // The window stays hidden until its renderer exists: an accelerated
  // renderer may replace the window by one of another visual, and the user
  // should see one window appear, not one that comes and goes.
  bool OpenWindow() {
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) return Fail("cannot draw in the window");
    SDL_ShowWindow(window_);
    SDL_StartTextInput();
    std::lock_guard lock(mutex_);
    opened_ = true;
    programWake_.notify_all();
    return true;
  }

  // Passes the failure to the program, which ends the run; false.
  bool Fail(const char* what) {
    std::lock_guard lock(mutex_);
    failure_ = std::string(what) + ": " + SDL_GetError();
    programWake_.notify_all();
    return false;
  }

  // Takes the program's newest frame and presents what needs it; false once
  // the program wants the thread to end.
  bool Serve() {
    std::optional<RgbImage> frame;
    {
      std::lock_guard lock(mutex_);
      if (stopWanted_) return false;
      wakePending_ = false;
      frame.swap(frame_);
    }
    if (frame) {
      image_ = std::move(*frame);
      redraw_ = true;
    }
    if (redraw_ && image_.width > 0 && !drawingFailed_) {
      redraw_ = false;
      drawingFailed_ = !Present(image_);
    }
    return true;
  }

  // Shows a frame of any size at 4:3, letterboxed, sampled nearest-neighbour.
  bool Present(const RgbImage& frame) {
    if (texture_ == nullptr || textureWidth_ != frame.width || textureHeight_ != frame.height) {
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
      if (texture_ == nullptr) return Fail("cannot draw in the window");
      SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
      textureWidth_ = frame.width;
      textureHeight_ = frame.height;
    }
    SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 3);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const SDL_Rect area = FourByThreeArea(outputWidth, outputHeight);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    SDL_RenderPresent(renderer_);
    ++WindowFrames.presented;
    return true;
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:  // an end signal, or the session ending
        Arrive([&] { quit_ = true; });
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Arrive([&] { quit_ = true; });
        if (std::ranges::find(kRedrawingWindowEvents, event.window.event) != std::end(kRedrawingWindowEvents)) redraw_ = true;
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The texture's contents went with the device; it is made anew.
        if (texture_ != nullptr) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        redraw_ = true;
        break;
      case SDL_RENDER_TARGETS_RESET:
        redraw_ = true;
        break;
      case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
      default:
        break;
    }
  }

  // Changes what waits for the program, and wakes it.
  template <typename Change>
  void Arrive(Change change) {
    std::lock_guard lock(mutex_);
    change();
    programWake_.notify_all();
  }

  void HandleKeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const PcModifiers held = ModifiersOf(static_cast<SDL_Keymod>(key.keysym.mod));
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    if (enter && held.alt) {
      if (key.repeat == 0) ToggleFullScreen();
      return;
    }
    if (code == SDL_SCANCODE_F5 && CtrlWithoutAlt(held)) {
      if (key.repeat == 0) Arrive([&] { ++screenshots_; });
      return;
    }
    // The key code of a key that types a character is that character, in
    // the user's layout: Ctrl+letter goes by it.
    Type(PcKeyBytes(static_cast<int>(code), static_cast<char32_t>(key.keysym.sym), held));
  }

  // Typed text in the user's layout.
  void HandleText(std::string_view text) { Type(PcTextBytes(text, ModifiersOf(SDL_GetModState()))); }

  void Type(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return;
    Arrive([&] { keys_.bytes.insert(keys_.bytes.end(), bytes.begin(), bytes.end()); });
  }

  void ToggleFullScreen() {
    if (fullByHand_) {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
      fullByHand_ = false;
    } else if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
      SDL_SetWindowFullscreen(window_, 0);
    } else if (WindowManagerTakesFullScreen(window_)) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_Rect display{};
      const int index = SDL_GetWindowDisplayIndex(window_);
      if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_SetWindowPosition(window_, display.x, display.y);
      SDL_SetWindowSize(window_, display.w, display.h);
      SDL_RaiseWindow(window_);
      fullByHand_ = true;
    }
    redraw_ = true;
  }

  std::thread thread_;

  // Shared by both threads, under mutex_.
  std::mutex mutex_;
  std::condition_variable programWake_;  // something arrived for the program
  std::condition_variable displayWake_;  // a request for the thread before its window is open
  bool videoTried_ = false;
  bool videoUp_ = false;  // set once, before the constructor returns
  Uint32 wakeEvent_ = 0;  // likewise
  bool openWanted_ = false;
  bool opened_ = false;
  bool stopWanted_ = false;
  std::optional<RgbImage> frame_;  // the newest frame, until the thread takes it
  bool wakePending_ = false;       // a wake event for it is on its way
  KeyboardBuffer keys_;
  bool quit_ = false;
  int screenshots_ = 0;
  std::optional<std::string> failure_;

  // The display thread's alone.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  RgbImage image_;       // the frame on screen, kept to redraw it
  bool redraw_ = false;  // the window lost its picture (resized, exposed)
  bool drawingFailed_ = false;
  bool fullByHand_ = false;  // full screen without a window manager
  SDL_Rect windowed_{};      // where the window was before that
};

// ---------------------------------------------------------------------------
// The backend: the program's side

enum class Pace {
  Now,        // hand a change over at once
  FrameRate,  // at most once per VGA frame, for a program that polls the keyboard in a loop
};

class WindowBackend final : public Backend {
 public:
  WindowBackend(std::unique_ptr<EndSignalWatch> endSignals, std::unique_ptr<DisplayThread> display)
      : start_(Clock::now()), screenshotFolder_(StartFolder()), endSignals_(std::move(endSignals)), display_(std::move(display)) {}
  ~WindowBackend() override { Close(); }
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  std::uint64_t NowMs() override {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
  }

  void LookForKey() override {
    if (closed_) return;
    EnsureOpen();
    TakeArrivals();
    OfferFrame(Pace::FrameRate);
  }

  void WaitForKey() override {
    // After Close no key can ever come.
    if (closed_) EndProgram(EndKind::Interrupted, kWindowClosedExitCode);
    EnsureOpen();
    Serve(std::nullopt);
  }

  void Delay(std::uint32_t ms) override {
    // A delay of nothing lets no time pass, so there is nothing new to see:
    // the 63 palettes of a FadeIn(0) reach the window as one, at the next
    // wait, as they reached a monitor within one refresh.
    if (ms == 0) return;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    if (closed_) {
      std::this_thread::sleep_until(deadline);
      return;
    }
    EnsureOpen();
    Serve(deadline);
  }

  void Close() override {
    if (closed_) return;
    closed_ = true;
    // No quit event is pushed once SDL's video is gone.
    if (endSignals_) endSignals_->Stop();
    display_->Stop();
  }

 private:
  Micros SinceStart() const { return std::chrono::duration_cast<Micros>(Clock::now() - start_); }

  [[noreturn]] void FailWindow(const std::string& why) {
    std::cerr << "vlma1: " << why << "\n";
    EndProgram(EndKind::Interrupted, kWindowFailedExitCode);
  }

  void EnsureOpen() {
    if (open_) return;
    if (const std::optional<std::string> failure = display_->Open()) FailWindow(*failure);
    open_ = true;
  }

  // Hands frames over and sleeps until the deadline, or without one until
  // the keyboard queue holds a key.
  void Serve(std::optional<Clock::time_point> deadline) {
    for (;;) {
      TakeArrivals();
      OfferFrame(Pace::Now);
      if (!deadline && !Keyboard.bytes.empty()) return;
      if (deadline && Clock::now() >= *deadline) return;

      std::optional<Clock::time_point> wake = deadline;
      if (std::optional<Micros> toggle = NextBlinkToggle(SinceStart())) {
        const Clock::time_point toggleAt = start_ + *toggle;
        wake = wake ? std::min(*wake, toggleAt) : toggleAt;
      }
      display_->WaitForArrivals(wake);
    }
  }

  // Keys into the keyboard queue, screenshots written, and the end of the
  // run when the window asks for it.
  void TakeArrivals() {
    Arrivals arrivals = display_->Take();
    Keyboard.bytes.insert(Keyboard.bytes.end(), arrivals.keys.begin(), arrivals.keys.end());
    for (int i = 0; i < arrivals.screenshots; ++i) WriteScreenshot(screenshotFolder_, RenderFrame(DrawnFrameSource()));
    if (arrivals.failure) FailWindow(*arrivals.failure);
    if (arrivals.quit) {
      EndIfSignalled();
      EndProgram(EndKind::Interrupted, kWindowClosedExitCode);
    }
  }

  void OfferFrame(Pace pace) {
    const Clock::time_point now = Clock::now();
    FrameSource source = ShownFrameSource(std::chrono::duration_cast<Micros>(now - start_));
    if (handed_ && SameFrame(*handed_, source)) return;
    if (pace == Pace::FrameRate && now - lastHanded_ < Micros(kVgaFrameMicros)) return;
    display_->Show(RenderFrame(source));
    ++WindowFrames.handed;
    handed_ = std::move(source);
    lastHanded_ = now;
  }

  const Clock::time_point start_;
  const std::string screenshotFolder_;
  std::unique_ptr<EndSignalWatch> endSignals_;
  std::unique_ptr<DisplayThread> display_;
  bool open_ = false;
  std::optional<FrameSource> handed_;  // what the window was given last
  Clock::time_point lastHanded_{};
  bool closed_ = false;
};

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend() {
  if (!DisplayNamed()) return nullptr;
  // End signals become a quit event, which ends the run through the exit
  // path. The run-time's handlers wake the watch thread for it; SDL's own
  // (SIGINT and SIGTERM only, ending with exit code 1) are the fallback where
  // the thread cannot run.
  auto endSignals = std::make_unique<EndSignalWatch>();
  if (endSignals->Ready()) SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  auto display = std::make_unique<DisplayThread>();
  if (!display->Running()) {
    SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
    return nullptr;
  }
  endSignals->Listen();
  return std::make_unique<WindowBackend>(std::move(endSignals), std::move(display));
}

}  // namespace vlma1
