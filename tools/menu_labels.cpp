// vlma1-labels: the section menus' labels, compiled from the content into
// the program (tools/menu_labels_source.h says what they are).
//
// Usage: vlma1-labels CONTENT_DIR OUT.cpp
//        vlma1-labels --help
// (the command line of every tool: tools/command_line.h)
//
// A label longer than its menu's slot is refused, naming the label and its
// limit; then nothing is written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/command_line.h"
#include "tools/menu_labels_source.h"

namespace fs = std::filesystem;
using namespace vlma1::tools;

namespace {

constexpr const char* kUsage = "usage: vlma1-labels CONTENT_DIR OUT.cpp\n";
constexpr const char* kHelp =
    "usage: vlma1-labels CONTENT_DIR OUT.cpp\n"
    "    compiles the section menus' labels from the content's titles and credits into OUT.cpp.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = AnswerHelpOrRefuse(std::vector<std::string>(argv + 1, argv + argc), {}, "vlma1-labels", kHelp, kUsage)) {
    return *status;
  }
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  const fs::path content = argv[1];
  const fs::path out = argv[2];
  try {
    const std::string source = MenuLabelsSource(content);
    fs::create_directories(out.parent_path().empty() ? fs::path(".") : out.parent_path());
    const fs::path temporary = out.string() + ".part";
    std::ofstream(temporary, std::ios::binary) << source;
    fs::rename(temporary, out);
  } catch (const std::exception& error) {
    std::cerr << "vlma1-labels: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
