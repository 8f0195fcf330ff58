// Key presses to the PC's key bytes. See pc_keys.h.
#include "platform/backends/pc_keys.h"

#include <iterator>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

// A key in two rows would be read by its first row only.
constexpr bool EachKeyInOneRow() {
  for (std::size_t i = 0; i < std::size(kPositionalKeys); ++i) {
    for (std::size_t j = i + 1; j < std::size(kPositionalKeys); ++j) {
      if (kPositionalKeys[i].hidUsage == kPositionalKeys[j].hidUsage) return false;
      if (kPositionalKeys[i].domCode == kPositionalKeys[j].domCode) return false;
    }
  }
  return true;
}
static_assert(EachKeyInOneRow());

const PositionalKey* RowOfHidUsage(int hidUsage) {
  for (const PositionalKey& row : kPositionalKeys) {
    if (row.hidUsage == hidUsage) return &row;
  }
  return nullptr;
}

std::vector<std::uint8_t> BytesByPosition(const PositionalKey& row, PcModifiers held) {
  switch (row.gives) {
    case PositionGives::ExtendedKey:
      return {0, row.code};
    case PositionGives::KeypadNavigation:
      if (held.numLock) return {};
      return {0, row.code};
    case PositionGives::ControlByte:
      return {row.code};
  }
  return {};
}

// The letter's place in the alphabet, 1 to 26. The DOM's key is the capital
// under Shift (Ctrl+Shift+C is "C"), SDL's key code always the small letter;
// both give the same byte, as Shift does nothing to Ctrl+letter on the PC.
std::optional<std::uint8_t> ControlByteOfLetter(char32_t letter) {
  if (letter >= U'a' && letter <= U'z') return static_cast<std::uint8_t>(letter - U'a' + 1);
  if (letter >= U'A' && letter <= U'Z') return static_cast<std::uint8_t>(letter - U'A' + 1);
  return std::nullopt;
}

// The character `text` holds when it holds exactly one.
std::optional<char32_t> OneCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::size_t pos = 0;
  const char32_t c = DecodeUtf8(text, pos);
  if (pos != text.size()) return std::nullopt;
  return c;
}

}  // namespace

std::vector<std::uint8_t> PcKeyBytes(int hidUsage, char32_t layoutCharacter, PcModifiers held) {
  if (const PositionalKey* row = RowOfHidUsage(hidUsage)) return BytesByPosition(*row, held);
  if (!CtrlWithoutAlt(held)) return {};
  if (const std::optional<std::uint8_t> byte = ControlByteOfLetter(layoutCharacter)) return {*byte};
  return {};
}

std::vector<std::uint8_t> PcTextBytes(std::string_view utf8, PcModifiers held) {
  std::vector<std::uint8_t> bytes;
  if (CtrlWithoutAlt(held)) return bytes;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const std::optional<std::uint8_t> byte = UnicodeToCp437(DecodeUtf8(utf8, pos));
    // A 0 in the queue would start an extended key.
    if (byte && *byte != 0) bytes.push_back(*byte);
  }
  return bytes;
}

std::optional<int> HidUsageOfDomCode(std::string_view code) {
  for (const PositionalKey& row : kPositionalKeys) {
    if (row.domCode == code) return row.hidUsage;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> PcKeyBytesForDom(std::string_view code, std::string_view key, PcModifiers held) {
  // As the window reads a key press and then the text it types. Usage 0 is
  // no key in the HID tables, so a code outside the table has no position.
  const std::optional<char32_t> character = OneCharacter(key);
  std::vector<std::uint8_t> bytes = PcKeyBytes(HidUsageOfDomCode(code).value_or(0), character.value_or(0), held);
  if (!bytes.empty() || !character) return bytes;
  return PcTextBytes(key, held);
}

}  // namespace vlma1
