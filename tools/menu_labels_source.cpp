// The section menus' labels as a C++ source. See menu_labels_source.h.
#include "tools/menu_labels_source.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "tools/text_content.h"

namespace fs = std::filesystem;

namespace vlma1::tools {

namespace {


// The slot width of the Logos and Art menus, counted in code page 437 bytes.
constexpr std::size_t kCreditedLabelLimit = 35;

// Each text field is held already converted to code page 437. where locates the table line for
// messages.
struct Credit {
  std::string title;
  std::string artist;
  std::string group;
  std::string tag;
  std::string where;
};

// getline drops a final empty field, so one is added back: "a|b|" gives three fields. "a||b" keeps
// its empty middle field, and an empty line gives no fields.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '|');) fields.push_back(field);
  if (!line.empty() && line.back() == '|') fields.emplace_back();
  return fields;
}

// item -> credit, from a credits table.
std::map<int, Credit> ReadCredits(const fs::path& file) {
  std::map<int, Credit> credits;
  ForEachTableLine(file, "", [&](const std::string& line, const std::string& where) {
    std::vector<std::string> fields = SplitFields(line);
    // Four fields are the minimum. resize pads group and tag with empty strings and cuts anything
    // past the sixth field.
    if (fields.size() < 4) throw ContentError(where + ": a credit is item|file|title|artist|group|tag");
    fields.resize(6);
    int item = 0;
    try {
      // stoi skips leading whitespace and stops at the first non-digit, so "3x" reads as item 3. A
      // number out of range is caught here as well.
      item = std::stoi(fields[0]);
    } catch (const std::exception&) {
      throw ContentError(where + ": the item " + fields[0] + " is not a number");
    }
    // A repeated item number silently replaces the earlier line's credit.
    credits[item] = Credit{Utf8ToCp437(fields[2], where), Utf8ToCp437(fields[3], where), Utf8ToCp437(fields[4], where),
                           Utf8ToCp437(fields[5], where), where};
  });
  return credits;
}

const Credit& CreditOf(const std::map<int, Credit>& credits, int item, const fs::path& file) {
  auto found = credits.find(item);
  if (found == credits.end()) throw ContentError(file.string() + ": no credit for item " + std::to_string(item));
  return found->second;
}

// The length is measured in code page 437 bytes. The label is converted back to UTF-8 only so the
// message can quote it.
std::string Checked(const std::string& label, std::size_t limit, const std::string& where, const std::string& menu) {
  if (label.size() > limit) {
    throw ContentError(where + ": the " + menu + " label \"" + Cp437ToUtf8(label) + "\" has " + std::to_string(label.size()) +
                       " characters; its slot holds " + std::to_string(limit));
  }
  return label;
}

// The group is added in brackets only when present, and pictures get " -SVGA". For example,
// "Dawn", "Ka", "XY" as a picture give "Dawn by Ka (XY) -SVGA", 21 characters.
std::string LogosLabel(const Credit& credit, bool picture) {
  std::string label = credit.title + " by " + credit.artist;
  if (!credit.group.empty()) label += " (" + credit.group + ")";
  if (picture) label += " -SVGA";
  return Checked(label, kCreditedLabelLimit, credit.where, "Logos");
}

// Art labels use the tag instead of the group, after a single space.
std::string ArtLabel(const Credit& credit) {
  std::string label = credit.title + " by " + credit.artist;
  if (!credit.tag.empty()) label += " " + credit.tag;
  return Checked(label, kCreditedLabelLimit, credit.where, "Art");
}

// The tool is built apart from the program's library, which holds its output.
const RecordLayout& Layout(ArticleKind kind) {
  // A linear search; a kind with no entry in kRecordLayouts is a content error.
  for (const RecordLayout& layout : kRecordLayouts) {
    if (layout.kind == kind) return layout;
  }
  throw ContentError("no record layout for kind " + std::to_string(kind));
}

std::vector<std::string> Titles(const fs::path& content, const char* folder, ArticleKind kind, std::size_t count) {
  std::vector<fs::path> files = TextFilesIn(content / folder);
  // The folder must hold exactly as many texts as the menu lists. Titles come in the order
  // TextFilesIn returns the files.
  if (files.size() != count) {
    throw ContentError((content / folder).string() + ": " + std::to_string(files.size()) + " texts; the menu lists " + std::to_string(count));
  }
  std::vector<std::string> titles;
  for (const fs::path& file : files) titles.push_back(ReadTextContent(file, Layout(kind)).title);
  return titles;
}

// A CP437 string as a C++ literal; every byte outside plain ASCII as a
// three-digit octal escape, which no following character can extend.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '"' && c != '\\' && c != '?') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out += escape;
    }
  }
  return out + "\"";
}

std::string Table(const char* name, const std::vector<std::string>& labels) {
  // The array's size is the label count, such as 6 for the Logos menu.
  std::string out = "const std::array<std::string_view, " + std::to_string(labels.size()) + "> " + name + " = {\n";
  for (const std::string& label : labels) out += "    " + Literal(label) + ",\n";
  return out + "};\n\n";
}

}  // namespace

// The whole source is built in memory. Any ContentError on the way propagates before a string is
// returned, so a caller that writes the result writes nothing on error.
std::string MenuLabelsSource(const fs::path& content) {
  const fs::path piecesFile = content / "ansi" / "pieces.txt";
  const fs::path picturesFile = content / "pictures" / "pictures.txt";
  const std::map<int, Credit> pieces = ReadCredits(piecesFile);
  const std::map<int, Credit> pictures = ReadCredits(picturesFile);

  std::vector<std::string> logos;
  // The Logos menu is fixed at six entries: pieces 13 to 16, then pictures 1 and 2 marked -SVGA.
  for (int item : {13, 14, 15, 16}) logos.push_back(LogosLabel(CreditOf(pieces, item, piecesFile), false));
  for (int item : {1, 2}) logos.push_back(LogosLabel(CreditOf(pictures, item, picturesFile), true));

  // The Art menu has a fixed first entry, then pieces 2 to 7, picture 3 and pieces 9 to 12, twelve
  // entries in all.
  std::vector<std::string> art = {"Art selection information"};
  for (int item : {2, 3, 4, 5, 6, 7}) art.push_back(ArtLabel(CreditOf(pieces, item, piecesFile)));
  art.push_back(ArtLabel(CreditOf(pictures, 3, picturesFile)));
  for (int item : {9, 10, 11, 12}) art.push_back(ArtLabel(CreditOf(pieces, item, piecesFile)));

  std::string source =
      "// Made by vlma1-labels from the content folder; edit the content, not this file.\n"
      "#include \"shell/menu_labels.h\"\n\nnamespace vlma1 {\n\n";
  source += Table("kLogosLabels", logos);
  // These counts (6, 40 and 4) must match the number of text files in each folder, or Titles
  // throws.
  source += Table("kArticleTitles", Titles(content, "articles", kArticles, 6));
  source += Table("kPoemTitles", Titles(content, "poems", kPoems, 40));
  source += Table("kStoryTitles", Titles(content, "stories", kFiction, 4));
  source += Table("kArtLabels", art);
  source += "}  // namespace vlma1\n";
  return source;
}

}  // namespace vlma1::tools
