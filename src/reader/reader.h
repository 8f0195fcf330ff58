// The article reader: the three record files of the magazine's texts and the
// scrolling viewer that shows one of them in the reader frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace vlma1 {

// Which file a text lives in: 1 articles, 3 poems, 4 fiction (2 is unused).
using ArticleKind = int;
constexpr ArticleKind kArticles = 1;
constexpr ArticleKind kPoems = 3;
constexpr ArticleKind kFiction = 4;

enum class CountField { Signed16, Unsigned8 };

// The layout of one kind's records. A string is a length byte followed by
// its field's full capacity of characters.
struct RecordLayout {
  ArticleKind kind;
  const char* fileName;
  std::size_t recordSize;
  std::size_t authorCapacity;
  std::size_t countOffset;
  CountField countField;
  std::size_t firstLineOffset;
  std::size_t lineWidth;  // characters; a line slot is one byte more
  int lineCapacity;
};

inline constexpr RecordLayout kRecordLayouts[] = {
    {kArticles, "VLMA1ART.DAT", 9718, 13, 14, CountField::Signed16, 16, 76, 126},
    {kPoems, "VLMA1POE.DAT", 8311, 14, 15, CountField::Unsigned8, 16, 78, 105},
    {kFiction, "VLMA1FIC.DAT", 40818, 12, 13, CountField::Signed16, 15, 66, 609},
};

// The layout of a kind, or nothing for a kind that names no file.
const RecordLayout* LayoutOf(ArticleKind kind);

// A view of one record's bytes that never reads outside them: the line count
// is clamped to the record's capacity (and a negative one to 0), every
// length byte to its field's capacity.
class RecordView {
 public:
  RecordView(const RecordLayout& layout, const std::uint8_t* bytes) : layout_(layout), bytes_(bytes) {}

  std::string_view Author() const;
  int LineCount() const;
  // Line k, 1-based; an empty string outside 1 to the line capacity.
  std::string_view Line(int k) const;

 private:
  std::string_view String(std::size_t offset, std::size_t capacity) const;

  const RecordLayout& layout_;
  const std::uint8_t* bytes_;
};

// One record read from its file into a heap buffer. The file stays open and
// the buffer held until the record goes out of scope. A missing file, a
// record past the end of the file or a failed read end the program with the
// run-time error report.
class ArticleRecord {
 public:
  ArticleRecord(const RecordLayout& layout, int recordNumber);
  RecordView View() const { return RecordView(layout_, buffer_.data()); }

 private:
  const RecordLayout& layout_;
  std::string place_;  // where a failure is reported
  HeapBuffer buffer_;  // taken before the file is opened
  DosFile file_;
};

// Shows record `recordNumber` (from 1) of the kind's file in the reader
// frame until Enter or Esc, then puts the caller's screen back at once, with
// blinking on and LastKey 255.
void ViewArticle(int kind, int recordNumber);

// The percentage as the header shows it: rounded to the nearest whole
// number, a half rounding up, right-aligned in at least two characters.
std::string PercentText(double percent);

}  // namespace vlma1
