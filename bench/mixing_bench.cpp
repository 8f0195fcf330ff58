// What the background music costs: processor time to mix one second of the
// module for each device model, through the real player and a WAV output
// that goes nowhere. Run from the folder that holds VLMA1MUS.DAT (make run's
// build/issue), or name a module: vlma1-bench --module=PATH.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backends/headless.h"
#include "platform/platform.h"

namespace {

std::string modulePath = "VLMA1MUS.DAT";

void MixOneSecond(benchmark::State& state) {
  auto device = static_cast<std::uint16_t>(state.range(0));
  vlma1::ResetPlatform();
  vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
  vlma1::SetAudioOutput(vlma1::AudioOutput::WavFile, "/dev/null");
  vlma1::MusicPrepare();
  std::uint16_t status = 0;
  vlma1::MusicStart(status, device, 8000, 0, 4, modulePath);
  if (status != vlma1::kMusicPlaying) {
    state.SkipWithError(("cannot play " + modulePath).c_str());
    return;
  }
  for (auto _ : state) vlma1::Console.Delay(1000);  // virtual time: the whole cost is the mixing
  vlma1::MusicStop();
}

}  // namespace

BENCHMARK(MixOneSecond)->ArgName("device")->Arg(vlma1::kMusicDeviceSoundBlaster)->Arg(vlma1::kMusicDeviceLptDac)
    ->Arg(vlma1::kMusicDeviceStereoOnOne)->Arg(vlma1::kMusicDevicePcSpeaker)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--module=", 9) == 0) modulePath = std::filesystem::absolute(argv[i] + 9).string();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
