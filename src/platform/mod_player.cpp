// The MOD player over libxmp. See mod_player.h for the contract.
//
// The device models. Each device got the same four-channel mix at the rate
// the program asked for (8000 samples a second) and made its own sound of it:
// - Sound Blaster (7): an 8-bit mono DAC with an output filter; mixed with
//   linear interpolation, it is the cleanest of the four.
// - D/A converter on LPT1 (1): a resistor ladder on the printer port, 8-bit
//   mono with no filter at all; mixed without interpolation, so the steps of
//   the resampled instruments stay audible, the covox grit.
// - Stereo-on-1 (10): two 8-bit ladders on one port, left and right; the
//   Amiga's hard panning (channels 1 and 4 left, 2 and 3 right), no
//   interpolation.
// - PC speaker (0): a one-bit speaker driven by pulse-width modulation from
//   the timer, which at 8 kHz leaves room for only about six bits of level;
//   the mono mix is cut to 64 levels, the speaker's coarse, hissy sound.
//
// The mix is 8-bit unsigned, as those devices took it. Through the host's
// audio (host_audio.h: SDL2 natively, the page's Web Audio in a browser) it
// is resampled to the host's device; into
// a WAV file it is written by the program's own thread as time passes
// (MusicCatchUp), real time in a window or terminal, virtual time headless,
// so a file holds exactly as many samples as the run lasted.
#include "platform/mod_player.h"

#ifdef __EMSCRIPTEN__
// xmp.h includes this inside its extern "C" block when compiled for the
// browser, where its C++ templates cannot compile; included first, it is not
// included again there.
#include <emscripten.h>
#endif
#include <xmp.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/host_audio.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace vlma1 {

namespace {

struct DeviceModel {
  int channels;
  int interpolation;
  int levels;  // distinct output levels: 256 for 8-bit devices
};

DeviceModel ModelOf(std::uint16_t device) {
  switch (device) {
    case kMusicDeviceSoundBlaster:
      return {1, XMP_INTERP_LINEAR, 256};
    case kMusicDeviceStereoOnOne:
      return {2, XMP_INTERP_NEAREST, 256};
    case kMusicDevicePcSpeaker:
      return {1, XMP_INTERP_NEAREST, 64};
    default:  // the parallel-port converters
      return {1, XMP_INTERP_NEAREST, 256};
  }
}

constexpr std::array<std::uint16_t, 4> kHostDevices = {kMusicDevicePcSpeaker, kMusicDeviceLptDac, kMusicDeviceSoundBlaster,
                                                       kMusicDeviceStereoOnOne};

class Player {
 public:
  ~Player() {
    if (context_ != nullptr) {
      if (started_) xmp_end_player(context_);
      if (loaded_) xmp_release_module(context_);
      xmp_free_context(context_);
    }
  }

  // Loads and starts the module; the status code of MusicStart.
  std::uint16_t Start(const std::vector<std::uint8_t>& module, std::uint16_t device, int rate, const std::array<std::uint8_t, 4>& volumes) {
    model_ = ModelOf(device);
    context_ = xmp_create_context();
    if (context_ == nullptr) return kMusicNoMemory;
    if (xmp_load_module_from_memory(context_, module.data(), static_cast<long>(module.size())) != 0) return kMusicCannotStart;
    loaded_ = true;
    int format = XMP_FORMAT_8BIT | XMP_FORMAT_UNSIGNED | (model_.channels == 1 ? XMP_FORMAT_MONO : 0);
    if (xmp_start_player(context_, rate, format) != 0) return kMusicCannotStart;
    started_ = true;
    xmp_set_player(context_, XMP_PLAYER_INTERP, model_.interpolation);
    xmp_set_player(context_, XMP_PLAYER_MIX, 100);
    xmp_set_player(context_, XMP_PLAYER_VOLUME, 100);  // the master volume at 255, its full
    for (int channel = 0; channel < 4; ++channel) xmp_channel_vol(context_, channel, volumes[static_cast<std::size_t>(channel)] * 100 / 255);
    return kMusicPlaying;
  }

  int Channels() const { return model_.channels; }

  // Fills `out` with the next bytes of the mix. The song repeats from its
  // first position for ever, whatever restart position the module names.
  void Mix(std::uint8_t* out, std::size_t size) {
    while (size > 0) {
      if (pending_ == frame_.size()) NextFrame();
      std::size_t take = std::min(size, frame_.size() - pending_);
      std::copy_n(frame_.data() + pending_, take, out);
      pending_ += take;
      out += take;
      size -= take;
    }
  }

