// The MOD player's contract: its status codes, the device it picks, what
// each device model writes, endless repetition, and a WAV output exactly as
// long as the time that passed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_fixture.h"
#include "test_module.h"

namespace vlma1 {
namespace {

struct Wav {
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<std::uint8_t> samples;
};

// Reads the canonical 44-byte WAV header at fixed offsets, so a file that is missing or shorter
// than 44 bytes gives a Wav of zeros with no samples.
Wav ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  Wav wav;
  if (bytes.size() < 44) return wav;
  // Little-endian: the loop starts at the highest byte and shifts each lower one in, so bytes 40
  // 1F 00 00 at offset 24 give 0x1F40, which is 8000.
  auto word = [&](std::size_t at, int size) {
    int value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
  };
  wav.channels = word(22, 2);
  wav.rate = word(24, 4);
  wav.bits = word(34, 2);
  // The data chunk's length sits at offset 40; it is clamped to the bytes actually present so a
  // short file cannot read past its end.
  std::size_t size = static_cast<std::size_t>(word(40, 4));
  wav.samples.assign(bytes.begin() + 44, bytes.begin() + 44 + static_cast<std::ptrdiff_t>(std::min(size, bytes.size() - 44)));
  return wav;
}

class ModPlayerTest : public testing::PlatformTest {
 protected:
  // Every test writes its audio to out.wav in its own folder unless it sets another output.
  void SetUp() override {
    PlatformTest::SetUp();
    SetAudioOutput(AudioOutput::WavFile, (workDir_ / "out.wav").string());
  }
  // The default name is the one Start passes to MusicStart, so the two must change together.
  void WriteModule(const std::vector<std::uint8_t>& bytes, const std::string& name = "VLMA1MUS.DAT") {
    std::ofstream out(workDir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::uint16_t Start(std::uint16_t device = kMusicDeviceSoundBlaster, std::uint16_t rate = 8000) {
    // Status starts at 99 so the answer checked is the one MusicStart writes.
    std::uint16_t status = 99;
    MusicStart(status, device, rate, 0, 4, "VLMA1MUS.DAT");
    return status;
  }
  // Plays for `ms` of virtual time, stops, and reads the WAV back.
  Wav PlayFor(std::uint32_t ms) {
    Console.Delay(ms);
    MusicStop();
    return ReadWav((workDir_ / "out.wav").string());
  }
};

TEST_F(ModPlayerTest, StartAnswersWithTheStatusOfWhatItFound) {
  std::vector<std::uint8_t> good = testing::MakeTestModule();
  std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> notAModule(3000, 0x55);
  std::vector<std::uint8_t> tooLarge = good;
  tooLarge.resize(kModuleMemoryBudget + 1);
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>* file;
    std::uint16_t status;
  };
  // The too-large case is the good module padded with zero bytes to one byte over
  // kModuleMemoryBudget, so only its size differs from a playable one.
  const Case cases[] = {
      {"a playable module", &good, kMusicPlaying},
      {"no file", nullptr, kMusicCannotStart},
      {"sample data cut short", &truncated, kMusicCannotStart},
      {"not a 4-channel module", &notAModule, kMusicCannotStart},
      {"too large for its memory", &tooLarge, kMusicNoMemory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the module first keeps one case's file from reaching the next, and leaves the
    // folder empty for the no-file case.
    std::filesystem::remove(workDir_ / "VLMA1MUS.DAT");
    if (c.file) WriteModule(*c.file);
    // Prepare comes before every Start, since a Start without it finds no device.
    MusicPrepare();
    EXPECT_EQ(Start(), c.status);
    EXPECT_EQ(MusicIsPlaying(), c.status == kMusicPlaying);
    // Stopping after each case keeps the next Start from answering kMusicAlreadyPlaying.
    MusicStop();
  }
}

TEST_F(ModPlayerTest, SecondStartWhilePlayingAnswersTwoAndKeepsPlaying) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  EXPECT_EQ(Start(), kMusicPlaying);
  EXPECT_EQ(Start(), kMusicAlreadyPlaying);
  EXPECT_TRUE(MusicIsPlaying());
}

TEST_F(ModPlayerTest, WithoutAnAudioOutputNoDeviceIsFoundAndNothingStarts) {
  WriteModule(testing::MakeTestModule());
  SetAudioOutput(AudioOutput::None);
  MusicPrepare();
  EXPECT_EQ(Start(), kMusicCannotStart);
  // With no output chosen, no WAV file is created at all.
  EXPECT_FALSE(std::filesystem::exists(workDir_ / "out.wav"));
}

TEST_F(ModPlayerTest, StartBeforePrepareFindsNoDevice) {
  WriteModule(testing::MakeTestModule());
  EXPECT_EQ(Start(), kMusicCannotStart);
}

TEST_F(ModPlayerTest, RatesOutsideTheMixersRangeCannotStart) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  // Both a rate of zero and one far above 8000 are refused before anything plays.
  EXPECT_EQ(Start(kMusicDeviceSoundBlaster, 0), kMusicCannotStart);
  EXPECT_EQ(Start(kMusicDeviceSoundBlaster, 60000), kMusicCannotStart);
}

TEST_F(ModPlayerTest, EachDeviceWritesItsOwnFormatForTheTimeThatPassed) {
  WriteModule(testing::MakeTestModule());
  struct Case {
    std::uint16_t device;
    int channels;
    int levelStep;  // every sample is a multiple of this
  };
  // The speaker's levelStep of 4 means its samples come in coarser steps than the other devices';
  // the stereo device gives two channels.
  const Case cases[] = {{kMusicDeviceSoundBlaster, 1, 1}, {kMusicDeviceLptDac, 1, 1}, {kMusicDeviceStereoOnOne, 2, 1}, {kMusicDevicePcSpeaker, 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    MusicPrepare();
    ASSERT_EQ(Start(c.device), kMusicPlaying);
    Wav wav = PlayFor(1500);
    EXPECT_EQ(wav.rate, 8000);
    EXPECT_EQ(wav.bits, 8);
    EXPECT_EQ(wav.channels, c.channels);
    // 1500 ms of virtual time at 8000 Hz is 12000 frames of one byte each, so 12000 bytes mono and
    // 24000 for the stereo device.
    EXPECT_EQ(wav.samples.size(), 12000u * static_cast<std::size_t>(c.channels));
    auto [low, high] = std::minmax_element(wav.samples.begin(), wav.samples.end());
    // A spread of more than 40 levels between the lowest and highest sample shows the module's
    // tone was mixed, not silence.
    EXPECT_GT(*high - *low, 40) << "the square wave is heard";
    for (std::uint8_t sample : wav.samples) ASSERT_EQ(sample % c.levelStep, 0);
  }
}

TEST_F(ModPlayerTest, ADeviceThatWasNotFoundMovesOnToTheNextFoundOne) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  std::uint16_t status = 0;
  MusicStart(status, 8, 8000, 0, 4, "VLMA1MUS.DAT");  // 8 and 9 are absent: 10 plays, in stereo
  ASSERT_EQ(status, kMusicPlaying);
  EXPECT_EQ(PlayFor(100).channels, 2);
  MusicStart(status, 11, 8000, 0, 4, "VLMA1MUS.DAT");  // past 15 the list wraps to 0, the speaker
  ASSERT_EQ(status, kMusicPlaying);
  Wav speaker = PlayFor(100);
  EXPECT_EQ(speaker.channels, 1);
  for (std::uint8_t sample : speaker.samples) ASSERT_EQ(sample % 4, 0);
}

TEST_F(ModPlayerTest, TheSongRepeatsFromItsFirstPositionForEver) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  ASSERT_EQ(Start(), kMusicPlaying);
  Wav wav = PlayFor(20000);  // the pattern lasts 7.68 s: two and a half passes
  // 20000 ms at 8000 Hz mono is 160000 bytes; checking each one-second window shows sound
  // continues through every repeat of the pattern.
  ASSERT_EQ(wav.samples.size(), 160000u);
  for (std::size_t second = 0; second < 20; ++second) {
    auto begin = wav.samples.begin() + static_cast<std::ptrdiff_t>(second * 8000);
    auto [low, high] = std::minmax_element(begin, begin + 8000);
    EXPECT_GT(*high - *low, 40) << "second " << second;
  }
}

