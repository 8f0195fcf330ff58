// The magazine shell: start-up and exit, the selection menus, the screen
// files and the built-in screens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ansi/ansi.h"
#include "console/console.h"
#include "picture/picture.h"
#include "reader/reader.h"
#include "screens/screens.h"

namespace vlma1 {

// --- Screen files -------------------------------------------

// Writes the current text screen to the named file (created or truncated).
void SaveScreenFile(const std::string& name);
// Reads the named file's 4000 bytes, deletes the file, then shows the bytes.
// The screen changes only once the whole file has been read and deleted.
void LoadScreenFile(const std::string& name);

// --- Start-up menus ------------------------------------------------------------

// Device codes of the sound-device menu.
constexpr std::uint16_t kDeviceSoundBlaster = 7;
constexpr std::uint16_t kDeviceDaConverter = 1;
constexpr std::uint16_t kDeviceStereoOnOne = 10;
constexpr std::uint16_t kDevicePcSpeaker = 0;
constexpr std::uint16_t kDeviceSilent = 255;

// The sound-device menu: a device code, or nothing for "Exit" (Esc or Enter
// on the Exit row). Expects its screen shown, light green on black current.
std::optional<std::uint16_t> SoundDeviceMenu();
// The interface menu: an interface number 1 to 4, or nothing for Esc.
std::optional<int> InterfaceMenu();

// --- Main and section menus ---------------------------------------------------

// The main menu of interface `variant` (1 to 4), from its screen to Enter on
// Exit or Esc. Expects the interface menu on the screen, the cursor hidden.
void InterfaceMainMenu(int variant);

// The five section menus: each opens over the main menu's screen, keeps it
// in "2.tmp" while open, and returns on Esc with that screen back and
// LastKey at 255.
void IntroMenu();
void LogosMenu();
void PoetryMenu();
void FictionMenu();
void ArtMenu();

// --- The program ---------------------------------------------------------------

// The cursor row found at start, where the cursor goes back at the end.
extern std::uint8_t SavedCursorRow;
extern std::uint16_t SoundDeviceCode;
extern bool MusicActive;

// Puts those three back as the program starts with them (tests).
void ResetShellState();

// The whole program, from the command-line check to the end. args[0] is
// the program's name. Ends through Halt (exit code 1) or a run-time error.
void RunMagazine(const std::vector<std::string>& args);

}  // namespace vlma1
