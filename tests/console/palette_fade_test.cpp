// Checks the palette fades: a fade takes as many passes as the largest gap
// between the working and the saved level (at least one), each pass writes
// the whole working palette to the DAC and waits once, FadeIn ends on the
// palette found at start-up, and the fades step WorkPalette whatever the DAC
// holds meanwhile.
//
// The headless clock shows the waits as virtual time; where a test needs to
// see each pass, a recording backend keeps the DAC and WorkPalette as they
// were at every wait (each pass writes the DAC, then waits).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "console/console.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

struct Pass {
  std::uint32_t delay;
  DacPalette dac;
  DacPalette work;
};

// A backend that only keeps time and records every wait; the fades never read keys.
class PassRecorder final : public Backend {
 public:
  explicit PassRecorder(std::vector<Pass>& passes) : passes_(passes) {}
  std::uint64_t NowMs() override { return now_; }
  void LookForKey() override { ADD_FAILURE() << "a fade looked for a key"; }
  void WaitForKey() override {
    ADD_FAILURE() << "a fade waited for a key";
    EndProgram(EndKind::ScriptEnded, kScriptEndedExitCode);
  }
  void Delay(std::uint32_t ms) override {
    now_ += ms;
    passes_.push_back(Pass{ms, Video.dac, WorkPalette});
  }
  void Close() override {}

 private:
  std::vector<Pass>& passes_;
  std::uint64_t now_ = 0;
};

DacPalette Filled(std::uint8_t level) {
  DacPalette palette{};
  palette.fill(level);
  return palette;
}

// Levels 0 to 5 spread over the palette, so that both ends of the range and
// every entry take part.
DacPalette UpToFive() {
  DacPalette palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 6);
  return palette;
}

// Level 1 in a few scattered components, the first and the last among them.
DacPalette SparseOnes() {
  DacPalette palette{};
  palette[0] = 1;
  palette[7 * 3 + 2] = 1;
  palette[767] = 1;
  return palette;
}

DacPalette OneComponent(std::size_t index, std::uint8_t level) {
  DacPalette palette{};
  palette[index] = level;
  return palette;
}

class PaletteFade : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    StartConsoleServices();  // the standard text palette of the mode set
  }

  // The palette in effect at start-up, as the program would find it.
  static void StartWith(const DacPalette& palette) {
    Video.dac = palette;
    StartConsoleServices();
  }

  // From here on every wait is recorded in passes_.
  void RecordPasses() { ActiveBackend = std::make_unique<PassRecorder>(passes_); }

  std::vector<Pass> passes_;
};

TEST_F(PaletteFade, StandardTextPaletteFadesOutIn63PassesOf10Ms) {
  ASSERT_EQ(SavedPalette, DefaultTextDac());
  const std::uint64_t start = NowMs();
  EXPECT_EQ(FadeOut(10), 63);
  EXPECT_EQ(NowMs() - start, 630u);
  EXPECT_EQ(Video.dac, Filled(0));
  EXPECT_EQ(WorkPalette, Filled(0));
}

TEST_F(PaletteFade, FadeInWithoutDelayAfterFadeOutTakesAsManyPassesAndNoTime) {
  const int out = FadeOut(10);
  const std::uint64_t afterOut = NowMs();
  EXPECT_EQ(FadeIn(0), out);
  EXPECT_EQ(NowMs(), afterOut);
  EXPECT_EQ(Video.dac, DefaultTextDac());
  EXPECT_EQ(WorkPalette, DefaultTextDac());
}

TEST_F(PaletteFade, PassCountIsTheHighestLevelAndAtLeastOne) {
  struct Case {
    const char* what;
    DacPalette palette;
    int passes;
    std::uint16_t sum;
  };
  const Case kCases[] = {
      {"all levels 0", Filled(0), 1, 0},
      {"a few levels 1", SparseOnes(), 1, 3},
      {"levels up to 5", UpToFive(), 5, 128 * 15},
      {"red of entry 0 at 37", OneComponent(0, 37), 37, 37},
      {"blue of entry 255 at 63", OneComponent(767, 63), 63, 63},
      {"every level 63", Filled(63), 63, 768 * 63},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    StartWith(c.palette);
    EXPECT_EQ(SavedPalette, c.palette);
    EXPECT_EQ(WorkPalette, c.palette);
    EXPECT_EQ(SavedPaletteSum, c.sum);

    std::uint64_t start = NowMs();
    EXPECT_EQ(FadeOut(10), c.passes);
    EXPECT_EQ(NowMs() - start, 10u * static_cast<unsigned>(c.passes));
    EXPECT_EQ(Video.dac, Filled(0));

    start = NowMs();
    EXPECT_EQ(FadeIn(10), c.passes);
    EXPECT_EQ(NowMs() - start, 10u * static_cast<unsigned>(c.passes));
    EXPECT_EQ(Video.dac, c.palette);
    EXPECT_EQ(WorkPalette, c.palette);
  }
}

TEST_F(PaletteFade, FadeOutTwiceMakesOnePassTheSecondTime) {
  FadeOut(10);
  RecordPasses();
  EXPECT_EQ(FadeOut(10), 1);
  ASSERT_EQ(passes_.size(), 1u);
  EXPECT_EQ(passes_[0].delay, 10u);
  EXPECT_EQ(passes_[0].dac, Filled(0)) << "the one pass writes black";
  EXPECT_EQ(Video.dac, Filled(0));
}