TEST_F(ModPlayerTest, ChannelVolumesOfZeroSilenceTheMix) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  MusicSetVolumes(0, 0, 0, 0);
  ASSERT_EQ(Start(), kMusicPlaying);
  Wav wav = PlayFor(500);
  ASSERT_FALSE(wav.samples.empty());
  auto [low, high] = std::minmax_element(wav.samples.begin(), wav.samples.end());
  // With every channel at volume zero the mix may vary by at most one level.
  EXPECT_LE(*high - *low, 1);
}

TEST_F(ModPlayerTest, StopWhenNothingPlaysDoesNothing) {
  MusicStop();
  EXPECT_FALSE(MusicIsPlaying());
  // Stopping with nothing started creates no output file.
  EXPECT_FALSE(std::filesystem::exists(workDir_ / "out.wav"));
}

TEST_F(ModPlayerTest, TheExitPathStopsTheMusicAndClosesTheFile) {
  WriteModule(testing::MakeTestModule());
  MusicPrepare();
  ASSERT_EQ(Start(), kMusicPlaying);
  Console.Delay(250);
  FinishProgram(ProgramEnd{EndKind::RunTimeError, 2, "somewhere"});
  EXPECT_FALSE(MusicIsPlaying());
  // 250 ms at 8000 Hz mono is 2000 bytes, so the program's end stopped the music without adding
  // samples and left a WAV header that reads back.
  EXPECT_EQ(ReadWav((workDir_ / "out.wav").string()).samples.size(), 2000u);
}

}  // namespace
}  // namespace vlma1
