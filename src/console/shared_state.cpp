// LastKey and ScreenBackup: the state every menu and viewer shares.
#include "console/console.h"

namespace vlma1 {

std::uint8_t LastKey = kNoKey;
TextScreen ScreenBackup{};

void ResetConsoleState() {
  LastKey = kNoKey;
  ScreenBackup = TextScreen{};
  SavedPalette = DacPalette{};
  WorkPalette = DacPalette{};
  SavedPaletteSum = 0;
  ResetCpuDetection();
}

std::uint8_t ReadKeyByte() { return ReadKeyPress().code; }

KeyPress ReadKeyPress() {
  const std::uint8_t key = Console.ReadKey();
  if (key == 0) return {Console.ReadKey(), KeyForm::Extended};
  return {key, KeyForm::Character};
}

}  // namespace vlma1