TEST_F(PaletteFade, FadeInTwiceMakesOnePassTheSecondTimeAndEndsOnTheSavedPalette) {
  FadeOut(10);
  FadeIn(10);
  RecordPasses();
  EXPECT_EQ(FadeIn(10), 1);
  ASSERT_EQ(passes_.size(), 1u);
  EXPECT_EQ(passes_[0].delay, 10u);
  EXPECT_EQ(Video.dac, SavedPalette);
}

TEST_F(PaletteFade, AllZeroSavedPaletteFadesInWithOnePass) {
  StartWith(Filled(0));
  EXPECT_EQ(SavedPaletteSum, 0);
  RecordPasses();
  EXPECT_EQ(FadeIn(10), 1);
  EXPECT_EQ(passes_.size(), 1u);
  EXPECT_EQ(Video.dac, Filled(0));
}

TEST_F(PaletteFade, LevelOneComponentIsBlackAfterTheFirstFadeOutPassAndBackAfterTheFirstFadeInPass) {
  const DacPalette palette = UpToFive();
  StartWith(palette);
  RecordPasses();
  ASSERT_EQ(FadeOut(10), 5);
  ASSERT_EQ(passes_.size(), 5u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const std::uint8_t expected = palette[i] == 0 ? 0 : static_cast<std::uint8_t>(palette[i] - 1);
    ASSERT_EQ(passes_[0].dac[i], expected) << "component " << i << " after the first pass";
  }

  passes_.clear();
  ASSERT_EQ(FadeIn(10), 5);
  ASSERT_EQ(passes_.size(), 5u);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    ASSERT_EQ(passes_[0].dac[i], std::min<std::uint8_t>(palette[i], 1)) << "component " << i << " after the first pass";
  }
}

TEST_F(PaletteFade, FadesStepWorkPaletteNotWhatTheDacHolds) {
  // A screen that loaded a palette of its own while the display was visible:
  // the first fade-out pass overwrites it with the start-up palette stepped once.
  WriteDacBlock(0, 256, Filled(63).data());
  RecordPasses();
  EXPECT_EQ(FadeOut(0), 63);
  DacPalette stepped = DefaultTextDac();
  for (std::uint8_t& level : stepped) level = level == 0 ? 0 : static_cast<std::uint8_t>(level - 1);
  EXPECT_EQ(passes_[0].dac, stepped);

  // While black, something puts the start-up palette back into the DAC: the
  // fade-in still runs its full course from black.
  WriteDacBlock(0, 256, DefaultTextDac().data());
  passes_.clear();
  EXPECT_EQ(FadeIn(0), 63);
  ASSERT_FALSE(passes_.empty());
  EXPECT_EQ(*std::max_element(passes_[0].dac.begin(), passes_[0].dac.end()), 1);
  EXPECT_EQ(Video.dac, DefaultTextDac());
}

TEST_F(PaletteFade, FadeInEndsOnTheStartUpPaletteNotOnOneLoadedLater) {
  Video.dac = Filled(20);
  EXPECT_EQ(FadeIn(10), 1);
  EXPECT_EQ(Video.dac, DefaultTextDac());

  FadeOut(10);
  Video.dac = Filled(20);
  FadeIn(10);
  EXPECT_EQ(Video.dac, DefaultTextDac());
  EXPECT_EQ(SavedPalette, DefaultTextDac());
}

TEST_F(PaletteFade, WorkPaletteNeverPassesTheSavedPaletteAndEveryPassWritesIt) {
  StartWith(UpToFive());
  RecordPasses();
  FadeOut(10);
  FadeOut(10);
  Video.dac = Filled(63);
  FadeIn(10);
  FadeIn(0);
  FadeOut(0);
  Video.dac = Filled(9);
  FadeIn(10);
  ASSERT_EQ(passes_.size(), 5u + 1u + 5u + 1u + 5u + 5u);
  for (std::size_t pass = 0; pass < passes_.size(); ++pass) {
    SCOPED_TRACE(::testing::Message() << "pass " << pass);
    EXPECT_EQ(passes_[pass].dac, passes_[pass].work) << "the pass wrote the whole working palette";
    for (std::size_t i = 0; i < SavedPalette.size(); ++i) {
      ASSERT_LE(passes_[pass].work[i], SavedPalette[i]) << "component " << i;
    }
  }
}

// A display that spends `showMs` on every frame it is handed, before the wait.
class SlowDisplay final : public Backend {
 public:
  explicit SlowDisplay(std::uint32_t showMs) : showMs_(showMs) {}
  std::uint64_t NowMs() override { return now_; }
  void LookForKey() override {}
  void WaitForKey() override { EndProgram(EndKind::ScriptEnded, kScriptEndedExitCode); }
  void Delay(std::uint32_t ms) override { now_ += showMs_ + ms; }
  void Close() override {}

 private:
  std::uint32_t showMs_;
  std::uint64_t now_ = 0;
};

TEST_F(PaletteFade, PassesKeepTheirScheduleWhenShowingAFrameTakesTime) {
  // Pass k is due k delays after the start: 3 ms of drawing each pass come
  // out of the waits, and the fade still ends 630 ms after it began.
  for (std::uint32_t showMs : {0u, 3u, 9u}) {
    auto display = std::make_unique<SlowDisplay>(showMs);
    SlowDisplay& clock = *display;
    ActiveBackend = std::move(display);
    const std::uint64_t start = clock.NowMs();
    EXPECT_EQ(FadeOut(10), 63);
    EXPECT_EQ(clock.NowMs() - start, 630u + showMs) << showMs << " ms a frame";  // the last frame's own drawing
    FadeIn(10);
  }
}

}  // namespace
}  // namespace vlma1
