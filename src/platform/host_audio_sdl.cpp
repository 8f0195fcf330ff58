// The host's sound output through SDL2: its audio thread pulls the mix, and
// SDL resamples it to the device. See host_audio.h.
#include <SDL.h>

#include <string>
#include <utility>

#include "platform/host_audio.h"

namespace vlma1 {

namespace {

struct SdlOutput {
  SDL_AudioDeviceID device = 0;
  HostMix mix;
};

SdlOutput output;

void SdlMixCallback(void* userData, Uint8* stream, int length) {
  static_cast<SdlOutput*>(userData)->mix(stream, static_cast<std::size_t>(length));
}

}  // namespace

// The host can play when SDL's audio starts and lists an output device; -1
// means its driver cannot list them, which still lets the default play.
bool HostAudioAvailable() {
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  return SDL_GetNumAudioDevices(0) != 0;
}

bool OpenHostAudio(int rate, int channels, HostMix mix) {
  output.mix = std::move(mix);
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_U8;
  wanted.channels = static_cast<Uint8>(channels);
  wanted.samples = 512;
  wanted.callback = SdlMixCallback;
  wanted.userdata = &output;
  output.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (output.device == 0) return false;
  SDL_PauseAudioDevice(output.device, 0);
  return true;
}

// SDL's audio thread takes the mix as the device needs it.
void FeedHostAudio() {}

std::string HostAudioError() {
  const char* error = SDL_GetError();
  return error != nullptr && *error != '\0' ? error : "no reason given";
}

void CloseHostAudio() {
  if (output.device != 0) SDL_CloseAudioDevice(output.device);  // waits for the audio thread to leave the mix
  output = SdlOutput{};
}

}  // namespace vlma1
