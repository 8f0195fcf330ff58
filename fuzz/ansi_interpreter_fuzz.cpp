// Fuzzes the text-mode ANSI interpreter (AnsiToScreen) with any archive: the
// collector's parameters and collected text, the console's cursor and window
// and the row store must stay inside their bounds, and every piece must end.
// The archive is a memory file read through the real archive reader; the
// first byte picks how many lines (0 to 3) are skipped before the piece, so
// the skip over CR, CR LF and byte 26 is fuzzed as well.
#include <cstdint>
#include <span>

#include "ansi/ansi.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vlma1::MemoryFile archive(vlma1::kAnsiArchive);
  const vlma1::fuzz::InputMachine machine;
  archive.Assign(std::span(data, size));
  try {
    vlma1::AnsiToScreen(vlma1::kAnsiArchive, size > 0 ? data[0] % 4 : 0);
  } catch (const vlma1::ProgramEnd&) {
    // A piece too long for the heap ends the program: a clean status, not a crash.
  }
  vlma1::ReleaseRowStore();
  return 0;
}
