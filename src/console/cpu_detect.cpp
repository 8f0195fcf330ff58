// DetectCpu: the processor class from six self-tests, run once and cached.
//
// The tests tell the families apart by what their flags register keeps, then
// by prefetch-queue length (a store into code already fetched is not seen),
// by the shift count being taken modulo 32 from the 80186 on, and by the
// Intel parts cutting short a string instruction with two prefixes when an
// interrupt arrives. Two of them modify running code, so they may run only
// once: the cache guarantees that.
#include "console/console.h"

namespace vlma1 {

namespace {
constexpr std::uint8_t kNotDetected = 255;
std::uint8_t detectedCpu = kNotDetected;

// Test 3's class-7 result and, on the processors that fetch ahead, the ID flag.
std::uint8_t ClassifyThirtyTwoBit() {
  if (Processor->StoreAheadTakesEffect()) return 7;
  return Processor->IdFlagToggles() ? 9 : 8;
}

// Tests 4 to 6 for the early family.
std::uint8_t ClassifyEarlyFamily() {
  std::uint8_t cpu = 0;
  if (Processor->ShiftRightByte(0xFF, 0x21) != 0) {
    cpu = 5;  // an 80186 or 80188
  } else {
    cpu = Processor->RepeatedLoadWithTwoPrefixes(0xFFFF) == 0 ? 2 : 1;  // NEC or Intel
  }
  // The 8-bit-bus parts have the shorter prefetch queue and run the fetched increment.
  if (Processor->PrefetchedIncrementRuns()) {
    if (cpu == 1) return 0;
    if (cpu == 2) return 3;
    if (cpu == 5) return 4;
  }
  return cpu;
}
}  // namespace

std::uint8_t DetectCpu() {
  if (detectedCpu != kNotDetected) return detectedCpu;

  std::uint8_t cpu = 0;
  if ((Processor->FlagsRoundTrip(0x0000) & 0xF000) == 0xF000) {
    cpu = ClassifyEarlyFamily();
  } else if ((Processor->FlagsRoundTrip(0x7000) & 0x7000) == 0) {
    cpu = 6;
  } else {
    cpu = ClassifyThirtyTwoBit();
  }
  detectedCpu = cpu;
  return cpu;
}

void ResetCpuDetection() { detectedCpu = kNotDetected; }

}  // namespace vlma1
