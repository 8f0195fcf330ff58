// LastKey and ScreenBackup: the state every menu and viewer shares.
#include "console/console.h"

namespace vlma1 {

std::uint8_t LastKey = kNoKey;
TextScreen ScreenBackup{};

std::uint8_t ReadKeyByte() {
  std::uint8_t key = Console.ReadKey();
  return key == 0 ? Console.ReadKey() : key;
}

}  // namespace vlma1
