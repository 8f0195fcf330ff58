// The background music in whole runs: which player calls each sound-device
// choice makes, in which order, and what the chosen device leaves in a WAV
// file written in virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "e2e/run_vlma1.h"
#include "test_module.h"

namespace vlma1::testing {
namespace {

std::filesystem::path DirWithModule() {
  std::filesystem::path dir = MakeRunDir();
  std::vector<std::uint8_t> module = MakeTestModule();
  std::ofstream out(dir / "VLMA1MUS.DAT", std::ios::binary);
  out.write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
  return dir;
}

const Environment kWav = {{"VLMA1_AUDIO", "wav:music.wav"}};

TEST(Music, EachDeviceRowStartsItsDeviceAndStopsOnceTheDosScreenIsBack) {
  struct Case {
    const char* keys;
    int device;
    int channels;
  };
  const Case cases[] = {{"enter esc esc enter", 7, 1}, {"down enter esc esc enter", 1, 1}, {"down down enter esc esc enter", 10, 2}, {"up up up enter esc esc enter", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunResult run = RunVlma1({}, c.keys, DirWithModule(), kWav);
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> calls = run.TraceLines("music");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "music prepare found=4");
    EXPECT_EQ(calls[1], "music volumes 255 255 255 255");
    EXPECT_EQ(calls[2], "music start device=" + std::to_string(c.device) + " rate=8000 effects=0 mode=4 file=VLMA1MUS.DAT status=0 playing=" +
                            std::to_string(c.device));
    EXPECT_EQ(calls[3], "music stop");

    // The stop comes after the DOS screen is back and its fade-in, before the cursor is shown again.
    std::string trace = run.Trace();
    EXPECT_LT(trace.find("delete 1.tmp"), trace.find("music stop"));
    EXPECT_LT(trace.rfind("fade in"), trace.find("music stop"));
    EXPECT_LT(trace.find("music stop"), trace.rfind("cursor start=6"));

    // The file holds the music for as long as it played, in the device's format.
    std::string wav = run.File("music.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(static_cast<int>(wav[22]), c.channels);
    std::size_t samples = (wav.size() - 44) / static_cast<std::size_t>(c.channels);
    auto stamp = [&](const std::string& line) { return std::stoul(trace.substr(trace.rfind('\n', trace.find(line)) + 1)); };
    std::size_t played = (stamp("music stop") - stamp("music start")) * 8;
    EXPECT_EQ(samples, played);
    EXPECT_NE(wav.find_first_not_of(wav[44], 44), std::string::npos) << "not silence";
  }
}

TEST(Music, SilentMakesOnlyThePrepareCallAndExitMakesNone) {
  RunResult silent = RunVlma1({}, "up up enter esc esc enter", DirWithModule(), kWav);
  EXPECT_EQ(silent.TraceLines("music"), std::vector<std::string>{"music prepare found=4"});
  EXPECT_FALSE(silent.Exists("music.wav"));

  for (const char* keys : {"esc enter", "up enter enter"}) {
    RunResult left = RunVlma1({}, keys, DirWithModule(), kWav);
    EXPECT_TRUE(left.TraceLines("music").empty()) << keys;
  }
}

TEST(Music, AMissingModuleLeavesTheRunSilentAndStillStopsAtTheEnd) {
  RunResult run = RunVlma1({}, "enter esc esc enter", MakeRunDir(), kWav);
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> calls = run.TraceLines("music");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_NE(calls[2].find("status=1"), std::string::npos);
  EXPECT_EQ(calls[3], "music stop (nothing playing)");
  EXPECT_FALSE(run.Exists("music.wav"));
}

// A host whose sound cannot start (here SDL asked for an audio driver it
// does not have) leaves the run silent, as before, and says so once: in the
// trace, and on standard error once the display is given back. A missing
// module is no fault of the host's and is not reported; neither is Silent.
TEST(Music, AHostThatCannotPlayIsReportedOnceAndTheRunGoesOnSilent) {
  const Environment noHostSound = {{"VLMA1_AUDIO", "sdl"}, {"SDL_AUDIODRIVER", "no-such-driver"}};
  RunResult run = RunVlma1({}, "enter esc esc enter", DirWithModule(), noHostSound);
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> calls = run.TraceLines("music");
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "music prepare found=0");
  EXPECT_EQ(calls[2].rfind("music no sound device: ", 0), 0u) << calls[2];
  EXPECT_NE(calls[3].find("status=1"), std::string::npos);
  EXPECT_EQ(calls[4], "music stop (nothing playing)");
  const std::string told = "vlma1: no sound device could be opened (";
  ASSERT_NE(run.err.find(told), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(told, run.err.find(told) + 1), std::string::npos) << "said more than once";
  EXPECT_NE(run.err.find("the magazine went on silent\n"), std::string::npos) << run.err;

  for (const char* keys : {"up up enter esc esc enter", "enter esc esc enter"}) {
    SCOPED_TRACE(keys);
    const bool silent = std::string_view(keys).starts_with("up");
    RunResult quiet = RunVlma1({}, keys, silent ? DirWithModule() : MakeRunDir(), silent ? noHostSound : kWav);
    EXPECT_EQ(quiet.err.find(told), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.Trace().find("no sound device"), std::string::npos);
  }
}

TEST(Music, HeadlessRunsAreSilentUnlessAskedForAudio) {
  RunResult run = RunVlma1({}, "enter esc esc enter", DirWithModule());
  EXPECT_EQ(run.TraceLines("music")[0], "music prepare found=0");
  EXPECT_NE(run.TraceLines("music")[2].find("status=1"), std::string::npos);
}

TEST(Music, AnInterruptedRunStillStopsTheMusicAndFinishesTheFile) {
  RunResult run = RunVlma1({}, "enter wait:3000 snap:playing", DirWithModule(), kWav);
  EXPECT_EQ(run.exitCode, 125);
  std::string wav = run.File("music.wav");
  ASSERT_GT(wav.size(), 44u);
  std::uint32_t dataSize = static_cast<std::uint8_t>(wav[40]) | static_cast<std::uint8_t>(wav[41]) << 8 |
                           static_cast<std::uint8_t>(wav[42]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(wav[43])) << 24;
  EXPECT_EQ(dataSize, wav.size() - 44);
  EXPECT_GE(dataSize, 3u * 8000);
}

// The issue's own module, composed by the build's tool, plays on past the
// end of its song (1:51) in every device's format.
TEST(Music, TheIssuesModuleRepeatsPastTheEndOfItsSong) {
  for (const char* keys : {"enter wait:125000 esc esc enter", "up up up enter wait:125000 esc esc enter", "down down enter wait:125000 esc esc enter"}) {
    SCOPED_TRACE(keys);
    std::filesystem::path dir = MakeRunDir();
    ASSERT_EQ(std::system((std::string(VLMA1_COMPOSE) + " " + (dir / "VLMA1MUS.DAT").string() + " > /dev/null").c_str()), 0);
    RunResult run = RunVlma1({}, keys, dir, kWav);
    EXPECT_EQ(run.exitCode, 1);
    std::string wav = run.File("music.wav");
    int channels = wav.size() > 44 ? wav[22] : 1;
    std::size_t perSecond = 8000u * static_cast<std::size_t>(channels);
    ASSERT_GT(wav.size(), 44 + 124 * perSecond);
    // Every second from the song's end on has sound in it.
    for (std::size_t second = 112; second < 124; ++second) {
      std::string_view chunk(wav.data() + 44 + second * perSecond, perSecond);
      auto [low, high] = std::minmax_element(chunk.begin(), chunk.end(), [](char a, char b) {
        return static_cast<std::uint8_t>(a) < static_cast<std::uint8_t>(b);
      });
      EXPECT_GT(static_cast<std::uint8_t>(*high) - static_cast<std::uint8_t>(*low), 16) << "second " << second;
    }
  }
}

}  // namespace
}  // namespace vlma1::testing
