// The MOD player: plays one ProTracker module in the background from
// MusicStart to MusicStop, on one of the player's output devices, while the
// program goes on without ever waiting for it.
//
// Devices are numbered 0 to 15 as in the player's own list; the magazine uses
// four: 0 the PC speaker, 1 a D/A converter on LPT1, 7 a Sound Blaster and 10
// a stereo D/A converter on one parallel port ("Stereo-on-1"). Each is a
// model of what that hardware made of the mix (see mod_player.cpp). The
// mixed sound goes out through the host's audio device (SDL2), into a WAV
// file at the mixing rate, or nowhere: VLMA1_AUDIO = sdl | wav:PATH | none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlma1 {

// MusicStart's status codes.
constexpr std::uint16_t kMusicPlaying = 0;
constexpr std::uint16_t kMusicCannotStart = 1;
constexpr std::uint16_t kMusicAlreadyPlaying = 2;
constexpr std::uint16_t kMusicNoMemory = 4;

constexpr std::uint16_t kMusicDevicePcSpeaker = 0;
constexpr std::uint16_t kMusicDeviceLptDac = 1;
constexpr std::uint16_t kMusicDeviceSoundBlaster = 7;
constexpr std::uint16_t kMusicDeviceStereoOnOne = 10;

// The memory the module may take, outside the program's heap: what a DOS
// machine had left of its 640 KiB below the program (its code and data, the
// 4 KiB stack and the 321,008-byte heap) and DOS itself.
constexpr std::size_t kModuleMemoryBudget = 256 * 1024;

// The size a 4-channel, 31-instrument module must have: its header, the
// patterns its song uses and its samples. Nothing if it is not such a module.
std::optional<std::size_t> ModuleSize(const std::vector<std::uint8_t>& bytes);

// Where the mixed sound goes, chosen at start-up.
enum class AudioOutput { None, Host, WavFile };
void SetAudioOutput(AudioOutput output, const std::string& wavPath = {});

// Finds the output devices that can play: all four with an audio output,
// none without one.
void MusicPrepare();
// Master volume to full, then the four channel volumes (0 to 255).
void MusicSetVolumes(std::uint8_t channel1, std::uint8_t channel2, std::uint8_t channel3, std::uint8_t channel4);
// Loads the whole module and starts it; the status receives 0 playing,
// 1 cannot start, 2 already playing, 4 not enough memory. Play mode 4 repeats
// the song from its first position for ever.
void MusicStart(std::uint16_t& status, std::uint16_t device, std::uint16_t rate, std::uint16_t effectOption, std::uint16_t playMode,
                const std::string& fileName);
// Stops what plays and releases the audio device; does nothing when nothing plays.
void MusicStop();
bool MusicIsPlaying();

// Brings a WAV output up to the clock: the samples that the time passed
// since MusicStart calls for are mixed and written, and the host's output
// is fed. Registered with the clock (AtEveryWake) when an output opens.
void MusicCatchUp();

// Forgets devices and volumes and stops anything playing (tests).
void ResetMusic();

}  // namespace vlma1
