// The record files: fixed-size records back to back, no header. Record r
// of a kind starts at byte (r - 1) x record size. The bytes are outside
// input: RecordView clamps every count and length so no byte beyond the
// record is ever read, whatever the file holds.
#include <algorithm>

#include "reader/reader.h"

namespace vlma1 {

const RecordLayout* LayoutOf(ArticleKind kind) {
  for (const RecordLayout& layout : kRecordLayouts) {
    if (layout.kind == kind) return &layout;
  }
  return nullptr;
}

std::string_view RecordView::String(std::size_t offset, std::size_t capacity) const {
  std::size_t length = std::min<std::size_t>(bytes_[offset], capacity);
  return std::string_view(reinterpret_cast<const char*>(bytes_ + offset + 1), length);
}

std::string_view RecordView::Author() const { return String(0, layout_.authorCapacity); }

int RecordView::LineCount() const {
  int count = 0;
  if (layout_.countField == CountField::Unsigned8) {
    count = bytes_[layout_.countOffset];
  } else {
    count = static_cast<std::int16_t>(bytes_[layout_.countOffset] | bytes_[layout_.countOffset + 1] << 8);
  }
  return std::clamp(count, 0, layout_.lineCapacity);
}

std::string_view RecordView::Line(int k) const {
  if (k < 1 || k > layout_.lineCapacity) return {};
  std::size_t slot = layout_.lineWidth + 1;
  return String(layout_.firstLineOffset + static_cast<std::size_t>(k - 1) * slot, layout_.lineWidth);
}

namespace {
std::string RecordPlace(const RecordLayout& layout, int recordNumber) {
  return std::string("ViewArticle(\"") + layout.fileName + "\", " + std::to_string(recordNumber) + ")";
}
}  // namespace

ArticleRecord::ArticleRecord(const RecordLayout& layout, int recordNumber)
    : layout_(layout),
      place_(RecordPlace(layout, recordNumber)),
      buffer_(layout.recordSize, place_),
      file_(DosFile::Open(layout.fileName, place_)) {
  // Record numbers below 1 fall before the file's start, as a seek there did.
  if (recordNumber < 1) RunError(100, place_);
  file_.Seek(static_cast<std::uint64_t>(recordNumber - 1) * layout.recordSize);
  file_.Read(buffer_.data(), buffer_.size());
}

}  // namespace vlma1
