// Runs the real vlma1-compose and checks the module it writes, the way the
// magazine's player and a second, independent player will read it: the
// ProTracker layout byte by byte, then libxmp (load, length, loop, sound),
// then openmpt123 when it is installed. Also that the tool is deterministic
// and fails cleanly.
//
// Built only when the build names the tool (VLMA1_COMPOSE) and links libxmp.
#ifdef VLMA1_COMPOSE

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xmp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/mod_player.h"
#include "require_all.h"

namespace vlma1::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kHeaderSize = 1084;
constexpr std::size_t kSlots = 31;
constexpr std::size_t kSongLengthAt = 950;
constexpr std::size_t kRestartAt = 951;
constexpr std::size_t kOrdersAt = 952;
constexpr std::size_t kPatternSize = 1024;

// The ProTracker periods of octaves 1 to 3 at finetune 0.
constexpr std::array<int, 36> kPeriods = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
                                          302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

fs::path MakeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "vlma1-compose-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

// Runs vlma1-compose with `args`, its output thrown away; the exit status.
int RunCompose(const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    null = std::freopen("/dev/null", "w", stderr);
    (void)null;
    std::vector<std::string> copies = args;
    std::string program = VLMA1_COMPOSE;
    std::vector<char*> argv{program.data()};
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::size_t Word(const Bytes& bytes, std::size_t at) { return static_cast<std::size_t>(bytes[at] << 8 | bytes[at + 1]); }

// One 30-byte sample header, lengths in bytes.
struct SampleHeader {
  std::size_t length, repeatStart, repeatLength;
  int finetune, volume;
};

SampleHeader HeaderOf(const Bytes& bytes, std::size_t slot) {
  std::size_t at = 20 + slot * 30 + 22;
  return {Word(bytes, at) * 2, Word(bytes, at + 4) * 2, Word(bytes, at + 6) * 2, bytes[at + 2], bytes[at + 3]};
}

// ProTracker stores the patterns up to the highest one in the whole order table.
std::size_t StoredPatterns(const Bytes& bytes) {
  return *std::max_element(bytes.begin() + kOrdersAt, bytes.begin() + kOrdersAt + 128) + 1u;
}

// The module written once for the whole suite, into a folder of its own.
class ComposedModule : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = MakeTempDir();
    exitCode_ = RunCompose({(dir_ / "VLMA1MUS.DAT").string()});
    bytes_ = ReadBytes(dir_ / "VLMA1MUS.DAT");
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override {
    ASSERT_EQ(exitCode_, 0);
    ASSERT_GE(bytes_.size(), kHeaderSize);
  }

  static inline fs::path dir_;
  static inline int exitCode_ = -1;
  static inline Bytes bytes_;
};

// ---- The layout, byte by byte ----

TEST_F(ComposedModule, SignatureIsMKAtOffset1080) {
  EXPECT_EQ(std::string(bytes_.begin() + 1080, bytes_.begin() + 1084), "M.K.");
}

TEST_F(ComposedModule, SongLengthRestartByteAndOrdersAreConsistent) {
  int songLength = bytes_[kSongLengthAt];
  EXPECT_GE(songLength, 1);
  EXPECT_LE(songLength, 128);
  EXPECT_EQ(bytes_[kRestartAt], 127);
  std::size_t patterns = StoredPatterns(bytes_);
  for (int i = 0; i < songLength; ++i) EXPECT_LT(bytes_[kOrdersAt + i], patterns) << "position " << i;
}

TEST_F(ComposedModule, EverySampleHeaderKeepsItsRepeatInsideTheSample) {
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    SampleHeader header = HeaderOf(bytes_, slot);
    SCOPED_TRACE("slot " + std::to_string(slot + 1));
    EXPECT_LE(header.volume, 64);
    EXPECT_LE(header.finetune, 15);
    if (header.length == 0) {
      // An empty slot as ProTracker leaves it: no repeat, or the one-word stub.
      EXPECT_EQ(header.repeatStart, 0u);
      EXPECT_LE(header.repeatLength, 2u);
    } else {
      EXPECT_GE(header.repeatLength, 2u);
      EXPECT_LE(header.repeatStart + header.repeatLength, header.length);
    }
  }
}

TEST_F(ComposedModule, FileSizeIsHeaderPlusPatternsPlusSampleData) {
  std::size_t samples = 0;
  for (std::size_t slot = 0; slot < kSlots; ++slot) samples += HeaderOf(bytes_, slot).length;
  EXPECT_EQ(bytes_.size(), kHeaderSize + StoredPatterns(bytes_) * kPatternSize + samples);
}

TEST_F(ComposedModule, OneShotsBeginWithASilentWordThatProTrackerRepeats) {
  std::size_t at = kHeaderSize + StoredPatterns(bytes_) * kPatternSize;
  int oneShots = 0;
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    SampleHeader header = HeaderOf(bytes_, slot);
    if (header.length > 0 && header.repeatLength == 2) {
      ++oneShots;
      ASSERT_LE(at + 2, bytes_.size());
      EXPECT_EQ(bytes_[at], 0) << "slot " << slot + 1;
      EXPECT_EQ(bytes_[at + 1], 0) << "slot " << slot + 1;
    }
    at += header.length;
  }
  EXPECT_GT(oneShots, 0);
}

