// The window backend: the program's side. See window.h.
//
// The program's thread decides what the screen should show whenever the
// program waits (a delay, a key read) or looks for a key, renders it only if
// that differs from what it handed over last, and hands the finished frame
// to the display thread (window_display.h) without waiting for it. While
// waiting, it sleeps until the wait ends, something arrives from the window,
// or the next blink toggle is due, and only when something on screen blinks.
// An idle menu with the cursor hidden therefore costs nothing.
#include "platform/backends/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/backends/frame_source.h"
#include "platform/backends/window_display.h"
#include "platform/backends/window_signals.h"
#include "platform/keyboard.h"
#include "platform/png_writer.h"
#include "platform/runtime.h"
#include "platform/text_renderer.h"

namespace vlma1 {

WindowFrameCounts WindowFrames;

namespace {

using Clock = WindowClock;

// A closed window, or a request to quit, ends the run like every other way
// out, with exit code 1.
constexpr int kWindowClosedExitCode = 1;
// A window that cannot be opened or drawn is a problem of the environment,
// reported as StartPlatform reports the others.
constexpr int kWindowFailedExitCode = 2;

constexpr int kMaxScreenshots = 9999;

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
    display_->Show(frame_, UpdateFrame(frame_, handed_, source));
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
  RgbImage frame_;                     // its pixels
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
