// The host's sound output in the browser page: the page's Web Audio (an
// AudioWorklet, or a ScriptProcessorNode where there is none) plays the mix
// at the device's own rate and the browser resamples it. The page has no
// thread that could call the mix, so the program feeds it: whenever time has
// passed (FeedHostAudio, from every wait), it mixes what the page's queue
// lacks to hold a quarter of a second ahead. See host_audio.h.
//
// The page's side, in web/vlma1.js as `Module.page`:
//   audioAvailable()        whether the browser has Web Audio
//   audioOpen(rate, chans)  starts an output at that rate; false if it cannot
//   audioWanted()           sample frames the queue lacks now
//   audioPush(bytes, size)  queues 8-bit unsigned samples, interleaved
//   audioClose()            stops and forgets the output
#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host_audio.h"

namespace vlma1 {

namespace {

// clang-format off
EM_JS(int, PageAudioAvailable, (), {
  return Module.page.audioAvailable() ? 1 : 0;
});
EM_JS(int, PageAudioOpen, (int rate, int channels), {
  return Module.page.audioOpen(rate, channels) ? 1 : 0;
});
EM_JS(int, PageAudioWanted, (), {
  return Module.page.audioWanted();
});
EM_JS(void, PageAudioPush, (const std::uint8_t* bytes, int size), {
  Module.page.audioPush(bytes, size);
});
EM_JS(void, PageAudioClose, (), {
  Module.page.audioClose();
});
// clang-format on

struct PageOutput {
  bool open = false;
  int channels = 1;
  HostMix mix;
  std::vector<std::uint8_t> buffer;
};

PageOutput output;

}  // namespace

bool HostAudioAvailable() { return PageAudioAvailable() != 0; }

bool OpenHostAudio(int rate, int channels, HostMix mix) {
  if (PageAudioOpen(rate, channels) == 0) return false;
  output.open = true;
  output.channels = channels;
  output.mix = std::move(mix);
  FeedHostAudio();
  return true;
}

void FeedHostAudio() {
  if (!output.open) return;
  const int frames = PageAudioWanted();
  if (frames <= 0) return;
  output.buffer.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(output.channels));
  output.mix(output.buffer.data(), output.buffer.size());
  PageAudioPush(output.buffer.data(), static_cast<int>(output.buffer.size()));
}

std::string HostAudioError() { return "the browser gave no sound output"; }

void CloseHostAudio() {
  if (output.open) PageAudioClose();
  output = PageOutput{};
}

}  // namespace vlma1
