// vlma1-compose: writes the magazine's background music, "paper lanterns",
// as a 4-channel ProTracker module.
//
// Usage: vlma1-compose OUT.mod
//
// Everything in the module is made here: the instruments are synthesised
// (tools/music/instruments.cpp) and the patterns read from the score
// (tools/music/score.cpp). The same program writes the same bytes on every
// run. The module is written beside OUT under a temporary name and renamed
// into place, so OUT is either the whole new module or left as it was. On a
// fault, in the score or in writing, the tool names it on standard error and
// exits with status 1; without exactly one argument, or with an option it
// does not know, it prints its usage and exits with status 2; --help prints
// it on standard output (tools/command_line.h).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "music/protracker.h"
#include "music/score.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw vlma1::music::CompositionFault("cannot write " + path.string());
}

constexpr const char* kUsage = "usage: vlma1-compose OUT.mod\n";
constexpr const char* kHelp =
    "usage: vlma1-compose OUT.mod\n"
    "    writes the magazine's background music as a 4-channel ProTracker module, the same bytes on every run.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status = vlma1::tools::AnswerHelpOrRefuse(args, {}, "vlma1-compose", kHelp, kUsage)) return *status;
  if (args.size() != 1) {
    std::cerr << kUsage;
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::path part = out;
  part += ".part";
  try {
    std::vector<std::uint8_t> bytes = vlma1::music::WriteModule(vlma1::music::VelmoraSong());
    WriteFile(part, bytes);
    std::error_code error;
    std::filesystem::rename(part, out, error);
    if (error) throw vlma1::music::CompositionFault("cannot rename " + part.string() + " to " + out.string() + ": " + error.message());
    std::cout << "vlma1-compose: " << out.string() << ", " << bytes.size() << " bytes\n";
  } catch (const vlma1::music::CompositionFault& fault) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(part, ignored)) std::filesystem::remove(part, ignored);
    std::cerr << "vlma1-compose: " << fault.what() << '\n';
    return 1;
  }
  return 0;
}