TEST_F(ComposedModule, EveryNoteHasAThreeOctavePeriodAndEverySampleIsPlayed) {
  std::size_t patterns = StoredPatterns(bytes_);
  int notes = 0;
  std::array<bool, kSlots + 1> played{};
  for (std::size_t cell = 0; cell < patterns * 256; ++cell) {
    std::size_t at = kHeaderSize + cell * 4;
    int period = (bytes_[at] & 0x0F) << 8 | bytes_[at + 1];
    std::size_t instrument = (bytes_[at] & 0xF0u) | bytes_[at + 2] >> 4;
    SCOPED_TRACE("pattern " + std::to_string(cell / 256) + ", row " + std::to_string(cell % 256 / 4));
    if (period != 0) {
      ++notes;
      EXPECT_NE(std::find(kPeriods.begin(), kPeriods.end(), period), kPeriods.end()) << "period " << period;
    }
    if (instrument != 0) {
      ASSERT_LE(instrument, kSlots);
      EXPECT_GT(HeaderOf(bytes_, instrument - 1).length, 0u) << "instrument " << instrument;
      played[instrument] = true;
    }
  }
  EXPECT_GT(notes, 0);
  // And no sample takes memory without being played.
  for (std::size_t slot = 0; slot < kSlots; ++slot) {
    if (HeaderOf(bytes_, slot).length > 0) {
      EXPECT_TRUE(played[slot + 1]) << "slot " << slot + 1 << " is never played";
    }
  }
}

TEST_F(ComposedModule, FitsTheMemoryThePlayerAllowsAModule) {
  EXPECT_LE(bytes_.size(), kModuleMemoryBudget);
}

// ---- In libxmp, the library the magazine plays it with ----

using XmpContext = std::unique_ptr<std::remove_pointer_t<xmp_context>, void (*)(xmp_context)>;

XmpContext LoadInXmp(const Bytes& bytes) {
  XmpContext context(xmp_create_context(), [](xmp_context c) {
    xmp_end_player(c);
    xmp_release_module(c);
    xmp_free_context(c);
  });
  if (xmp_load_module_from_memory(context.get(), bytes.data(), static_cast<long>(bytes.size())) != 0) return XmpContext(nullptr, nullptr);
  return context;
}

// Renders `seconds` of 16-bit stereo at 44.1 kHz with only the channels in
// `audible` sounding.
std::vector<std::int16_t> Render(const Bytes& bytes, double seconds, std::array<bool, 4> audible = {true, true, true, true}) {
  XmpContext context = LoadInXmp(bytes);
  if (!context || xmp_start_player(context.get(), 44100, 0) != 0) return {};
  for (int channel = 0; channel < 4; ++channel) xmp_channel_mute(context.get(), channel, audible[channel] ? 0 : 1);
  std::vector<std::int16_t> pcm(static_cast<std::size_t>(seconds * 44100) * 2);
  xmp_play_buffer(context.get(), pcm.data(), static_cast<int>(pcm.size() * sizeof(std::int16_t)), 0);
  return pcm;
}

double Rms(const std::vector<std::int16_t>& pcm) {
  double sum = 0.0;
  for (std::int16_t s : pcm) sum += static_cast<double>(s) * s;
  return pcm.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(pcm.size()));
}

TEST_F(ComposedModule, LibxmpLoadsFourChannelsAndThirtyOneSamples) {
  XmpContext context = LoadInXmp(bytes_);
  ASSERT_TRUE(context);
  xmp_module_info info{};
  xmp_get_module_info(context.get(), &info);
  EXPECT_EQ(info.mod->chn, 4);
  EXPECT_EQ(info.mod->smp, 31);
  EXPECT_EQ(info.mod->len, bytes_[kSongLengthAt]);
}

TEST_F(ComposedModule, LibxmpTimesTheSongAtOneToThreeMinutes) {
  XmpContext context = LoadInXmp(bytes_);
  ASSERT_TRUE(context);
  xmp_module_info info{};
  xmp_get_module_info(context.get(), &info);
  ASSERT_GE(info.num_sequences, 1);
  EXPECT_GE(info.seq_data[0].duration, 60000);
  EXPECT_LE(info.seq_data[0].duration, 180000);
}

TEST_F(ComposedModule, SongStartsOverFromItsFirstPositionAfterItsLength) {
  XmpContext context = LoadInXmp(bytes_);
  ASSERT_TRUE(context);
  ASSERT_EQ(xmp_start_player(context.get(), 8000, XMP_FORMAT_MONO), 0);
  xmp_module_info info{};
  xmp_get_module_info(context.get(), &info);
  xmp_frame_info frame{};
  constexpr int kFrameLimit = 200 * 50;  // over 200 s at any tempo of 125 or below, well past three minutes
  int frames = 0;
  long long playedMicroseconds = 0;  // before the loop
  for (; frames < kFrameLimit; ++frames) {
    xmp_play_frame(context.get());
    xmp_get_frame_info(context.get(), &frame);
    if (frame.loop_count > 0) break;
    playedMicroseconds += frame.frame_time;
  }
  ASSERT_LT(frames, kFrameLimit) << "the song never looped";
  EXPECT_EQ(frame.pos, 0);
  EXPECT_EQ(frame.row, 0);
  EXPECT_NEAR(static_cast<double>(playedMicroseconds) / 1000.0, info.seq_data[0].duration, 100.0);
}

