// Checks the key table the window and the web page share: every key read by
// position gives its PC bytes, named by HID usage or by DOM code, under every
// modifier that does not change it; the keypad follows Num Lock; Ctrl+letter
// goes by the layout's letter and Ctrl+Alt is left alone; typed characters
// become CP437 or nothing.
#include "platform/backends/pc_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlma1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr PcModifiers kNothing{};
constexpr PcModifiers kCtrl{.ctrl = true};
constexpr PcModifiers kAlt{.alt = true};
constexpr PcModifiers kCtrlAlt{.ctrl = true, .alt = true};
constexpr PcModifiers kNumLock{.numLock = true};
constexpr PcModifiers kEverything{.ctrl = true, .alt = true, .numLock = true};

constexpr PcModifiers kEveryHold[] = {kNothing, kCtrl, kAlt, kCtrlAlt, kNumLock, kEverything};

std::string Held(PcModifiers held) {
  std::string out = "held:";
  if (held.ctrl) out += " ctrl";
  if (held.alt) out += " alt";
  if (held.numLock) out += " numlock";
  return out;
}

// A key that gives the same bytes whatever is held, named both ways, with
// the KeyboardEvent.key a browser gives it.
struct FixedKey {
  std::string_view domCode;
  int hidUsage;
  std::string_view domKey;
  Bytes bytes;
};

const FixedKey kExtendedKeys[] = {
    {"ArrowUp", 0x52, "ArrowUp", {0, 72}},       {"ArrowDown", 0x51, "ArrowDown", {0, 80}},   {"ArrowLeft", 0x50, "ArrowLeft", {0, 75}},
    {"ArrowRight", 0x4F, "ArrowRight", {0, 77}}, {"PageUp", 0x4B, "PageUp", {0, 73}},         {"PageDown", 0x4E, "PageDown", {0, 81}},
    {"Home", 0x4A, "Home", {0, 71}},             {"End", 0x4D, "End", {0, 79}},               {"Insert", 0x49, "Insert", {0, 82}},
    {"Delete", 0x4C, "Delete", {0, 83}},         {"F1", 0x3A, "F1", {0, 59}},                 {"F2", 0x3B, "F2", {0, 60}},
    {"F3", 0x3C, "F3", {0, 61}},                 {"F4", 0x3D, "F4", {0, 62}},                 {"F5", 0x3E, "F5", {0, 63}},
    {"F6", 0x3F, "F6", {0, 64}},                 {"F7", 0x40, "F7", {0, 65}},                 {"F8", 0x41, "F8", {0, 66}},
    {"F9", 0x42, "F9", {0, 67}},                 {"F10", 0x43, "F10", {0, 68}},               {"F11", 0x44, "F11", {0, 133}},
    {"F12", 0x45, "F12", {0, 134}},
};

const FixedKey kControlKeys[] = {
    {"Enter", 0x28, "Enter", {13}},        {"NumpadEnter", 0x58, "Enter", {13}},
    {"Escape", 0x29, "Escape", {27}},      {"Backspace", 0x2A, "Backspace", {8}},
    {"Tab", 0x2B, "Tab", {9}},
};

// A keypad key: its navigation key with Num Lock off, its character with it
// on, each with the KeyboardEvent.key a browser gives.
struct KeypadKey {
  std::string_view domCode;
  int hidUsage;
  std::string_view navigationKey;
  Bytes navigationBytes;
  std::string_view characterKey;
  Bytes characterBytes;
};

const KeypadKey kKeypadKeys[] = {
    {"Numpad8", 0x60, "ArrowUp", {0, 72}, "8", {'8'}},      {"Numpad2", 0x5A, "ArrowDown", {0, 80}, "2", {'2'}},
    {"Numpad4", 0x5C, "ArrowLeft", {0, 75}, "4", {'4'}},    {"Numpad6", 0x5E, "ArrowRight", {0, 77}, "6", {'6'}},
    {"Numpad9", 0x61, "PageUp", {0, 73}, "9", {'9'}},       {"Numpad3", 0x5B, "PageDown", {0, 81}, "3", {'3'}},
    {"Numpad7", 0x5F, "Home", {0, 71}, "7", {'7'}},         {"Numpad1", 0x59, "End", {0, 79}, "1", {'1'}},
    {"Numpad0", 0x62, "Insert", {0, 82}, "0", {'0'}},       {"NumpadDecimal", 0x63, "Delete", {0, 83}, ".", {'.'}},
};

