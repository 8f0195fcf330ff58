// Fuzzes the headless key-script parser: any text parses or is refused.
#include <string_view>

#include "platform/backends/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    vlma1::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const vlma1::KeyScriptError&) {
  }
  return 0;
}
