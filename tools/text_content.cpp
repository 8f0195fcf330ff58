// Reading and encoding the magazine's texts. See text_content.h.
#include "tools/text_content.h"

#include <algorithm>
#include <fstream>

namespace vlma1::tools {

namespace {

// Gives the "FILE:LINE" prefix used in error messages; line numbers are 1-based.
std::string Where(const std::filesystem::path& file, std::size_t line) { return file.string() + ":" + std::to_string(line); }

// The prefix is matched case-sensitively at the start of the line, followed by a colon. Blanks
// after the colon are skipped and trailing ones are kept: "Title:   Foo" gives "Foo", and "Title:"
// gives an empty string.
std::string Field(const std::string& line, const std::string& name, const std::string& where) {
  std::string prefix = name + ":";
  if (line.rfind(prefix, 0) != 0) throw ContentError(where + ": expected \"" + prefix + " ...\"");
  std::size_t start = line.find_first_not_of(' ', prefix.size());
  return start == std::string::npos ? std::string() : line.substr(start);
}

// Compares the byte count, which after Utf8ToCp437 equals the count of characters on screen.
void CheckLength(const std::string& text, std::size_t limit, const std::string& what, const std::string& where) {
  if (text.size() > limit) {
    throw ContentError(where + ": " + what + " of " + std::to_string(text.size()) + " characters; at most " + std::to_string(limit));
  }
}

// The mark some editors put at the start of a UTF-8 file; it is not text.
void DropByteOrderMark(std::string& firstLine) {
  if (firstLine.starts_with("\xEF\xBB\xBF")) firstLine.erase(0, 3);
}

// Writes a length byte followed by the bytes. The caller's length checks keep the text within its
// slot and under 256 bytes.
void PutString(std::vector<std::uint8_t>& record, std::size_t offset, const std::string& text) {
  record[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace

std::string Utf8ToCp437(const std::string& text, const std::string& where) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    // DecodeUtf8 advances pos past the character it reads.
    char32_t c = DecodeUtf8(text, pos);
    // Tabs, CR, LF and DEL are all refused rather than converted.
    if (c < 0x20 || c == 0x7F) throw ContentError(where + ": a control character (tabs are not expanded: use blanks)");
    auto byte = UnicodeToCp437(c);
    if (!byte) throw ContentError(where + ": a character code page 437 lacks (U+" + [&] {
                                    char hex[16];
                                    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
                                    return std::string(hex);
                                  }() + ")");
    // The console acts on these bytes instead of drawing their glyphs (•, ◘, ◙, ♪).
    if (*byte == 7 || *byte == 8 || *byte == 10 || *byte == 13) {
      throw ContentError(where + ": a character the reader cannot show (it shares its byte with a control code)");
    }
    out += static_cast<char>(*byte);
  }
  return out;
}

// The line count includes skipped and comment lines, so each FILE:LINE matches the line as an
// editor shows it.
void ForEachTableLine(const std::filesystem::path& file, const std::string& unreadable,
                      const std::function<void(const std::string& line, const std::string& where)>& take) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot read" + unreadable);
  std::size_t lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    // Stripping the CR lets files with CRLF line endings read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lineNumber == 1) DropByteOrderMark(line);
    if (line.empty() || line[0] == '#') continue;
    take(line, Where(file, lineNumber));
  }
}

TextContent ReadTextContent(const std::filesystem::path& file, const RecordLayout& layout) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot read");
  std::vector<std::string> raw;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    raw.push_back(line);
  }
  // The header is checked after the mark is dropped, so a file saved with one still starts with
  // "Title:".
  if (!raw.empty()) DropByteOrderMark(raw[0]);
  if (raw.size() < 3 || raw[2] != "---") throw ContentError(file.string() + ": a text starts with Title:, Author: and a line \"---\"");

  TextContent text;
  text.title = Utf8ToCp437(Field(raw[0], "Title", Where(file, 1)), Where(file, 1));
  CheckLength(text.title, TitleCapacity(layout.kind), "a title", Where(file, 1));
  text.author = Utf8ToCp437(Field(raw[1], "Author", Where(file, 2)), Where(file, 2));
  CheckLength(text.author, layout.authorCapacity, "an author", Where(file, 2));

  // Trailing empty lines are not part of the text.
  while (raw.size() > 3 && raw.back().empty()) raw.pop_back();
  for (std::size_t i = 3; i < raw.size(); ++i) {
    text.lines.push_back(Utf8ToCp437(raw[i], Where(file, i + 1)));
    CheckLength(text.lines.back(), layout.lineWidth, "a line", Where(file, i + 1));
  }
  // The line count is checked after every line has been converted, so a bad character or an
  // over-wide line is reported before a count that is too high.
  if (text.lines.size() > static_cast<std::size_t>(layout.lineCapacity)) {
    throw ContentError(file.string() + ": " + std::to_string(text.lines.size()) + " lines; a record holds at most " +
                       std::to_string(layout.lineCapacity));
  }
  return text;
}

std::vector<std::uint8_t> EncodeRecord(const TextContent& text, const RecordLayout& layout) {
  // Zero-filled, so slots after the last line hold empty strings. The title is not stored in the
  // record.
  std::vector<std::uint8_t> record(layout.recordSize, 0);
  PutString(record, 0, text.author);
  auto count = static_cast<std::uint16_t>(text.lines.size());
  record[layout.countOffset] = static_cast<std::uint8_t>(count & 0xFF);
  // The high byte of the count is written only for a 16-bit count field; otherwise the count takes
  // one byte.
  if (layout.countField == CountField::Signed16) record[layout.countOffset + 1] = static_cast<std::uint8_t>(count >> 8);
  // Each line slot has the line width plus one length byte; for a width of 79, slots start 80
  // bytes apart.
  for (std::size_t k = 0; k < text.lines.size(); ++k) PutString(record, layout.firstLineOffset + k * (layout.lineWidth + 1), text.lines[k]);
  return record;
}

std::vector<std::filesystem::path> TextFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  // A missing folder gives an empty list rather than an error.
  if (!std::filesystem::is_directory(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // The sort compares full paths, which within one folder is name order; the extension check is
  // exact, so ".TXT" is skipped.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vlma1::tools
