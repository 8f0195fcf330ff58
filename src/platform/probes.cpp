// The real host's probe answers. See probes.h.
#include "platform/probes.h"

namespace vlma1 {

namespace {
HostProcessor hostProcessor;
PlainDos5 plainDos5;
}  // namespace

ProcessorProbe* Processor = &hostProcessor;
DosServices* Dos = &plainDos5;

// A 32-bit processor in real mode: bits 12 to 15 of the flags clear when 0 is
// loaded, bits 12 to 14 (IOPL and NT) settable, bit 1 always set.
std::uint16_t HostProcessor::FlagsRoundTrip(std::uint16_t value) {
  return static_cast<std::uint16_t>((value & 0x7FD5) | 0x0002);
}

// Its prefetch queue already holds the twelve bytes ahead of the store.
bool HostProcessor::StoreAheadTakesEffect() { return false; }

bool HostProcessor::IdFlagToggles() { return true; }

// The count is taken modulo 32, as on every processor since the 80186.
std::uint8_t HostProcessor::ShiftRightByte(std::uint8_t value, std::uint8_t count) {
  return static_cast<std::uint8_t>(value >> (count & 31));
}

// Not cut short by interrupts.
std::uint16_t HostProcessor::RepeatedLoadWithTwoPrefixes(std::uint16_t) { return 0; }

bool HostProcessor::PrefetchedIncrementRuns() { return false; }

void PlainDos5::Int21(Registers& regs) {
  switch (regs.ah()) {
    case 0x30:  // DOS version: AL major, AH minor
      regs.ax = 0x0005;
      break;
    case 0x2B:  // set date: the DESQview probe's date is invalid, so DOS refuses it
      regs.ax = static_cast<std::uint16_t>((regs.ax & 0xFF00) | 0xFF);
      break;
    default:
      break;
  }
}

// Nothing resident answers the multiplex interrupt: the registers come back as they went.
void PlainDos5::Int2F(Registers&) {}

}  // namespace vlma1
