// Console and host services: the palette fades around every screen change,
// the cursor and blink controls, the keyboard flush, the processor and host
// detection of the start-up lines, and the two pieces of program-wide state
// that every menu and viewer shares, LastKey and ScreenBackup.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace vlma1 {

// --- Shared state -------------------------------------------------------

// The key byte just read by the running menu or viewer. An extended key is
// kept as its scan code, so characters and scan codes share one range; 255
// means no key, which is what every level leaves when it hands back control.
extern std::uint8_t LastKey;
constexpr std::uint8_t kNoKey = 255;

// Key bytes the program acts on.
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::uint8_t kKeyUp = 72;
constexpr std::uint8_t kKeyDown = 80;
constexpr std::uint8_t kKeyLeft = 75;
constexpr std::uint8_t kKeyRight = 77;
constexpr std::uint8_t kKeyPgUp = 73;
constexpr std::uint8_t kKeyPgDn = 81;
constexpr std::uint8_t kKeyX = 88;
constexpr std::uint8_t kKeyV = 86;
// Home and End go beyond the magazine's own keys: the viewers take them only
// as extended keys, so the typed "G" and "O" that share their bytes still do
// nothing, where a typed "H" acts as Up because the magazine compared bytes.
constexpr std::uint8_t kKeyHome = 71;
constexpr std::uint8_t kKeyEnd = 79;

// Reads one key byte; for an extended key (0 first) reads and returns its
// scan code instead.
std::uint8_t ReadKeyByte();

// A key as ReadKeyByte gives it, and whether it came as an extended key.
enum class KeyForm { Character, Extended };
struct KeyPress {
  std::uint8_t code;
  KeyForm form;
};
KeyPress ReadKeyPress();

// True when `press` is the extended key with this scan code.
constexpr bool IsExtendedKey(KeyPress press, std::uint8_t scanCode) {
  return press.form == KeyForm::Extended && press.code == scanCode;
}

// The one screen buffer the viewers keep their caller's screen in.
extern TextScreen ScreenBackup;

// --- Palette fades ---------------------------------------------------------

// The DAC palette found at start-up, which every FadeIn returns to; the
// palette the fades step; and the saved palette's sum, FadeIn's end test.
// 0 <= WorkPalette <= SavedPalette holds for every component at all times.
extern DacPalette SavedPalette;
extern DacPalette WorkPalette;
extern std::uint16_t SavedPaletteSum;

void SaveDacPalette(DacPalette& palette);
void LoadDacPalette(DacPalette palette);

// Reads the palette in effect now as the one to return to. Runs once at
// start-up, before the program's first screen change.
void StartConsoleServices();

// Steps the palette down to black, one level per pass, waiting `delay` ms
// after each pass. Returns the number of passes.
int FadeOut(std::uint16_t delay);
// Steps the palette up to SavedPalette, then writes SavedPalette.
int FadeIn(std::uint16_t delay);

// --- Cursor, blink, keyboard -----------------------------------------------

void CursorOff();
// Kind 1: the normal underline cursor (scan lines 6 to 7); kind 2: a half
// block (4 to 7).
void SetCursorShape(int kind);
// 0: attribute bit 7 gives bright backgrounds; 1: it makes characters blink.
void SetBlinking(std::uint8_t mode);
// Discards every key waiting. LastKey is left alone.
void FlushKeyboard();

// --- The prompt marquee ------------------------------------------------------

// Animates `text` (first character at screen column column + 1 of `row`)
// until the user presses a key the viewer acts on; leaves it in LastKey and
// returns the form it came in, which tells Home and End from "G" and "O".
KeyForm MarqueePrompt(const std::string& text, std::uint8_t column, std::uint8_t row, std::uint16_t delay);

// --- Processor and host ---------------------------------------------------

// Processor classes: 0 8088, 1 8086, 2 NEC V20, 3 NEC V30, 4 80188,
// 5 80186, 6 80286, 7 80386, 8 80486, 9 Pentium.
std::uint8_t DetectCpu();
void ResetCpuDetection();  // forgets the cached class (tests)

// --- Tests ------------------------------------------------------------------

// Puts every value this layer keeps for the whole run (LastKey, ScreenBackup,
// the saved and working palettes, the processor class) back as the program
// starts with them, so that no test sees what another left.
void ResetConsoleState();

bool IsWindows();
std::uint16_t WindowsVersion();  // low byte major, high byte minor
bool IsFourDos();
bool IsOs2();
bool IsDesqview(std::uint16_t& version);  // high byte major, low byte minor

// Writes the processor line and the "Running under" line at the cursor.
void ShowSystemInfo();

}  // namespace vlma1
