// The host's sound output, where the MOD player's mix is played: SDL2's audio
// device natively (host_audio_sdl.cpp), Web Audio in the browser page
// (backends/web_audio.cpp). One of the two is linked into each program.
//
// Contract:
// - HostAudioAvailable says whether the host can play at all; it may start
//   the host's audio system to find out.
// - OpenHostAudio starts playing at `rate` samples a second, `channels`
//   (1 or 2) interleaved 8-bit unsigned samples, taking each new stretch of
//   sound from `mix`, which fills exactly `size` bytes. False when no device
//   opens.
// - FeedHostAudio lets an output that has no thread of its own take what it
//   needs from the mix now; the program calls it whenever time has passed.
// - CloseHostAudio stops the sound; `mix` is never called after it returns.
// - HostAudioError says, after HostAudioAvailable or OpenHostAudio failed,
//   what the host gave as the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vlma1 {

using HostMix = std::function<void(std::uint8_t* out, std::size_t size)>;

bool HostAudioAvailable();
bool OpenHostAudio(int rate, int channels, HostMix mix);
void FeedHostAudio();
void CloseHostAudio();
std::string HostAudioError();

}  // namespace vlma1