void ExpectWhateverIsHeld(std::span<const FixedKey> keys) {
  for (const FixedKey& key : keys) {
    SCOPED_TRACE(key.domCode);
    EXPECT_EQ(HidUsageOfDomCode(key.domCode), key.hidUsage);
    for (PcModifiers held : kEveryHold) {
      SCOPED_TRACE(Held(held));
      EXPECT_EQ(PcKeyBytes(key.hidUsage, 0, held), key.bytes);
      EXPECT_EQ(PcKeyBytesForDom(key.domCode, key.domKey, held), key.bytes);
    }
  }
}

TEST(PcKeys, GreyNavigationAndFunctionKeysGiveZeroThenTheirScanCodeWhateverIsHeld) { ExpectWhateverIsHeld(kExtendedKeys); }

TEST(PcKeys, EnterEscBackspaceAndTabGiveTheirControlByteWhateverIsHeld) { ExpectWhateverIsHeld(kControlKeys); }

TEST(PcKeys, KeypadNavigatesWithNumLockOffAndTypesItsCharacterWithNumLockOn) {
  for (const KeypadKey& key : kKeypadKeys) {
    SCOPED_TRACE(key.domCode);
    EXPECT_EQ(HidUsageOfDomCode(key.domCode), key.hidUsage);

    for (PcModifiers held : {kNothing, kCtrl, kAlt}) {
      SCOPED_TRACE(Held(held));
      EXPECT_EQ(PcKeyBytes(key.hidUsage, 0, held), key.navigationBytes);
      EXPECT_EQ(PcKeyBytesForDom(key.domCode, key.navigationKey, held), key.navigationBytes);
    }

    // With Num Lock on the position gives nothing: the character comes as
    // text, in the window through PcTextBytes.
    EXPECT_EQ(PcKeyBytes(key.hidUsage, 0, kNumLock), Bytes{});
    EXPECT_EQ(PcTextBytes(key.characterKey, kNumLock), key.characterBytes);
    EXPECT_EQ(PcKeyBytesForDom(key.domCode, key.characterKey, kNumLock), key.characterBytes);
  }

  // The keypad's 5 navigates nowhere.
  EXPECT_EQ(PcKeyBytesForDom("Numpad5", "Clear", kNothing), Bytes{});
  EXPECT_EQ(PcKeyBytesForDom("Numpad5", "5", kNumLock), Bytes{'5'});
}

// A key press away from the table: where it is, the character the layout
// puts on it, what is held, and what it gives.
struct LayoutCase {
  const char* what;
  int hidUsage;
  char32_t layoutCharacter;
  PcModifiers held;
  Bytes bytes;
};

TEST(PcKeys, CtrlWithALetterGivesItsControlByteByTheLayoutsLetterAndCtrlAltGivesNone) {
  const LayoutCase cases[] = {
      {"Ctrl+A", 0x04, U'a', kCtrl, {1}},
      {"Ctrl+C", 0x06, U'c', kCtrl, {3}},
      {"Ctrl+Z", 0x1D, U'z', kCtrl, {26}},
      {"Ctrl+A where AZERTY has it", 0x14, U'a', kCtrl, {1}},
      {"Ctrl+Shift+C in a browser", 0x06, U'C', kCtrl, {3}},
      {"Ctrl+A with Num Lock on", 0x04, U'a', PcModifiers{.ctrl = true, .numLock = true}, {1}},
      {"Ctrl+digit", 0x1E, U'1', kCtrl, {}},
      {"Ctrl+é", 0x1F, U'é', kCtrl, {}},
      {"Ctrl+Caps Lock, whose SDL key code is no character", 0x39, 0x40000039, kCtrl, {}},
      {"Ctrl+Alt+A", 0x04, U'a', kCtrlAlt, {}},
      {"Alt+A", 0x04, U'a', kAlt, {}},
      {"A alone, which comes as text", 0x04, U'a', kNothing, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PcKeyBytes(c.hidUsage, c.layoutCharacter, c.held), c.bytes);
  }
}

