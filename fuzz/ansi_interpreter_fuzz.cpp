// Fuzzes the text-mode ANSI interpreter with any piece: it must stay inside
// the screen and the row store, and end.
#include <fstream>
#include <string>

#include "ansi/ansi.h"
#include "platform/backends/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string archive = "/tmp/vlma1-fuzz-" + std::to_string(getpid()) + ".ans";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  vlma1::ResetPlatform();
  vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
  try {
    vlma1::AnsiToScreen(archive, size > 0 ? data[0] % 4 : 0);
  } catch (const vlma1::ProgramEnd&) {
    // A piece too long for the heap ends the program: a clean status, not a crash.
  }
  vlma1::ReleaseRowStore();
  return 0;
}
