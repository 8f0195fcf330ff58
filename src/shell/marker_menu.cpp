// The two start-up menus, both a MarkerMenu: a fixed screen whose option
// rows carry a box "[ ]", and a marker (the small square, light green on
// black) that Up and Down move from box to box, wrapping at both ends.
//
// Key bytes follow the program-wide rule: an extended key is reduced to its
// scan code, so a typed character with the same code acts like the key.
// Every byte except "h" and "p" is upper-cased first, which is why "H" and
// "P" move the marker but "h" and "p" do not, and "x" previews like "X".
#include <array>

#include "shell/shell.h"

namespace vlma1 {

namespace {

constexpr std::uint8_t kMarker = 254;

enum class Preview { Offered, None };

struct MarkerMenuLayout {
  BuiltInScreen screen;
  int markerColumn;
  int firstRow;
  int lastRow;
  Preview preview;
};

constexpr MarkerMenuLayout kSoundMenu = {BuiltInScreen::SoundMenuScreen, 29, 11, 16, Preview::None};
constexpr MarkerMenuLayout kInterfaceMenu = {BuiltInScreen::InterfaceMenuScreen, 28, 11, 14, Preview::Offered};

// The sound-device menu's rows 11 to 15; row 16 is "Exit".
constexpr std::array<std::uint16_t, 5> kDeviceByRow = {kDeviceSoundBlaster, kDeviceDaConverter, kDeviceStereoOnOne, kDevicePcSpeaker,
                                                       kDeviceSilent};

std::uint8_t UpperCaseMenuKey(std::uint8_t key) {
  if (key == 'h' || key == 'p') return key;
  return (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

// The full-screen preview of the interface on `row`: left by Enter or Esc
// only, after which the menu's screen comes back without its first-row marker.
void ShowInterfacePreview(const MarkerMenuLayout& menu, int row) {
  ShowBuiltInScreen(InterfacePreview(row - menu.firstRow + 1));
  do {
    LastKey = ReadKeyByte();
  } while (LastKey != kKeyEnter && LastKey != kKeyEsc);
  LastKey = kNoKey;
  ShowBuiltInScreen(menu.screen);
  Console.MoveCursor(menu.markerColumn, menu.firstRow);
  Console.WriteChar(' ');
}

// Runs the menu; returns the row chosen with Enter, or nothing for Esc.
std::optional<int> MarkerMenu(const MarkerMenuLayout& menu) {
  Console.MoveCursor(menu.markerColumn, menu.firstRow);
  int row = menu.firstRow;
  FlushKeyboard();

  do {
    LastKey = UpperCaseMenuKey(Console.ReadKey());
    if (LastKey == 0) LastKey = Console.ReadKey();

    if (LastKey == kKeyUp || LastKey == kKeyDown) Console.WriteChar(' ');  // the cursor stands on the marker
    if (LastKey == kKeyUp) row = row == menu.firstRow ? menu.lastRow : row - 1;
    if (LastKey == kKeyDown) row = row == menu.lastRow ? menu.firstRow : row + 1;
    if (LastKey == kKeyX && menu.preview == Preview::Offered) ShowInterfacePreview(menu, row);

    Console.MoveCursor(menu.markerColumn, row);
    Console.WriteChar(kMarker);
    Console.MoveCursor(menu.markerColumn, row);
  } while (LastKey != kKeyEnter && LastKey != kKeyEsc);

  if (LastKey == kKeyEsc) return std::nullopt;
  return row;
}

}  // namespace

std::optional<std::uint16_t> SoundDeviceMenu() {
  std::optional<int> row = MarkerMenu(kSoundMenu);
  if (!row || *row == kSoundMenu.lastRow) return std::nullopt;
  return kDeviceByRow[static_cast<std::size_t>(*row - kSoundMenu.firstRow)];
}

std::optional<int> InterfaceMenu() {
  std::optional<int> row = MarkerMenu(kInterfaceMenu);
  if (!row) return std::nullopt;
  return *row - kInterfaceMenu.firstRow + 1;
}

}  // namespace vlma1
