// Importing .ans files. See ansi_import.h.
#include "tools/ansi_import.h"

namespace vlma1::tools {

namespace {

// A SAUCE record is the file's last 128 bytes, starting "SAUCE00"; its byte
// 104 counts the 64-byte comment lines of the "COMNT" block before it.
void StripSauce(std::string& bytes) {
  constexpr std::size_t kSauce = 128;
  if (bytes.size() < kSauce || bytes.compare(bytes.size() - kSauce, 7, "SAUCE00") != 0) return;
  std::size_t comments = static_cast<unsigned char>(bytes[bytes.size() - kSauce + 104]);
  std::size_t cut = bytes.size() - kSauce;
  std::size_t commentBlock = 5 + comments * 64;
  if (comments > 0 && cut >= commentBlock && bytes.compare(cut - commentBlock, 5, "COMNT") == 0) cut -= commentBlock;
  bytes.resize(cut);
}

}  // namespace

std::string ImportAnsiPiece(std::string bytes) {
  StripSauce(bytes);
  while (!bytes.empty() && bytes.back() == '\x1a') bytes.pop_back();
  if (bytes.empty() || bytes.front() != '\x1b') bytes.insert(0, "\x1b[0m");
  // Nothing after the end mark is ever read; left in the archive, its line
  // ends would move every later piece.
  if (std::size_t mark = bytes.find("\x1b\x02"); mark != std::string::npos) {
    bytes.resize(mark + 2);
  } else {
    bytes += "\x1b\x02";
  }
  return bytes;
}

int AnsiLineCount(const std::string& piece) {
  std::size_t endMark = piece.find("\x1b\x02");
  std::size_t end = endMark == std::string::npos ? piece.size() : endMark;
  int lines = 1;
  for (std::size_t i = 0; i < end; ++i) lines += piece[i] == '\r';
  return lines;
}

}  // namespace vlma1::tools