TEST_F(ComposedModule, FirstTenSecondsSoundWithoutClipping) {
  std::vector<std::int16_t> pcm = Render(bytes_, 10.0);
  ASSERT_FALSE(pcm.empty());
  EXPECT_GT(Rms(pcm), 1000.0);  // about -30 dB of full scale
  std::size_t clipped = std::count_if(pcm.begin(), pcm.end(), [](std::int16_t s) { return s == 32767 || s == -32768; });
  EXPECT_EQ(clipped, 0u);
}

TEST_F(ComposedModule, EachChannelSoundsOnItsOwnWithinTheFirstTwentySeconds) {
  for (int channel = 0; channel < 4; ++channel) {
    std::array<bool, 4> audible{};
    audible[channel] = true;
    EXPECT_GT(Rms(Render(bytes_, 20.0, audible)), 300.0) << "channel " << channel + 1;
  }
}

// ---- In openmpt123, a player that shares no code with libxmp ----

std::string Capture(const std::string& command) {
  std::string out;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 256> chunk{};
  while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe.get()) != nullptr) out += chunk.data();
  return out;
}

// The value after "Name...: " on the line that starts with `name`.
std::string InfoField(const std::string& info, const std::string& name) {
  std::size_t at = info.find("\n" + name);
  if (at == std::string::npos) return {};
  std::size_t colon = info.find(": ", at);
  std::size_t end = info.find('\n', colon);
  return colon == std::string::npos ? std::string() : info.substr(colon + 2, end - colon - 2);
}

TEST_F(ComposedModule, OpenMptReadsAProTrackerModuleOfFourChannelsAndTheSameLength) {
  std::optional<fs::path> openmpt = FindProgram("openmpt123");
  if (!openmpt) VLMA1_SKIP_OR_FAIL_MISSING("openmpt123 is not installed");
  std::string info = Capture("'" + openmpt->string() + "' --info '" + (dir_ / "VLMA1MUS.DAT").string() + "' 2>&1");
  EXPECT_NE(InfoField(info, "Type").find("M.K."), std::string::npos) << info;
  EXPECT_EQ(InfoField(info, "Channels"), "4") << info;
  EXPECT_EQ(InfoField(info, "Samples"), "31") << info;

  // "mm:ss.mmm", against libxmp's own timing of the song.
  std::string duration = InfoField(info, "Duration");
  ASSERT_EQ(duration.size(), 9u) << info;
  int milliseconds = std::stoi(duration.substr(0, 2)) * 60000 + std::stoi(duration.substr(3, 2)) * 1000 + std::stoi(duration.substr(6, 3));
  XmpContext context = LoadInXmp(bytes_);
  ASSERT_TRUE(context);
  xmp_module_info xmpInfo{};
  xmp_get_module_info(context.get(), &xmpInfo);
  EXPECT_NEAR(milliseconds, xmpInfo.seq_data[0].duration, 500);
}

// ---- The tool itself ----

TEST(ComposeTool, TwoRunsWriteIdenticalBytes) {
  fs::path dir = MakeTempDir();
  ASSERT_EQ(RunCompose({(dir / "first.mod").string()}), 0);
  ASSERT_EQ(RunCompose({(dir / "second.mod").string()}), 0);
  Bytes first = ReadBytes(dir / "first.mod");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, ReadBytes(dir / "second.mod"));
  fs::remove_all(dir);
}

// The sample issue keeps its module beside its other content; it must be
// what the score makes today, so a change to the score is never left out of
// the issue (vlma1-compose content/music.mod brings it up to date).
TEST(ComposeTool, TheSampleIssuesModuleIsTheScoreAsComposedNow) {
  fs::path dir = MakeTempDir();
  ASSERT_EQ(RunCompose({(dir / "now.mod").string()}), 0);
  EXPECT_TRUE(ReadBytes(dir / "now.mod") == ReadBytes(fs::path(VLMA1_SOURCE_DIR) / "content" / "music.mod"))
      << "content/music.mod differs from the score: run vlma1-compose content/music.mod";
  fs::remove_all(dir);
}

TEST(ComposeTool, WithoutAnOutputPathExitsWithUsageStatus) {
  EXPECT_EQ(RunCompose({}), 2);
  EXPECT_EQ(RunCompose({"a.mod", "b.mod"}), 2);
}

TEST(ComposeTool, UnwritablePathFailsAndLeavesNoFile) {
  fs::path dir = MakeTempDir();
  fs::path out = dir / "missing-folder" / "VLMA1MUS.DAT";
  EXPECT_EQ(RunCompose({out.string()}), 1);
  EXPECT_FALSE(fs::exists(out));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vlma1::testing

#endif  // VLMA1_COMPOSE
