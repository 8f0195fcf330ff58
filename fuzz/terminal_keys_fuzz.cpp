// Fuzzes the terminal key decoder with any byte stream, cut into pieces as a
// terminal's reads might cut it. The decoder must stay within its own
// bounds and hand back the same keys however the stream is cut: the keys of
// the pieces fed one by one, then settled, equal those of the whole stream
// fed at once and settled. After settling nothing may wait, and every key
// must be one the PC keyboard gives. Any break of these rules stops the
// fuzzer.
//
// The first byte chooses the cuts: piece k is 1 + (the first byte rotated
// by k) mod 8 bytes long, so cuts fall inside sequences and UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/backends/terminal_keys.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The extended keys the decoder can give: the named keys, F1-F10, and the
// Alt letters and digits.
bool IsPcExtendedKey(std::uint8_t code) {
  using namespace vlma1::scan;
  constexpr std::uint8_t kNamed[] = {kCtrlAt, kShiftTab, kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel};
  if (std::find(std::begin(kNamed), std::end(kNamed), code) != std::end(kNamed)) return true;
  if (code >= kF1 && code <= kF1 + 9) return true;                                          // F1-F10
  if ((code >= 16 && code <= 25) || (code >= 30 && code <= 38) || (code >= 44 && code <= 50)) return true;  // Alt letters
  return code >= 120 && code <= 129;                                                         // Alt digits
}

std::vector<vlma1::PcKey> Settled(vlma1::TerminalKeyDecoder& decoder, std::vector<vlma1::PcKey> keys) {
  decoder.Settle(vlma1::TerminalKeyDecoder::kEscapePauseMs, keys);
  Require(!decoder.Pending());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t cuts = data[0];
  const std::string_view stream(reinterpret_cast<const char*>(data + 1), size - 1);

  vlma1::TerminalKeyDecoder whole;
  std::vector<vlma1::PcKey> wholeKeys;
  whole.Feed(stream, wholeKeys);
  wholeKeys = Settled(whole, std::move(wholeKeys));

  vlma1::TerminalKeyDecoder pieces;
  std::vector<vlma1::PcKey> pieceKeys;
  for (std::size_t at = 0, k = 0; at < stream.size(); ++k) {
    const std::size_t length = 1 + static_cast<std::uint8_t>(cuts >> (k % 8) | cuts << (8 - k % 8)) % 8;
    pieces.Feed(stream.substr(at, length), pieceKeys);
    at += length;
  }
  pieceKeys = Settled(pieces, std::move(pieceKeys));

  Require(pieceKeys == wholeKeys);
  for (const vlma1::PcKey& key : wholeKeys) Require(key.kind == vlma1::KeyKind::Character || IsPcExtendedKey(key.code));
  return 0;
}
