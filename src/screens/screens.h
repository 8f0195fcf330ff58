// The seven built-in screens: full 80x25 text images compiled into the
// program from the editable sources in this folder (see
// tools/screen_compiler.cpp for their format). The start-up menus, the four
// interface designs and the article viewer's frame are shown by copying one
// whole into video memory; nothing draws them cell by cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/platform.h"

namespace vlma1 {

// The seven screens compiled into the program, in their resource order.
enum class BuiltInScreen : int {
  SoundMenuScreen = 0,
  InterfaceMenuScreen = 1,
  InterfacePreview1 = 2,
  InterfacePreview2 = 3,
  InterfacePreview3 = 4,
  InterfacePreview4 = 5,
  ReaderFrame = 6,
};

constexpr std::size_t kScreenResourceSize = 4006;

// The whole resource: width, height and cell-data length as 16-bit words,
// then the 4000 cell bytes.
std::span<const std::uint8_t, kScreenResourceSize> ScreenResource(BuiltInScreen screen);
// The preview (and main-menu) screen of interface 1 to 4.
BuiltInScreen InterfacePreview(int variant);
// Copies the screen's 4000 cell bytes into video memory in one block.
void ShowBuiltInScreen(BuiltInScreen screen);

}  // namespace vlma1