// A browser's key press that the table does not know.
struct DomCase {
  std::string_view domCode;
  std::string_view domKey;
  PcModifiers held;
  Bytes bytes;
};

TEST(PcKeys, BrowserKeysAwayFromTheTableGiveCtrlLettersAndCp437TextOrNothing) {
  const DomCase cases[] = {
      {"KeyA", "a", kNothing, {'a'}},
      {"KeyA", "A", kNothing, {'A'}},
      {"Space", " ", kNothing, {' '}},
      {"Digit2", "é", kNothing, {130}},  // French layout
      {"KeyA", "a", kAlt, {'a'}},        // Alt alone changes nothing
      {"KeyQ", "@", kCtrlAlt, {'@'}},    // AltGr on a German layout
      {"KeyE", "€", kCtrlAlt, {}},       // CP437 has no €
      {"KeyA", "a", kCtrl, {1}},
      {"KeyQ", "a", kCtrl, {1}},  // AZERTY
      {"KeyC", "C", kCtrl, {3}},  // Ctrl+Shift+C
      {"Digit1", "1", kCtrl, {}},  // Ctrl types no text
      {"ShiftLeft", "Shift", kNothing, {}},
      {"BracketLeft", "Dead", kNothing, {}},
      {"KeyA", "Unidentified", kNothing, {}},
      {"", "", kNothing, {}},
  };
  for (const DomCase& c : cases) {
    SCOPED_TRACE(std::string(c.domCode) + " " + std::string(c.domKey) + " " + Held(c.held));
    EXPECT_EQ(PcKeyBytesForDom(c.domCode, c.domKey, c.held), c.bytes);
  }
}

TEST(PcKeys, TypedTextBecomesCp437AndCharactersWithoutAGlyphAreDropped) {
  const std::pair<std::string_view, Bytes> cases[] = {
      {"abc", {'a', 'b', 'c'}},
      {"é", {130}},
      {"ÇüÖ", {128, 129, 153}},
      {"░", {176}},
      {"☺", {1}},          // types the byte that draws it
      {"e€x", {'e', 'x'}},  // € has no CP437 form
      {"😀", {}},
      {std::string_view("\0", 1), {}},  // a 0 would start an extended key
      {"\xff" "a", {'a'}},              // a byte that starts no character
  };
  for (const auto& [text, bytes] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(PcTextBytes(text, kNothing), bytes);
    EXPECT_EQ(PcTextBytes(text, kAlt), bytes);
    EXPECT_EQ(PcTextBytes(text, kCtrlAlt), bytes);
    EXPECT_EQ(PcTextBytes(text, kCtrl), Bytes{});
  }
}

TEST(PcKeys, EveryTableRowGivesTheSameByItsDomCodeAsByItsHidUsageAndHasACaseAbove) {
  std::vector<std::string_view> tested;
  for (const FixedKey& key : kExtendedKeys) tested.push_back(key.domCode);
  for (const FixedKey& key : kControlKeys) tested.push_back(key.domCode);
  for (const KeypadKey& key : kKeypadKeys) tested.push_back(key.domCode);

  for (const PositionalKey& row : kPositionalKeys) {
    SCOPED_TRACE(row.domCode);
    EXPECT_NE(std::ranges::find(tested, row.domCode), tested.end());
    EXPECT_EQ(HidUsageOfDomCode(row.domCode), row.hidUsage);
    for (PcModifiers held : kEveryHold) {
      SCOPED_TRACE(Held(held));
      EXPECT_EQ(PcKeyBytesForDom(row.domCode, "", held), PcKeyBytes(row.hidUsage, 0, held));
    }
  }
  EXPECT_EQ(std::size(kPositionalKeys), tested.size());
}

TEST(PcKeys, CodesOutsideTheTableHaveNoPosition) {
  // Letters go by the layout's letter, never by position.
  for (std::string_view code : {"KeyA", "Digit1", "Space", "Numpad5", "ShiftLeft", "arrowup", "ArrowUp ", ""}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(HidUsageOfDomCode(code), std::nullopt);
  }
}

}  // namespace
}  // namespace vlma1
