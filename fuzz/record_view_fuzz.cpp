// Fuzzes the article records: any bytes of a record's size are read through
// the clamping view without leaving the record.
#include <vector>

#include "reader/reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const vlma1::RecordLayout& layout : vlma1::kRecordLayouts) {
    std::vector<std::uint8_t> record(layout.recordSize, 0);
    std::copy(data, data + std::min(size, record.size()), record.begin());
    vlma1::RecordView view(layout, record.data());
    std::size_t total = view.Author().size();
    for (int k = 0; k <= view.LineCount() + 1; ++k) total += view.Line(k).size();
    if (total > record.size()) __builtin_trap();
  }
  return 0;
}
