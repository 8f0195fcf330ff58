// vlma1-screens: turns the editable sources of the built-in screens into the
// program's screen resources.
//
// Usage: vlma1-screens OUT.cpp SCREEN...
//        vlma1-screens --help
// (the command line of every tool: tools/command_line.h)
//
// A screen source is UTF-8 text in three sections, each opened by a line that
// holds only its name:
//
//   legend   one line per attribute: a key character, the attribute as two hex
//            digits, and an optional description. The first key fills every
//            cell that an attrs line leaves out.
//   chars    exactly 25 lines, one per screen row: up to 80 characters, each a
//            glyph of code page 437 written as its Unicode form (the box and
//            block characters, the shades, the small square). A shorter line
//            is padded with blanks, so trailing blanks need not be kept.
//   attrs    exactly 25 lines of up to 80 legend keys, one per cell.
//
// Lines before the first section that start with '#' are comments.
//
// Each screen becomes a 4006-byte resource: width 80, height 25 and the cell
// data length 4000 as 16-bit little-endian words, then the cells, character
// byte and attribute byte, row by row. The resources are written in the order
// given into one C++ array, kScreenResources. Any fault names the file and the
// line and nothing is written.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"

#include "platform/cp437.h"  // header-only: this tool runs before the library is built

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kResourceSize = 6 + kColumns * kRows * 2;

struct Fault {
  std::string message;
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw Fault{file + ":" + std::to_string(line) + ": " + what};
}

std::vector<std::uint8_t> CompileScreen(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fault{path + ": cannot open"};

  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }

  std::map<char32_t, std::uint8_t> legend;
  char32_t fillKey = 0;
  std::vector<std::uint8_t> chars, attrs;
  std::size_t i = 0;
  auto section = [&](const char* name) {
    while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#')) ++i;
    if (i >= lines.size() || lines[i] != name) Fail(path, static_cast<int>(i + 1), std::string("expected the section '") + name + "'");
    ++i;
  };

  // The legend: key, two hex digits, description.
  section("legend");
  while (i < lines.size() && lines[i] != "chars") {
    const std::string& line = lines[i];
    int lineNo = static_cast<int>(++i);
    std::size_t pos = line.find_first_not_of(' ');
    if (pos == std::string::npos || line[pos] == '#') continue;
    char32_t key = vlma1::DecodeUtf8(line, pos);
    std::istringstream rest(line.substr(pos));
    std::string hex;
    rest >> hex;
    unsigned value = 0;
    if (hex.size() != 2 || std::sscanf(hex.c_str(), "%2x", &value) != 1) Fail(path, lineNo, "a legend entry is a key and two hex digits");
    if (legend.count(key)) Fail(path, lineNo, "the legend key is given twice");
    if (legend.empty()) fillKey = key;
    legend[key] = static_cast<std::uint8_t>(value);
  }
  if (legend.empty()) Fail(path, static_cast<int>(i), "the legend is empty");

  // The characters, 25 rows.
  section("chars");
  for (int row = 0; row < kRows; ++row, ++i) {
    if (i >= lines.size()) Fail(path, static_cast<int>(i), "the chars section needs 25 lines");
    const std::string& line = lines[i];
    int count = 0;
    for (std::size_t pos = 0; pos < line.size(); ++count) {
      char32_t c = vlma1::DecodeUtf8(line, pos);
      auto byte = vlma1::UnicodeToCp437(c);
      if (!byte) Fail(path, static_cast<int>(i + 1), "a character that code page 437 lacks");
      if (count >= kColumns) Fail(path, static_cast<int>(i + 1), "more than 80 characters");
      chars.push_back(*byte);
    }
    chars.insert(chars.end(), static_cast<std::size_t>(kColumns - count), ' ');
  }

  // The attributes, 25 rows of legend keys.
  section("attrs");
  for (int row = 0; row < kRows; ++row, ++i) {
    if (i >= lines.size()) Fail(path, static_cast<int>(i), "the attrs section needs 25 lines");
    const std::string& line = lines[i];
    int count = 0;
    for (std::size_t pos = 0; pos < line.size(); ++count) {
      char32_t key = vlma1::DecodeUtf8(line, pos);
      auto found = legend.find(key);
      if (found == legend.end()) Fail(path, static_cast<int>(i + 1), "a key the legend does not name");
      if (count >= kColumns) Fail(path, static_cast<int>(i + 1), "more than 80 keys");
      attrs.push_back(found->second);
    }
    attrs.insert(attrs.end(), static_cast<std::size_t>(kColumns - count), legend[fillKey]);
  }
  for (; i < lines.size(); ++i) {
    if (!lines[i].empty()) Fail(path, static_cast<int>(i + 1), "text after the attrs section");
  }

  std::vector<std::uint8_t> resource = {kColumns, 0, kRows, 0, 4000 & 0xFF, 4000 >> 8};
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    resource.push_back(chars[static_cast<std::size_t>(cell)]);
    resource.push_back(attrs[static_cast<std::size_t>(cell)]);
  }
  return resource;
}

constexpr const char* kUsage = "usage: vlma1-screens OUT.cpp SCREEN...\n";
constexpr const char* kHelp =
    "usage: vlma1-screens OUT.cpp SCREEN...\n"
    "    compiles the screen sources into the program's screen resources, written to OUT.cpp.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status =
          vlma1::tools::AnswerHelpOrRefuse(std::vector<std::string>(argv + 1, argv + argc), {}, "vlma1-screens", kHelp, kUsage)) {
    return *status;
  }
  if (argc < 3) {
    std::cerr << kUsage;
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by vlma1-screens from the issue's screens/; edit the sources, not this file.\n"
      << "#include <cstdint>\n\nnamespace vlma1 {\n\n"
      << "extern const std::uint8_t kScreenResources[" << (argc - 2) << "][" << kResourceSize << "];\n"
      << "const std::uint8_t kScreenResources[" << (argc - 2) << "][" << kResourceSize << "] = {\n";
  try {
    for (int a = 2; a < argc; ++a) {
      std::vector<std::uint8_t> resource = CompileScreen(argv[a]);
      out << "  {  // " << argv[a] << "\n";
      for (std::size_t b = 0; b < resource.size(); ++b) {
        out << (b % 20 == 0 ? "    " : "") << static_cast<int>(resource[b]) << (b % 20 == 19 ? ",\n" : ",");
      }
      out << "\n  },\n";
    }
  } catch (const Fault& fault) {
    std::cerr << "vlma1-screens: " << fault.message << "\n";
    return 1;
  }
  out << "};\n\n}  // namespace vlma1\n";

  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::cerr << "vlma1-screens: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
