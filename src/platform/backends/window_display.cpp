// The window's display thread. See window_display.h.
#include "platform/backends/window_display.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/backends/window.h"
#include "platform/backends/window_keys.h"

// Last: it brings in Xlib, whose macros (None, Status, Bool) clash with
// names in other headers.
#include <SDL_syswm.h>
#include <X11/Xproto.h>

namespace vlma1 {
namespace {

constexpr const char* kTitle = "Velmora Magazine #1";

// The window opens at 4:3 and keeps the picture at 4:3 whatever its shape,
// as the PC's monitor showed every mode.
constexpr int kDefaultWidth = 960;
constexpr int kDefaultHeight = 720;
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 240;
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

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

// What leaves the window without its picture, or with a picture of the wrong
// size.
constexpr SDL_WindowEventID kRedrawingWindowEvents[] = {
    SDL_WINDOWEVENT_SHOWN,        SDL_WINDOWEVENT_EXPOSED,   SDL_WINDOWEVENT_RESIZED,
    SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_RESTORED,
};

}  // namespace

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

// Changes what waits for the program, and wakes it.
template <typename Change>
void DisplayThread::Arrive(Change change) {
  std::lock_guard lock(mutex_);
  change();
  programWake_.notify_all();
}

DisplayThread::DisplayThread() {
  try {
    thread_ = std::thread(&DisplayThread::Run, this);
  } catch (const std::system_error&) {
    return;
  }
  std::unique_lock lock(mutex_);
  programWake_.wait(lock, [&] { return videoTried_; });
}
std::optional<std::string> DisplayThread::Open() {
  std::unique_lock lock(mutex_);
  openWanted_ = true;
  displayWake_.notify_all();
  programWake_.wait(lock, [&] { return opened_ || failure_; });
  return failure_;
}

void DisplayThread::Show(RgbImage frame) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    frame_ = std::move(frame);
    wake = !wakePending_;
    wakePending_ = true;
  }
  if (wake) PushWake();
}

Arrivals DisplayThread::Take() {
  std::lock_guard lock(mutex_);
  Arrivals arrivals;
  arrivals.keys.swap(keys_.bytes);
  arrivals.quit = quit_;
  arrivals.screenshots = std::exchange(screenshots_, 0);
  arrivals.failure = failure_;
  return arrivals;
}

void DisplayThread::WaitForArrivals(std::optional<WindowClock::time_point> deadline) {
  std::unique_lock lock(mutex_);
  const auto arrived = [&] { return !keys_.bytes.empty() || quit_ || screenshots_ > 0 || failure_; };
  if (deadline) {
    programWake_.wait_until(lock, *deadline, arrived);
  } else {
    programWake_.wait(lock, arrived);
  }
}

void DisplayThread::Stop() {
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

// The program's requests wake the thread in SDL's event wait.
void DisplayThread::PushWake() {
  SDL_Event wake{};
  wake.type = wakeEvent_;
  SDL_PushEvent(&wake);
}

// SDL keeps per-thread data (its error text) for a thread it did not start
// until that thread says it is done with SDL.
void DisplayThread::Run() {
  RunVideo();
  SDL_TLSCleanup();
}

void DisplayThread::RunVideo() {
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
bool DisplayThread::OpenWindow() {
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
bool DisplayThread::Fail(const char* what) {
  std::lock_guard lock(mutex_);
  failure_ = std::string(what) + ": " + SDL_GetError();
  programWake_.notify_all();
  return false;
}

// Takes the program's newest frame and presents what needs it; false once
// the program wants the thread to end.
bool DisplayThread::Serve() {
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
bool DisplayThread::Present(const RgbImage& frame) {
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

void DisplayThread::Handle(const SDL_Event& event) {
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
      HandleKey(ReadWindowKey(event.key));
      break;
    case SDL_TEXTINPUT:
      Type(WindowTextBytes(event.text.text, SDL_GetModState()));
      break;
    default:
      break;
  }
}

void DisplayThread::HandleKey(const WindowKey& key) {
  switch (key.action) {
    case WindowKey::Action::Type:
      Type(key.bytes);
      break;
    case WindowKey::Action::ToggleFullScreen:
      fullScreen_.Toggle(window_);
      redraw_ = true;
      break;
    case WindowKey::Action::Screenshot:
      Arrive([&] { ++screenshots_; });
      break;
  }
}

void DisplayThread::Type(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return;
  Arrive([&] { keys_.bytes.insert(keys_.bytes.end(), bytes.begin(), bytes.end()); });
}

}  // namespace vlma1