 private:
  void NextFrame() {
    xmp_frame_info info{};
    xmp_play_frame(context_);
    xmp_get_frame_info(context_, &info);
    if (info.loop_count > loops_) {
      loops_ = info.loop_count;
      if (info.pos != 0) {
        xmp_set_position(context_, 0);
        xmp_play_frame(context_);
        xmp_get_frame_info(context_, &info);
      }
    }
    const auto* bytes = static_cast<const std::uint8_t*>(info.buffer);
    frame_.assign(bytes, bytes + std::max(0, info.buffer_size));
    if (model_.levels < 256) {
      int step = 256 / model_.levels;
      for (std::uint8_t& sample : frame_) sample = static_cast<std::uint8_t>(sample / step * step);
    }
    pending_ = 0;
  }

  xmp_context context_ = nullptr;
  bool loaded_ = false;
  bool started_ = false;
  DeviceModel model_{};
  std::vector<std::uint8_t> frame_;
  std::size_t pending_ = 0;
  int loops_ = 0;
};

// A WAV file of 8-bit unsigned PCM whose sizes are fixed when it is closed.
class WavWriter {
 public:
  bool Open(const std::string& path, int rate, int channels) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    rate_ = rate;
    channels_ = channels;
    WriteHeader(0);
    return static_cast<bool>(file_);
  }
  void Write(const std::uint8_t* bytes, std::size_t size) {
    file_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    dataBytes_ += size;
  }
  void Close() {
    if (!file_.is_open()) return;
    file_.seekp(0);
    WriteHeader(static_cast<std::uint32_t>(dataBytes_));
    file_.close();
  }

 private:
  void Word(std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file_.put(static_cast<char>(value >> (8 * i) & 0xFF));
  }
  void WriteHeader(std::uint32_t dataBytes) {
    file_.write("RIFF", 4);
    Word(36 + dataBytes, 4);
    file_.write("WAVEfmt ", 8);
    Word(16, 4);
    Word(1, 2);  // PCM
    Word(static_cast<std::uint32_t>(channels_), 2);
    Word(static_cast<std::uint32_t>(rate_), 4);
    Word(static_cast<std::uint32_t>(rate_ * channels_), 4);
    Word(static_cast<std::uint32_t>(channels_), 2);
    Word(8, 2);
    file_.write("data", 4);
    Word(dataBytes, 4);
  }

  std::ofstream file_;
  int rate_ = 0;
  int channels_ = 0;
  std::size_t dataBytes_ = 0;
};

struct MusicState {
  AudioOutput output = AudioOutput::None;
  std::string wavPath;
  std::bitset<16> found;
  std::array<std::uint8_t, 4> volumes = {255, 255, 255, 255};

  std::unique_ptr<Player> player;
  bool hostOpen = false;
  WavWriter wav;
  int rate = 0;
  std::uint64_t startMs = 0;
  std::uint64_t framesWritten = 0;
  // Why the host could not play, once MusicPrepare found it so; and whether
  // the user has been told that the magazine goes on silent.
  std::string hostProblem;
  bool toldSilent = false;
};

MusicState music;

std::optional<std::vector<std::uint8_t>> ReadModule(const std::string& name, std::uint16_t& status) {
  std::FILE* file = std::fopen(PathToRead(name).c_str(), "rb");
  if (file == nullptr) {
    status = kMusicCannotStart;
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > kModuleMemoryBudget) break;
  }
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    status = kMusicCannotStart;
  } else if (bytes.size() > kModuleMemoryBudget) {
    status = kMusicNoMemory;
  } else if (auto size = ModuleSize(bytes); !size || *size > bytes.size()) {
    status = kMusicCannotStart;  // not a 4-channel module, or cut short
  } else {
    return bytes;
  }
  return std::nullopt;
}

// The device that plays: the one asked for if it was found, else the next
// found one in the list's order, wrapping from 15 to 0.
std::optional<std::uint16_t> ChooseDevice(std::uint16_t device) {
  for (int step = 0; step < 16; ++step) {
    std::uint16_t candidate = static_cast<std::uint16_t>((device + step) % 16);
    if (music.found.test(candidate)) return candidate;
  }
  return std::nullopt;
}

// Silences the device and frees the module; every way out of the program
// ends here, the closing sequence's MusicStop or the exit path.
void StopPlayback() {
  if (!music.player) return;
  MusicCatchUp();
  if (music.hostOpen) {
    CloseHostAudio();  // the mix is never called again after this
    music.hostOpen = false;
  }
  music.wav.Close();
  music.player.reset();
}

std::uint16_t StartOutput(std::unique_ptr<Player> player) {
  AtEveryWake(MusicCatchUp);  // the output is fed, or the file written, as time passes
  if (music.output == AudioOutput::WavFile) {
    if (!music.wav.Open(music.wavPath, music.rate, player->Channels())) return kMusicCannotStart;
  } else {
    Player* mixer = player.get();
    if (!OpenHostAudio(music.rate, player->Channels(), [mixer](std::uint8_t* out, std::size_t size) { mixer->Mix(out, size); })) {
      music.hostProblem = HostAudioError();
      return kMusicCannotStart;
    }
    music.hostOpen = true;
  }
  music.player = std::move(player);
  music.startMs = NowMs();
  music.framesWritten = 0;
  AtProgramEnd(StopPlayback);
  return kMusicPlaying;
}

