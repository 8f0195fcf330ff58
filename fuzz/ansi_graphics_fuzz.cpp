// Fuzzes the graphics-mode ANSI renderer (AnsiToGraphics, the 320x200
// miniature) with any archive: cursor moves, panel flow and the shade tables
// must stay inside their bounds, every cell drawn off the screen must be
// clipped, and every piece must end. The archive and the graphics driver
// are memory files; the first byte picks how many lines (0 to 3) are
// skipped before the piece.
#include <cstdint>
#include <span>

#include "ansi/ansi.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlma1::fuzz::HoldDriverInMemory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vlma1::MemoryFile archive(vlma1::kAnsiArchive);
  const vlma1::fuzz::InputMachine machine;
  archive.Assign(std::span(data, size));
  try {
    vlma1::AnsiToGraphics(vlma1::kAnsiArchive, size > 0 ? data[0] % 4 : 0);
    vlma1::CloseGraph();
  } catch (const vlma1::ProgramEnd&) {
    // Graphics that cannot start end the program: a clean end, not a crash.
  }
  return 0;
}
