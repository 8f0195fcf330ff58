// Reading a built-in screen's source. See screen_source.h.
#include "screen_source.h"

#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/cp437.h"  // header-only: vlma1-screens runs before the library is built

namespace vlma1::tools {

namespace {

// The size of the text screen in cells; every row is padded to kColumns and exactly kRows rows are
// read.
constexpr int kColumns = 80;
constexpr int kRows = 25;


// The message reads "file:line: what", and callers pass line numbers counted from 1.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
  throw ScreenFault(file + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

// The whole file is read into lines first, so that sections can be found by scanning and faults
// can name the line.
std::vector<std::uint8_t> CompileScreen(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScreenFault(path + ": cannot open");

  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // Dropping a trailing carriage return lets files with CRLF line ends match the section names
    // exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }

  std::map<char32_t, std::uint8_t> legend;
  char32_t fillKey = 0;
  std::vector<std::uint8_t> chars, attrs;
  std::size_t i = 0;
  // Skips blank lines and lines that start with '#' before each section, then requires a line that
  // is exactly the name; the reported line is i + 1 because i counts from 0.
  auto section = [&](const char* name) {
    while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#')) ++i;
    if (i >= lines.size() || lines[i] != name) Fail(path, static_cast<int>(i + 1), std::string("expected the section '") + name + "'");
    ++i;
  };

  // The legend: key, two hex digits, description.
  section("legend");
  // The legend runs until the "chars" line, which section("chars") then consumes.
  while (i < lines.size() && lines[i] != "chars") {
    const std::string& line = lines[i];
    int lineNo = static_cast<int>(++i);
    std::size_t pos = line.find_first_not_of(' ');
    if (pos == std::string::npos || line[pos] == '#') continue;
    // DecodeUtf8 moves pos past the key, so the rest of the line, hex digits first, is read from
    // there; any description after the digits is ignored.
    char32_t key = vlma1::DecodeUtf8(line, pos);
    std::istringstream rest(line.substr(pos));
    std::string hex;
    rest >> hex;
    unsigned value = 0;
    if (hex.size() != 2 || std::sscanf(hex.c_str(), "%2x", &value) != 1) Fail(path, lineNo, "a legend entry is a key and two hex digits");
    if (legend.count(key)) Fail(path, lineNo, "the legend key is given twice");
    // The first key in the legend becomes the fill for short attrs lines.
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
      // The count is checked only after the character is converted, so the 81st character is what
      // fails.
      if (count >= kColumns) Fail(path, static_cast<int>(i + 1), "more than 80 characters");
      chars.push_back(*byte);
    }
    // A line of 72 characters gets 8 blanks, keeping every row at 80 bytes.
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
    // fillKey is always in the legend here, because an empty legend has already failed.
    attrs.insert(attrs.end(), static_cast<std::size_t>(kColumns - count), legend[fillKey]);
  }
  for (; i < lines.size(); ++i) {
    // Only empty lines may follow; a '#' line here counts as text.
    if (!lines[i].empty()) Fail(path, static_cast<int>(i + 1), "text after the attrs section");
  }

  // The header holds 80, 25 and 4000 as little-endian words: 4000 is 0x0FA0, so its bytes are 0xA0
  // and then 0x0F.
  std::vector<std::uint8_t> resource = {kColumns, 0, kRows, 0, 4000 & 0xFF, 4000 >> 8};
  for (int cell = 0; cell < kColumns * kRows; ++cell) {
    // Character byte, then attribute byte, for each of the 2000 cells, giving 6 + 4000 = 4006
    // bytes.
    resource.push_back(chars[static_cast<std::size_t>(cell)]);
    resource.push_back(attrs[static_cast<std::size_t>(cell)]);
  }
  return resource;
}

}  // namespace vlma1::tools
