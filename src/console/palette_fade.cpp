// The palette fades that hide every whole-screen change.
//
// FadeOut and FadeIn work on WorkPalette, never on what the DAC holds: a
// graphics screen that loaded its own palette is simply overwritten by the
// first pass. Each pass steps every component one level, writes all 256 DAC
// entries in one block and waits; the pass count is the largest gap, at least
// one. FadeIn's end test compares the running sum with SavedPaletteSum, which
// is exact because no component ever passes its saved level.
//
// The passes are paced against the clock: pass k is due k delays after the
// fade began, so time spent showing a pass is taken from the wait after it
// instead of stretching the fade. A fade without delay still hands every
// pass to the display, which shows what it has time for.
#include <numeric>
#include <string>

#include "console/console.h"

namespace vlma1 {

DacPalette SavedPalette{};
DacPalette WorkPalette{};
std::uint16_t SavedPaletteSum = 0;

void SaveDacPalette(DacPalette& palette) { ReadDacBlock(0, 256, palette.data()); }

// The palette arrives by value: the BIOS reads the caller's own copy.
void LoadDacPalette(DacPalette palette) { WriteDacBlock(0, 256, palette.data()); }

namespace {

void WaitForPass(std::uint64_t start, int pass, std::uint16_t delay) {
  const std::uint64_t due = start + static_cast<std::uint64_t>(pass) * delay;
  const std::uint64_t now = NowMs();
  Console.Delay(due > now ? static_cast<std::uint32_t>(due - now) : 0);
}

}  // namespace

void StartConsoleServices() {
  SaveDacPalette(SavedPalette);
  WorkPalette = SavedPalette;
  SavedPaletteSum = static_cast<std::uint16_t>(std::accumulate(SavedPalette.begin(), SavedPalette.end(), 0u));
}

int FadeOut(std::uint16_t delay) {
  const std::uint64_t start = NowMs();
  int passes = 0;
  std::uint16_t sum = 0;
  do {
    sum = 0;
    for (std::uint8_t& component : WorkPalette) {
      if (component > 0) --component;
      sum = static_cast<std::uint16_t>(sum + component);
    }
    LoadDacPalette(WorkPalette);
    WaitForPass(start, ++passes, delay);
  } while (sum != 0);
  TraceEvent("fade out delay=" + std::to_string(delay) + " passes=" + std::to_string(passes));
  return passes;
}

int FadeIn(std::uint16_t delay) {
  const std::uint64_t start = NowMs();
  int passes = 0;
  std::uint16_t sum = 0;
  do {
    sum = 0;
    for (std::size_t i = 0; i < WorkPalette.size(); ++i) {
      if (WorkPalette[i] < SavedPalette[i]) ++WorkPalette[i];
      sum = static_cast<std::uint16_t>(sum + WorkPalette[i]);
    }
    LoadDacPalette(WorkPalette);
    WaitForPass(start, ++passes, delay);
  } while (sum != SavedPaletteSum);
  LoadDacPalette(SavedPalette);
  TraceEvent("fade in delay=" + std::to_string(delay) + " passes=" + std::to_string(passes));
  return passes;
}

}  // namespace vlma1
