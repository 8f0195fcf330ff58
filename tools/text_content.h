// The magazine's texts as the editors keep them: one UTF-8 file per text,
//
//   Title: <the title the section menu shows>
//   Author: <the name the reader's header shows>
//   ---
//   <the lines, exactly as they appear on screen>
//
// and their conversion to the record files. Nothing is re-wrapped: a line
// wider than its kind allows, more lines than a record holds, a title or an
// author longer than its field, or a character code page 437 lacks is
// refused with the file, the line and the limit.
#pragma once

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "reader/reader.h"

namespace vlma1::tools {

struct ContentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The longest menu title of each kind: poems 28 characters, the others a
// section-menu slot of 38.
constexpr std::size_t TitleCapacity(ArticleKind kind) { return kind == kPoems ? 28 : 38; }

struct TextContent {
  std::string title;   // CP437
  std::string author;  // CP437
  std::vector<std::string> lines;  // CP437
};

// Reads and checks one text file against the limits of its kind.
TextContent ReadTextContent(const std::filesystem::path& file, const RecordLayout& layout);

// The record bytes of one text: author, count and lines, every unused byte 0,
// so the slots after the last line up to slot 16 hold empty strings.
std::vector<std::uint8_t> EncodeRecord(const TextContent& text, const RecordLayout& layout);

// The .txt files of a folder in name order.
std::vector<std::filesystem::path> TextFilesIn(const std::filesystem::path& folder);

// Calls `take` with every line of a small table file that means something
// (the issue file, the credits): each without its CR, with "FILE:LINE" to
// name it in a message; empty lines and "#" comment lines are skipped. A
// file that cannot be read throws ContentError, `unreadable` added to the
// message.
void ForEachTableLine(const std::filesystem::path& file, const std::string& unreadable,
                      const std::function<void(const std::string& line, const std::string& where)>& take);

// Converts UTF-8 to CP437; throws ContentError naming `where` for a
// character CP437 lacks or a control character.
std::string Utf8ToCp437(const std::string& text, const std::string& where);

}  // namespace vlma1::tools
