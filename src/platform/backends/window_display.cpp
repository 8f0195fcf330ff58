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
#include "platform/issue_title.h"

// Last: it brings in Xlib, whose macros (None, Status, Bool) clash with
// names in other headers.
#include <SDL_syswm.h>
#include <X11/Xproto.h>

namespace vlma1 {
namespace {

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

// The answer may be read as late as SDL's closing of its connection for
// wake-ups, when SDL's video quits. SDL puts back the handler it found when
// its video started just before it closes that connection, so the handler
// goes in before SDL's video starts, for the rest of the process (Xlib's
// handler is the process's, whatever the display). Installed once, it never
// passes an error to itself.
void IgnoreLateWakes() {
  static const bool installed = [] {
    foundXErrorHandler = XSetErrorHandler(IgnoreLateWake);
    return true;
  }();
  (void)installed;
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

void CopyRect(const RgbImage& from, RgbImage& to, const PixelRect& rect) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const std::size_t start = (static_cast<std::size_t>(y) * static_cast<std::size_t>(from.width) + static_cast<std::size_t>(rect.x)) * 3;
    std::copy_n(from.pixels.begin() + static_cast<std::ptrdiff_t>(start), static_cast<std::size_t>(rect.width) * 3,
                to.pixels.begin() + static_cast<std::ptrdiff_t>(start));
  }
}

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

void DisplayThread::Show(const RgbImage& frame, const std::vector<PixelRect>& changed) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    const bool sameSize = frame_.width == frame.width && frame_.height == frame.height;
    if (!sameSize || changedAll_ || changed_.size() + changed.size() > kMostRectangles) {
      frame_ = frame;
      changed_.clear();
      changedAll_ = true;
    } else {
      for (const PixelRect& rect : changed) CopyRect(frame, frame_, rect);
      changed_.insert(changed_.end(), changed.begin(), changed.end());
    }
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
  IgnoreLateWakes();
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
  // SDL would put the window's pixels on an OpenGL texture and redraw it
  // whole for every change; the X server takes the changed rectangles.
  if (x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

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

  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The window stays hidden until its pixels can be had: the user should see
// one window appear, not one that comes and goes.
bool DisplayThread::OpenWindow() {
  window_ = SDL_CreateWindow(kIssueTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWidth, kDefaultHeight,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return Fail("cannot open the window");
  SDL_SetWindowMinimumSize(window_, kMinimumWidth, kMinimumHeight);
  if (SDL_GetWindowSurface(window_) == nullptr) return Fail("cannot draw in the window");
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

// Takes what the program changed and presents it; false once the program
// wants the thread to end.
bool DisplayThread::Serve() {
  std::vector<PixelRect> changed;
  {
    std::lock_guard lock(mutex_);
    if (stopWanted_) return false;
    wakePending_ = false;
    if (changedAll_) {
      image_ = frame_;
      redraw_ = true;
    } else {
      for (const PixelRect& rect : changed_) CopyRect(frame_, image_, rect);
      changed.swap(changed_);
    }
    changedAll_ = false;
    changed_.clear();
  }
  if (image_.width == 0 || drawingFailed_) return true;
  if (redraw_) {
    redraw_ = false;
    drawingFailed_ = !PresentWhole();
  } else if (!changed.empty()) {
    drawingFailed_ = !PresentChanged(changed);
  }
  return true;
}

// The window's pixels now, ready to write, and the scaler for their size; a
// resized window gets a new surface.
std::optional<WindowPixels> DisplayThread::LockPixels() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr || (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0)) {
    Fail("cannot draw in the window");
    return std::nullopt;
  }
  const SDL_Rect area = FourByThreeArea(surface_->w, surface_->h);
  const PixelRect shown{area.x, area.y, area.w, area.h};
  if (!scaler_ || !scaler_->Fits(image_.width, image_.height, shown)) scaler_.emplace(image_.width, image_.height, shown);
  const SDL_PixelFormat& format = *surface_->format;
  WindowPixels pixels;
  pixels.pixels = static_cast<std::uint8_t*>(surface_->pixels);
  pixels.pitch = surface_->pitch;
  pixels.packing = PixelPacking{format.BytesPerPixel, format.Rloss, format.Gloss, format.Bloss,
                                format.Rshift, format.Gshift, format.Bshift, format.Amask};
  return pixels;
}

void DisplayThread::UnlockPixels() {
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// The whole window: black bars, and the frame at 4:3 between them.
bool DisplayThread::PresentWhole() {
  const std::optional<WindowPixels> pixels = LockPixels();
  if (!pixels) return false;
  SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  scaler_->Scale(image_, PixelRect{0, 0, image_.width, image_.height}, *pixels);
  UnlockPixels();
  if (SDL_UpdateWindowSurface(window_) != 0) return Fail("cannot draw in the window");
  ++WindowFrames.presented;
  return true;
}

// Only what changed: on X11 only those rectangles travel to the server.
bool DisplayThread::PresentChanged(const std::vector<PixelRect>& changed) {
  const std::optional<WindowPixels> pixels = LockPixels();
  if (!pixels) return false;
  std::vector<SDL_Rect> shown;
  for (const PixelRect& rect : changed) {
    const PixelRect drawn = scaler_->Scale(image_, rect, *pixels);
    if (drawn.width > 0 && drawn.height > 0) shown.push_back(SDL_Rect{drawn.x, drawn.y, drawn.width, drawn.height});
  }
  UnlockPixels();
  if (!shown.empty() && SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size())) != 0) {
    return Fail("cannot draw in the window");
  }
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
