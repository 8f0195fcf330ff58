// Fuzzes the article records through the file reader and the article viewer
// (ViewArticle): the record file is a memory file opened, sought and read by
// the real DosFile path, and the viewer shows the record and scrolls it with
// the keys the input types. Whatever the file holds, no byte outside the
// record buffer may be read and every view must end; a file too short for
// the record is a run-time error, a clean end.
//
// The input: byte 0 chooses the kind (1 + its low two bits; kind 2 names no
// file), the record number (bits 2-3, 0 to 3) and, with bit 4, a file padded
// with zero bytes to the record's end, so that short inputs reach whole
// records too (a fiction record is 40818 bytes). Byte 1 is a key count (mod
// 25), followed by that many keys, each one of the viewer's seven (Up, Down,
// PgUp, PgDn, Enter, Esc, another) by its value mod 7; Esc follows them. The
// rest is the file.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "fuzz_machine.h"
#include "reader/reader.h"

namespace {

const std::vector<std::uint8_t> kViewerKeys[] = {{0, 72}, {0, 80}, {0, 73}, {0, 81}, {13}, {27}, {'x'}};
constexpr std::size_t kMaxKeys = 24;
constexpr std::uint8_t kEsc = 27;

vlma1::ScriptItem Key(const std::vector<std::uint8_t>& bytes) {
  vlma1::ScriptItem item;
  item.bytes = bytes;
  return item;
}

// One memory file per record file, by the layouts' order.
std::vector<std::unique_ptr<vlma1::MemoryFile>> MakeRecordFiles() {
  std::vector<std::unique_ptr<vlma1::MemoryFile>> files;
  for (const vlma1::RecordLayout& layout : vlma1::kRecordLayouts) files.push_back(std::make_unique<vlma1::MemoryFile>(layout.fileName));
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::unique_ptr<vlma1::MemoryFile>> files = MakeRecordFiles();
  std::span<const std::uint8_t> input(data, size);
  if (input.size() < 2) return 0;

  const int kind = 1 + (input[0] & 3);
  const int recordNumber = (input[0] >> 2) & 3;
  const bool padded = (input[0] & 0x10) != 0;
  const std::size_t keyCount = std::min<std::size_t>(input[1] % (kMaxKeys + 1), input.size() - 2);
  std::vector<vlma1::ScriptItem> keys;
  for (std::uint8_t key : input.subspan(2, keyCount)) keys.push_back(Key(kViewerKeys[key % std::size(kViewerKeys)]));
  keys.push_back(Key({kEsc}));
  const std::span<const std::uint8_t> fileBytes = input.subspan(2 + keyCount);

  for (std::size_t i = 0; i < std::size(vlma1::kRecordLayouts); ++i) {
    const vlma1::RecordLayout& layout = vlma1::kRecordLayouts[i];
    if (layout.kind != kind) continue;
    std::vector<std::uint8_t> file(fileBytes.begin(), fileBytes.end());
    const std::size_t recordEnd = static_cast<std::size_t>(recordNumber) * layout.recordSize;
    if (padded && file.size() < recordEnd) file.resize(recordEnd);
    files[i]->Assign(file);
  }

  const vlma1::fuzz::InputMachine machine(std::move(keys));
  try {
    vlma1::ViewArticle(kind, recordNumber);
  } catch (const vlma1::ProgramEnd&) {
    // A missing or short record is a run-time error: a clean end.
  }
  return 0;
}
