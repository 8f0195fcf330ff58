// The issue file: the few particulars that name an issue outside its own
// screens, CONTENT_DIR/issue.txt,
//
//   Name: Velmora Magazine
//   Number: 1
//   Date: November 1996
//   Package: vlma1
//
// ("#" starts a comment line). The web page's title is "NAME #NUMBER"; the
// Debian package is called PACKAGE, or when that line is left out, the name
// and number in lower case with every run of other characters a hyphen
// ("velmora-magazine-1"). cmake/issue_file.cmake reads the same file with
// the same rules for the page and the package; this reading is the one that
// refuses a bad file with its line.
#pragma once

#include <filesystem>
#include <string>

namespace vlma1::tools {

struct IssueFile {
  std::string name;     // UTF-8, at most kIssueNameLimit characters
  int number = 0;       // 1 to 999
  std::string date;     // UTF-8, free form, at most kIssueDateLimit characters
  std::string package;  // a Debian package name
};

inline constexpr std::size_t kIssueNameLimit = 40;
inline constexpr std::size_t kIssueDateLimit = 24;

// Reads and checks CONTENT_DIR/issue.txt; throws ContentError naming the
// file, and the line where there is one.
IssueFile ReadIssueFile(const std::filesystem::path& content);

// The package name made from a name and number: "velmora-magazine-1".
std::string DefaultPackageName(const std::string& name, int number);

}  // namespace vlma1::tools
