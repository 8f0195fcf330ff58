// The ANSI archive: the piece table and reading a piece out of the file.
#include "ansi/ansi.h"

namespace vlma1 {

namespace {
constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kLf = 10;
constexpr std::uint8_t kEndOfFile = 26;
constexpr std::size_t kBufferSize = 4096;
}  // namespace

const AnsiPiece* FindAnsiPiece(int item) {
  for (const AnsiPiece& piece : AnsiPieces) {
    if (piece.item == item) return &piece;
  }
  return nullptr;
}

// Scans all but the last piece, so the last one gives nothing; item 2, for example, starts at 0
// and item 3 at 927, giving 927 lines.
std::optional<int> AnsiSlotLines(const AnsiPiece& piece) {
  for (std::size_t i = 0; i + 1 < AnsiPieces.size(); ++i) {
    if (AnsiPieces[i].item == piece.item) return AnsiPieces[i + 1].startLine - piece.startLine;
  }
  return std::nullopt;
}

AnsiArchiveReader::AnsiArchiveReader(const std::string& fileName, int startLine, const std::string& place)
    : file_(DosFile::Open(fileName, place)), buffer_(kBufferSize) {
  // Whole lines are skipped; byte 26 counts as the end of the file while skipping.
  for (int line = 0; line < startLine; ++line) {
    for (;;) {
      std::optional<std::uint8_t> byte = Peek();
      // Peek does not consume the byte, so after an early stop on byte 26 Next gives that byte
      // first.
      if (!byte || *byte == kEndOfFile) return;
      ++position_;
      if (*byte == kCr) {
        // A CR LF split across two reads still counts as one end, because Peek refills the buffer
        // before looking.
        if (Peek() == kLf) ++position_;
        break;
      }
    }
  }
}

std::optional<std::uint8_t> AnsiArchiveReader::Peek() {
  // A read of zero bytes leaves position_ and filled_ at 0, so every later call reads again and
  // keeps giving nothing.
  if (position_ == filled_) {
    filled_ = file_.ReadSome(buffer_.data(), buffer_.size());
    position_ = 0;
    if (filled_ == 0) return std::nullopt;
  }
  return buffer_[position_];
}

std::span<const std::uint8_t> AnsiArchiveReader::NextBlock() {
  if (!Peek()) return {};
  // The block points into buffer_ and is only valid until the next call refills it.
  const std::span<const std::uint8_t> block(buffer_.data() + position_, filled_ - position_);
  position_ = filled_;
  return block;
}

std::optional<std::uint8_t> AnsiArchiveReader::Next() {
  std::optional<std::uint8_t> byte = Peek();
  if (byte) ++position_;
  return byte;
}

}  // namespace vlma1
