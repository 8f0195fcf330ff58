// The host probes: what stands in for running processor self-tests and for
// asking DOS and resident programs about the environment.
//
// ProcessorProbe answers each self-test the way a given processor would; the
// real host answers as a processor with the ID flag (a Pentium or later).
// DosServices answers interrupt requests 21h and 2Fh by filling registers;
// the real host answers as plain DOS 5.0 with nothing resident. Tests put in
// probes of their own to play other machines.
#pragma once

#include <cstdint>

namespace vlma1 {

class ProcessorProbe {
 public:
  virtual ~ProcessorProbe() = default;
  // Loads `value` into the 16-bit flags register and reads it back.
  virtual std::uint16_t FlagsRoundTrip(std::uint16_t value) = 0;
  // Stores an increment of SI over the last of twelve no-operations right
  // ahead of the store and runs through them: true if SI changed, i.e. the
  // store reached code that had not been fetched yet.
  virtual bool StoreAheadTakesEffect() = 0;
  // Flips the ID flag (bit 21 of the 32-bit flags): true if the flip sticks.
  virtual bool IdFlagToggles() = 0;
  // Shifts a byte right by `count` with the count in CL.
  virtual std::uint8_t ShiftRightByte(std::uint8_t value, std::uint8_t count) = 0;
  // Runs a repeated load-string-byte with a repeat prefix and a segment
  // override, interrupts enabled, CX = count; returns CX afterwards.
  virtual std::uint16_t RepeatedLoadWithTwoPrefixes(std::uint16_t count) = 0;
  // Stores no-operations backwards over an increment of BX that was already
  // fetched: true if BX changed (the fetched increment ran anyway).
  virtual bool PrefetchedIncrementRuns() = 0;
};

// The registers of an interrupt request, as the caller loads them and as the
// service leaves them.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
};

class DosServices {
 public:
  virtual ~DosServices() = default;
  virtual void Int21(Registers& regs) = 0;  // DOS services
  virtual void Int2F(Registers& regs) = 0;  // the multiplex interrupt
};

// The real host's answers.
class HostProcessor final : public ProcessorProbe {
 public:
  std::uint16_t FlagsRoundTrip(std::uint16_t value) override;
  bool StoreAheadTakesEffect() override;
  bool IdFlagToggles() override;
  std::uint8_t ShiftRightByte(std::uint8_t value, std::uint8_t count) override;
  std::uint16_t RepeatedLoadWithTwoPrefixes(std::uint16_t count) override;
  bool PrefetchedIncrementRuns() override;
};

class PlainDos5 final : public DosServices {
 public:
  void Int21(Registers& regs) override;
  void Int2F(Registers& regs) override;
};

// The probes in use; they point at the host's answers unless a test swaps them.
extern ProcessorProbe* Processor;
extern DosServices* Dos;

}  // namespace vlma1
