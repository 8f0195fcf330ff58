// The web backend. See web.h.
//
// The page's side lives in web/vlma1.js as `Module.page`; the calls below are
// its whole interface with the program:
//   present(pixels, width, height)  draws an RGB frame on the canvas
//   nextKey(buffer, size)           the oldest queued key press, or 0
//   wait(ms)                        a promise kept after ms, or at once when a
//                                   key press arrives
//   now()                           milliseconds since navigation
// The page calls nothing in the program while the program sleeps: keys wait
// in the page's queue until the program next wakes and takes them.
#include "platform/backends/web.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/backends/frame_source.h"
#include "platform/backends/headless.h"
#include "platform/backends/pc_keys.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mod_player.h"
#include "platform/runtime.h"

namespace vlma1 {

namespace {

// clang-format off
EM_JS(void, PagePresent, (const std::uint8_t* pixels, int width, int height), {
  Module.page.present(pixels, width, height);
});
EM_JS(int, PageNextKey, (char* buffer, int size), {
  return Module.page.nextKey(buffer, size);
});
EM_ASYNC_JS(void, PageWait, (double ms), {
  await Module.page.wait(ms);
});
EM_JS(double, PageNow, (), {
  return Module.page.now();
});
// clang-format on

// A key press from the page: its DOM code, its key text, and the modifiers
// as bits.
constexpr int kKeyPressed = 1;
constexpr int kCtrlHeld = 2;
constexpr int kAltHeld = 4;
constexpr int kNumLockOn = 8;

// The page is given a moment at least this often while a program computes
// without waiting, so that it keeps drawing and taking keys.
constexpr double kLongestBusyMs = 50;

void Present(const FrameSource& source) {
  const RgbImage frame = RenderFrame(source);
  PagePresent(frame.pixels.data(), frame.width, frame.height);
}

// Takes the key presses the page has queued into the keyboard buffer.
void TakeKeys() {
  std::array<char, 128> buffer{};
  while (const int flags = PageNextKey(buffer.data(), static_cast<int>(buffer.size()))) {
    if ((flags & kKeyPressed) == 0) break;
    // The page writes the code, a zero byte, the key text, a zero byte.
    const std::string_view code(buffer.data());
    const std::string_view key(buffer.data() + code.size() + 1);
    PcModifiers held;
    held.ctrl = (flags & kCtrlHeld) != 0;
    held.alt = (flags & kAltHeld) != 0;
    held.numLock = (flags & kNumLockOn) != 0;
    for (std::uint8_t byte : PcKeyBytesForDom(code, key, held)) Keyboard.bytes.push_back(byte);
  }
}

class WebBackend final : public Backend {
 public:
  WebBackend() : start_(PageNow()) { ShowHostPrintOnScreen(true); }

  std::uint64_t NowMs() override { return static_cast<std::uint64_t>(SinceStartMs()); }

  void LookForKey() override {
    TakeKeys();
    OfferFrame();
    // A program that polls the keyboard in a loop still lets the page run.
    if (PageNow() - lastYield_ >= kVgaFrameMicros / 1000.0) Yield(0);
  }

  void WaitForKey() override {
    if (closed_) EndProgram(EndKind::Interrupted, 1);
    Serve(std::nullopt);
  }

  void Delay(std::uint32_t ms) override {
    // As in the window: a delay of nothing lets no time pass and shows
    // nothing new.
    if (ms == 0) return;
    Serve(SinceStartMs() + ms);
  }

  void Close() override { closed_ = true; }

 private:
  double SinceStartMs() const { return PageNow() - start_; }

  void Yield(double ms) {
    PageWait(ms);
    lastYield_ = PageNow();
    EndIfSignalled();
  }

  // Hands frames over and sleeps until the deadline, or without one until the
  // keyboard queue holds a key. Music is fed on every wake.
  void Serve(std::optional<double> deadline) {
    for (;;) {
      TakeKeys();
      OfferFrame();
      RunWakeHooks();
      if (!deadline && !Keyboard.bytes.empty()) return;
      const double now = SinceStartMs();
      if (deadline && now >= *deadline) return;

      double wake = deadline.value_or(now + kIdleWakeMs);
      if (std::optional<Micros> toggle = NextBlinkToggle(Micros(static_cast<std::int64_t>(now * 1000)))) {
        wake = std::min(wake, static_cast<double>(toggle->count()) / 1000.0);
      }
      if (MusicIsPlaying()) wake = std::min(wake, now + kMusicFeedMs);
      Yield(std::max(0.0, wake - now));
    }
  }

  void OfferFrame() {
    FrameSource source = ShownFrameSource(Micros(static_cast<std::int64_t>(SinceStartMs() * 1000)));
    if (shown_ && SameFrame(*shown_, source)) return;
    Present(source);
    shown_ = std::move(source);
  }

  // With nothing blinking and nothing playing, an idle wait wakes only for
  // keys; this bounds it all the same.
  static constexpr double kIdleWakeMs = 1000;
  // The music's queue in the page holds a little more than this.
  static constexpr double kMusicFeedMs = 50;

  const double start_;
  double lastYield_ = 0;
  std::optional<FrameSource> shown_;
  bool closed_ = false;
};

// The headless backend's virtual time and script, shown on the page as the
// run goes.
class ScriptedWebBackend final : public Backend {
 public:
  explicit ScriptedWebBackend(std::vector<ScriptItem> script) : headless_(std::move(script)), lastYield_(PageNow()) {
    ShowHostPrintOnScreen(true);
  }

  std::uint64_t NowMs() override { return headless_.NowMs(); }
  void LookForKey() override {
    GiveThePageAMoment();
    headless_.LookForKey();
  }
  void WaitForKey() override {
    GiveThePageAMoment();
    headless_.WaitForKey();
  }
  void KeyTaken() override { headless_.KeyTaken(); }
  void Delay(std::uint32_t ms) override {
    GiveThePageAMoment();
    headless_.Delay(ms);
  }
  void Close() override { headless_.Close(); }

 private:
  void GiveThePageAMoment() {
    if (PageNow() - lastYield_ < kLongestBusyMs) return;
    FrameSource source = ShownFrameSource(Micros(static_cast<std::int64_t>(headless_.NowMs() * 1000)));
    if (!shown_ || !SameFrame(*shown_, source)) {
      Present(source);
      shown_ = std::move(source);
    }
    PageWait(0);
    lastYield_ = PageNow();
  }

  HeadlessBackend headless_;
  double lastYield_;
  std::optional<FrameSource> shown_;
};

}  // namespace

std::unique_ptr<Backend> MakeWebBackend() { return std::make_unique<WebBackend>(); }

std::unique_ptr<Backend> MakeScriptedWebBackend(std::vector<ScriptItem> script) {
  return std::make_unique<ScriptedWebBackend>(std::move(script));
}

void ShowFinalWebFrame() { Present(DrawnFrameSource()); }

}  // namespace vlma1
