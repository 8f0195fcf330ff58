// Fuzzes the temporary screen files (LoadScreenFile) with a file of any
// size and content, held in memory under the name the shell uses. A file of
// at least 4000 bytes puts its first 4000 on the screen and is deleted; a
// shorter one is run-time error 100 and leaves the screen as it was. Any
// break of these rules stops the fuzzer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz_machine.h"
#include "shell/shell.h"

namespace {

constexpr auto kScreenBytes = static_cast<std::size_t>(vlma1::kTextScreenBytes);

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static vlma1::MemoryFile screenFile("2.tmp");
  const vlma1::fuzz::InputMachine machine;
  screenFile.Assign(std::span(data, size));
  const auto before = vlma1::Video.text;
  try {
    vlma1::LoadScreenFile("2.tmp");
    Require(size >= kScreenBytes);
    Require(std::equal(vlma1::Video.text.begin(), vlma1::Video.text.end(), data));
    Require(!screenFile.Present());
  } catch (const vlma1::ProgramEnd& end) {
    Require(size < kScreenBytes && end.code == 100);
    Require(vlma1::Video.text == before);
  }
  return 0;
}
