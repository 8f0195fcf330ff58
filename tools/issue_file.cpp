// Reading the issue file. See issue_file.h.
#include "tools/issue_file.h"

#include <map>

#include "tools/text_content.h"

namespace vlma1::tools {

namespace {

// Accepts only lower-case ASCII letters, digits, '+', '-' and '.'. Upper-case letters and any byte
// of a multi-byte UTF-8 character are refused.
bool IsPackageCharacter(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

// Debian's rule: lower-case letters, digits, '+', '-' and '.', at least two,
// starting with a letter or digit.
bool IsPackageName(const std::string& name) {
  // The length and first-character checks come first. The loop then checks every character, the
  // first included.
  if (name.size() < 2 || name[0] == '+' || name[0] == '-' || name[0] == '.') return false;
  for (char c : name) {
    if (!IsPackageCharacter(c)) return false;
  }
  return true;
}

}  // namespace

// Lower-cases ASCII letters and keeps letters and digits. Each run of other characters becomes one
// hyphen, but only between kept characters. For example, "Velmora Magazine" and 1 give
// "velmora-magazine-1". A leading run adds nothing, because out is still empty.
std::string DefaultPackageName(const std::string& name, int number) {
  std::string out;
  bool gap = false;
  for (char c : name + " " + std::to_string(number)) {
    // Only A-Z are lowered. UTF-8 bytes of other letters count as a gap, so "Café" and 2 give
    // "caf-2".
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9')) {
      if (gap && !out.empty()) out += '-';
      out += lower;
      gap = false;
    } else {
      gap = true;
    }
  }
  return out;
}

IssueFile ReadIssueFile(const std::filesystem::path& content) {
  const std::filesystem::path file = content / "issue.txt";
  // The second string of each pair is the location text used in later messages.
  std::map<std::string, std::pair<std::string, std::string>> fields;  // key -> value, where
  ForEachTableLine(file, "; an issue file names the issue in three lines, Name:, Number: and Date:",
                   [&](const std::string& line, const std::string& where) {
                     // Only the first colon splits the line, so a value may itself hold colons.
                     // When there is no colon, substr returns the whole line, but the npos test
                     // refuses it anyway.
                     const std::size_t colon = line.find(':');
                     const std::string key = line.substr(0, colon);
                     if (colon == std::string::npos || (key != "Name" && key != "Number" && key != "Date" && key != "Package")) {
                       throw ContentError(where + ": expected \"Name:\", \"Number:\", \"Date:\" or \"Package:\"");
                     }
                     if (fields.contains(key)) throw ContentError(where + ": a second \"" + key + ":\" line");
                     std::string value = line.substr(colon + 1);
                     // Trims spaces only, not tabs. An all-space value ends up empty: the first
                     // erase clears it, and npos + 1 wraps to 0 in the second.
                     value.erase(0, value.find_first_not_of(' '));
                     value.erase(value.find_last_not_of(' ') + 1);
                     fields[key] = {value, where};
                   });
  // contains is tested before operator[], so the lookup never inserts an empty entry.
  for (const char* key : {"Name", "Number", "Date"}) {
    if (!fields.contains(key) || fields[key].first.empty()) throw ContentError(file.string() + ": no \"" + key + ":\" line, or an empty one");
  }

  IssueFile issue;
  const auto& [name, nameWhere] = fields["Name"];
  // The name goes into a page title, so it is held to what the reader's
  // screens could show: code page 437, no control characters.
  if (Utf8ToCp437(name, nameWhere).size() > kIssueNameLimit) {
    // The limit counts the converted code page 437 string, one byte per character, not the UTF-8
    // bytes.
    throw ContentError(nameWhere + ": a name of more than " + std::to_string(kIssueNameLimit) + " characters");
  }
  issue.name = name;
  const auto& [number, numberWhere] = fields["Number"];
  // Order matters here. stoi runs only on one to three digits, which are already known to be
  // present, so it cannot throw or overflow. The result is from 0 to 999, and only zero ("0",
  // "000") is refused here.
  if (number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos || std::stoi(number) == 0) {
    throw ContentError(numberWhere + ": the number \"" + number + "\" is not a whole number from 1 to 999");
  }
  // Leading zeros are accepted: "007" gives 7.
  issue.number = std::stoi(number);
  const auto& [date, dateWhere] = fields["Date"];
  if (Utf8ToCp437(date, dateWhere).size() > kIssueDateLimit) {
    throw ContentError(dateWhere + ": a date of more than " + std::to_string(kIssueDateLimit) + " characters");
  }
  issue.date = date;
  if (fields.contains("Package")) {
    const auto& [package, packageWhere] = fields["Package"];
    // An explicit Package line is held to the rule as written; nothing lower-cases or repairs it.
    if (!IsPackageName(package)) {
      throw ContentError(packageWhere + ": \"" + package + "\" is not a package name (lower-case letters, digits, '+', '-' and '.', starting with a letter or digit)");
    }
    issue.package = package;
  } else {
    issue.package = DefaultPackageName(issue.name, issue.number);
    // A derived name can still fail. A name of only non-ASCII letters with number 1 gives "1",
    // which is shorter than two characters.
    if (!IsPackageName(issue.package)) {
      throw ContentError(file.string() + ": the name gives no package name of its own letters (\"" + issue.package + "\"); add a \"Package:\" line");
    }
  }
  return issue;
}

}  // namespace vlma1::tools
