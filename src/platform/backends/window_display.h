// The window's display: SDL's video and the window on a thread of their own.
//
// The program's thread hands over finished frames without waiting; the
// display thread owns everything of SDL's (video, the window, its renderer,
// events), presents the newest frame it holds whenever it is free, and
// passes keys and requests back. Where the picture is drawn by the processor
// (an X server without a GPU, such as Xvfb), a present takes 3 to 20 ms and
// more on a loaded machine, longer than a fade step: presented on the
// program's thread, it held the program's clock back (fades ran 20 to 70 ms
// long on average, up to 350 ms on a loaded machine). Now a frame that is
// replaced before the window is free is simply never shown: the window shows
// what it has time for and the program keeps its pace. There is no vsync for
// the same reason.
//
// The program hands over only what changed (a marquee step is a few cells),
// and the thread writes only that into the window's pixels and sends only
// that to the display. On X11 those are the window's own pixels, sent with
// the shared-memory extension where the server has it, not a texture that
// OpenGL redraws whole: where OpenGL is drawn by the processor (llvmpipe on
// Xvfb or a machine without a GPU driver), a whole redraw for each marquee
// step cost a sixth of a core.
//
// Scaling is nearest-neighbour at every factor, so each window pixel is an
// exact colour of the frame. At factors that are not whole numbers (640
// columns in 960) some frame pixels come out one window pixel wider than
// others. A "sharp bilinear" pass (a whole-number prescale, then a linear
// one) would even the widths out, but at the price of blended pixels at
// every edge and a second render target per present; it is left out.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/frame_source.h"
#include "platform/backends/window_full_screen.h"
#include "platform/backends/window_scaling.h"
#include "platform/keyboard.h"
#include "platform/rgb_image.h"

namespace vlma1 {

struct WindowKey;

using WindowClock = std::chrono::steady_clock;

// What the window passed back since the program last looked.
struct Arrivals {
  std::deque<std::uint8_t> keys;
  bool quit = false;  // an end signal, the window closed, or the session ending
  int screenshots = 0;
  std::optional<std::string> failure;  // the window cannot be opened or drawn in
};

// The largest 4:3 area centred in an output of the given size; the rest is
// black bars. Either the full width or the full height is used, the other
// side is rounded down.
SDL_Rect FourByThreeArea(int outputWidth, int outputHeight);

// Copies rectangle `rect` of one frame into another of the same size.
void CopyRect(const RgbImage& from, RgbImage& to, const PixelRect& rect);

// The public calls are the program thread's; the thread itself runs Run()
// and what it calls.
class DisplayThread {
 public:
  // Starts the thread and waits until SDL's video is up or has failed.
  DisplayThread();
  ~DisplayThread() { Stop(); }
  DisplayThread(const DisplayThread&) = delete;
  DisplayThread& operator=(const DisplayThread&) = delete;

  bool Running() const { return videoUp_; }

  // Opens the window; nothing, or why it cannot be opened.
  std::optional<std::string> Open();

  // Hands the window a frame whose `changed` rectangles differ from the one
  // handed before (all of it when its size differs). Changes the window has
  // not taken yet add up.
  void Show(const RgbImage& frame, const std::vector<PixelRect>& changed);

  Arrivals Take();

  // Sleeps until `deadline` (without one, for as long as it takes) or until
  // something arrives from the window.
  void WaitForArrivals(std::optional<WindowClock::time_point> deadline);

  // Ends the thread, which closes the window and SDL's video. Idempotent.
  void Stop();

 private:
  void PushWake();
  void Run();
  void RunVideo();
  bool OpenWindow();
  bool Fail(const char* what);
  bool Serve();
  std::optional<WindowPixels> LockPixels();
  void UnlockPixels();
  bool PresentWhole();
  bool PresentChanged(const std::vector<PixelRect>& changed);
  void Handle(const SDL_Event& event);
  template <typename Change>
  void Arrive(Change change);
  void HandleKey(const WindowKey& key);
  void Type(const std::vector<std::uint8_t>& bytes);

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
  RgbImage frame_;                   // the newest frame the program handed over
  std::vector<PixelRect> changed_;   // what changed in it since the thread last took it
  bool changedAll_ = false;          // or all of it
  bool wakePending_ = false;         // a wake event for it is on its way
  // Past this many rectangles waiting, the whole frame is taken instead.
  static constexpr std::size_t kMostRectangles = 256;
  KeyboardBuffer keys_;
  bool quit_ = false;
  int screenshots_ = 0;
  std::optional<std::string> failure_;

  // The display thread's alone.
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's pixels, valid until it is resized
  std::optional<FrameScaler> scaler_;  // for the frame's size and the window's
  RgbImage image_;       // the frame on screen, kept to redraw it
  bool redraw_ = false;  // the window lost its picture (resized, exposed), or all of it changed
  bool drawingFailed_ = false;
  FullScreenSwitch fullScreen_;
};

}  // namespace vlma1
