// The built-in screens: seven 4006-byte resources compiled by vlma1-screens
// from the sources in the content folder (screens/). The program
// never reads a resource's header; it copies the 4000 cell bytes after it
// into video memory.
#include <algorithm>

#include "screens/screens.h"

namespace vlma1 {

extern const std::uint8_t kScreenResources[7][kScreenResourceSize];

std::span<const std::uint8_t, kScreenResourceSize> ScreenResource(BuiltInScreen screen) {
  return std::span<const std::uint8_t, kScreenResourceSize>(kScreenResources[static_cast<int>(screen)], kScreenResourceSize);
}

BuiltInScreen InterfacePreview(int variant) {
  return static_cast<BuiltInScreen>(static_cast<int>(BuiltInScreen::InterfacePreview1) + std::clamp(variant, 1, 4) - 1);
}

void ShowBuiltInScreen(BuiltInScreen screen) {
  auto cells = ScreenResource(screen).subspan<6, kTextScreenBytes>();
  std::copy(cells.begin(), cells.end(), Video.text.begin());
}

}  // namespace vlma1
