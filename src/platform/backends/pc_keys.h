// A key pressed on today's keyboard, turned into the PC's key bytes. The
// window and the web page both read keys through this unit, so a key gives
// the same bytes in either.
//
// Both SDL and the browser describe a key press in two halves, and so does
// this unit:
//
//   - where the key is: its USB HID usage (keyboard page), which is what an
//     SDL scan code is, or its DOM KeyboardEvent.code, which names the same
//     positions. Keys without a character are read this way, from the one
//     table kPositionalKeys: the grey navigation keys and F1-F12 give 0 then
//     their scan code; the keypad's navigation keys do too while Num Lock is
//     off (with it on they type their digits as text); Enter, keypad Enter,
//     Esc, Backspace and Tab give their control byte. Other modifiers change
//     none of these;
//   - what the user's layout makes of it: the character the key types. Ctrl
//     with a letter gives the letter's control byte (Ctrl+A 1 to Ctrl+Z 26)
//     by the letter the layout puts on the key, so Ctrl+C is 3 wherever C is;
//     any other typed character becomes its CP437 byte, or nothing where
//     CP437 has none.
//
// Ctrl without Alt is the PC's Ctrl: it turns letters into control bytes and
// types no text. Ctrl with Alt is left alone, because that is how AltGr
// arrives on some systems (Windows, and browsers there), and AltGr types
// characters that must come through (@ on a German layout). Alt alone changes
// nothing: the letter it is held with is typed.
//
// What a backend makes of a key for itself (the window's Alt+Enter and
// Ctrl+F5) it takes before asking here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vlma1 {

// The modifier keys held, and the Num Lock state, at a key press.
struct PcModifiers {
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
};

// The PC's Ctrl: held, and not as half of AltGr.
constexpr bool CtrlWithoutAlt(PcModifiers held) { return held.ctrl && !held.alt; }

// What a key read by its position gives.
enum class PositionGives : std::uint8_t {
  ExtendedKey,       // 0, then the scan code
  KeypadNavigation,  // 0, then the scan code, while Num Lock is off
  ControlByte,       // the one byte
};

struct PositionalKey {
  std::string_view domCode;  // KeyboardEvent.code
  int hidUsage;              // USB HID keyboard page; SDL_Scancode has the same values
  PositionGives gives;
  std::uint8_t code;  // the scan code, or the control byte
};

// Every key read by its position, each in one row.
inline constexpr PositionalKey kPositionalKeys[] = {
    // The grey navigation keys.
    {"ArrowUp", 82, PositionGives::ExtendedKey, 72},
    {"ArrowDown", 81, PositionGives::ExtendedKey, 80},
    {"ArrowLeft", 80, PositionGives::ExtendedKey, 75},
    {"ArrowRight", 79, PositionGives::ExtendedKey, 77},
    {"PageUp", 75, PositionGives::ExtendedKey, 73},
    {"PageDown", 78, PositionGives::ExtendedKey, 81},
    {"Home", 74, PositionGives::ExtendedKey, 71},
    {"End", 77, PositionGives::ExtendedKey, 79},
    {"Insert", 73, PositionGives::ExtendedKey, 82},
    {"Delete", 76, PositionGives::ExtendedKey, 83},

    // The function keys. F11 and F12 came later than F10 and sit apart from
    // it among the scan codes.
    {"F1", 58, PositionGives::ExtendedKey, 59},
    {"F2", 59, PositionGives::ExtendedKey, 60},
    {"F3", 60, PositionGives::ExtendedKey, 61},
    {"F4", 61, PositionGives::ExtendedKey, 62},
    {"F5", 62, PositionGives::ExtendedKey, 63},
    {"F6", 63, PositionGives::ExtendedKey, 64},
    {"F7", 64, PositionGives::ExtendedKey, 65},
    {"F8", 65, PositionGives::ExtendedKey, 66},
    {"F9", 66, PositionGives::ExtendedKey, 67},
    {"F10", 67, PositionGives::ExtendedKey, 68},
    {"F11", 68, PositionGives::ExtendedKey, 133},
    {"F12", 69, PositionGives::ExtendedKey, 134},

    // The keypad as a second set of navigation keys: the scan codes of the
    // keys printed on it. Its 5 has none.
    {"Numpad8", 96, PositionGives::KeypadNavigation, 72},
    {"Numpad2", 90, PositionGives::KeypadNavigation, 80},
    {"Numpad4", 92, PositionGives::KeypadNavigation, 75},
    {"Numpad6", 94, PositionGives::KeypadNavigation, 77},
    {"Numpad9", 97, PositionGives::KeypadNavigation, 73},
    {"Numpad3", 91, PositionGives::KeypadNavigation, 81},
    {"Numpad7", 95, PositionGives::KeypadNavigation, 71},
    {"Numpad1", 89, PositionGives::KeypadNavigation, 79},
    {"Numpad0", 98, PositionGives::KeypadNavigation, 82},
    {"NumpadDecimal", 99, PositionGives::KeypadNavigation, 83},

    // Keys that type a control byte. They never arrive as text.
    {"Enter", 40, PositionGives::ControlByte, 13},
    {"NumpadEnter", 88, PositionGives::ControlByte, 13},
    {"Escape", 41, PositionGives::ControlByte, 27},
    {"Backspace", 42, PositionGives::ControlByte, 8},
    {"Tab", 43, PositionGives::ControlByte, 9},
};

// What pressing the key at `hidUsage` gives, apart from text: its bytes by
// position, or Ctrl+letter's control byte. `layoutCharacter` is the
// character the layout puts on the key (SDL's key code, the DOM's key) in
// either case; anything else, 0 included, makes no control byte. Empty when
// the key only types text, which PcTextBytes reads.
std::vector<std::uint8_t> PcKeyBytes(int hidUsage, char32_t layoutCharacter, PcModifiers held);

// Typed text (UTF-8) as CP437 bytes, one per character that CP437 has;
// nothing while Ctrl without Alt is held.
std::vector<std::uint8_t> PcTextBytes(std::string_view utf8, PcModifiers held);

// The HID usage of the key a KeyboardEvent.code names, for the keys read by
// position.
std::optional<int> HidUsageOfDomCode(std::string_view code);

// A browser's key press: KeyboardEvent.code and .key. By position first;
// else Ctrl+letter, or the text of a `key` that is one character. A `key`
// that names a key ("Enter", "Shift", "Dead") types nothing.
std::vector<std::uint8_t> PcKeyBytesForDom(std::string_view code, std::string_view key, PcModifiers held);

}  // namespace vlma1