// The magazine goes on silent when the host cannot play, as it did when a
// card was missing; the user is told once, in the trace at once and on
// standard error once the display is given back, where the line can be read.
void TellSilent() {
  if (music.toldSilent || music.hostProblem.empty()) return;
  music.toldSilent = true;
  TraceEvent("music no sound device: " + music.hostProblem);
  AtProgramEnd([problem = music.hostProblem] {
    std::cerr << "vlma1: no sound device could be opened (" << problem << "); the magazine went on silent\n";
  });
}

}  // namespace

std::optional<std::size_t> ModuleSize(const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kHeader = 1084;
  if (bytes.size() < kHeader) return std::nullopt;
  std::string signature(bytes.begin() + 1080, bytes.begin() + 1084);
  if (signature != "M.K." && signature != "M!K!" && signature != "FLT4" && signature != "4CHN") return std::nullopt;
  int songLength = bytes[950];
  if (songLength < 1 || songLength > 128) return std::nullopt;
  int patterns = 0;
  for (int i = 0; i < songLength; ++i) patterns = std::max(patterns, bytes[952 + static_cast<std::size_t>(i)] + 1);
  std::size_t samples = 0;
  for (std::size_t i = 0; i < 31; ++i) {
    std::size_t at = 20 + i * 30 + 22;
    samples += static_cast<std::size_t>(bytes[at] << 8 | bytes[at + 1]) * 2;
  }
  return kHeader + static_cast<std::size_t>(patterns) * 1024 + samples;
}


void SetAudioOutput(AudioOutput output, const std::string& wavPath) {
  music.output = output;
  music.wavPath = wavPath;
}

void MusicPrepare() {
  music.found.reset();
  music.hostProblem.clear();
  bool available = music.output == AudioOutput::WavFile;
  if (music.output == AudioOutput::Host) {
    available = HostAudioAvailable();
    if (!available) music.hostProblem = HostAudioError();
  }
  if (available) {
    for (std::uint16_t device : kHostDevices) music.found.set(device);
  }
  TraceEvent("music prepare found=" + std::to_string(music.found.count()));
}

void MusicSetVolumes(std::uint8_t channel1, std::uint8_t channel2, std::uint8_t channel3, std::uint8_t channel4) {
  music.volumes = {channel1, channel2, channel3, channel4};
  TraceEvent("music volumes " + std::to_string(channel1) + " " + std::to_string(channel2) + " " + std::to_string(channel3) + " " +
             std::to_string(channel4));
}

void MusicStart(std::uint16_t& status, std::uint16_t device, std::uint16_t rate, std::uint16_t effectOption, std::uint16_t playMode,
                const std::string& fileName) {
  // The player keeps a zero-terminated copy of the name of at most 52 characters.
  std::string name = fileName.substr(0, 52);
  std::optional<std::uint16_t> chosen = ChooseDevice(device);
  if (music.player) {
    status = kMusicAlreadyPlaying;
  } else if (!chosen || rate < XMP_MIN_SRATE || rate > XMP_MAX_SRATE) {
    status = kMusicCannotStart;
  } else if (auto module = ReadModule(name, status)) {
    auto player = std::make_unique<Player>();
    music.rate = rate;
    status = player->Start(*module, *chosen, rate, music.volumes);
    if (status == kMusicPlaying) status = StartOutput(std::move(player));
  }
  if (status != kMusicPlaying && music.output == AudioOutput::Host && !music.player) TellSilent();
  TraceEvent("music start device=" + std::to_string(device) + " rate=" + std::to_string(rate) + " effects=" + std::to_string(effectOption) +
             " mode=" + std::to_string(playMode) + " file=" + name + " status=" + std::to_string(status) +
             (chosen && status == kMusicPlaying ? " playing=" + std::to_string(*chosen) : ""));
}

void MusicCatchUp() {
  if (music.hostOpen) FeedHostAudio();
  if (!music.player || music.output != AudioOutput::WavFile) return;
  std::uint64_t due = (NowMs() - music.startMs) * static_cast<std::uint64_t>(music.rate) / 1000;
  std::vector<std::uint8_t> buffer;
  while (music.framesWritten < due) {
    std::uint64_t frames = std::min<std::uint64_t>(due - music.framesWritten, 4096);
    buffer.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(music.player->Channels()));
    music.player->Mix(buffer.data(), buffer.size());
    music.wav.Write(buffer.data(), buffer.size());
    music.framesWritten += frames;
  }
}

void MusicStop() {
  TraceEvent(std::string("music stop") + (music.player ? "" : " (nothing playing)"));
  StopPlayback();
}

bool MusicIsPlaying() { return static_cast<bool>(music.player); }

void ResetMusic() {
  StopPlayback();
  AudioOutput output = music.output;
  std::string path = music.wavPath;
  music = MusicState{};
  music.output = output;
  music.wavPath = path;
}

}  // namespace vlma1
