// Checks what the window makes of SDL's key events: SDL's modifier bits as
// the PC's (either Ctrl, either Alt, Num Lock; Shift and the rest ignored),
// the window's own two keys asked for once however long they are held, and
// text typed in the user's layout.
#include "platform/backends/window_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vlma1 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Action = WindowKey::Action;

// Builds a key-down event as SDL delivers it; a nonzero `repeat` marks an auto-repeat of a held
// key, which is how the "held" cases are made.
SDL_KeyboardEvent Press(SDL_Scancode code, SDL_Keycode sym, int mod, int repeat = 0) {
  // Value-initialised, so every field the cases do not set (window, timestamp) is zero and cannot
  // sway the result.
  SDL_KeyboardEvent key{};
  key.type = SDL_KEYDOWN;
  key.state = SDL_PRESSED;
  key.repeat = static_cast<Uint8>(repeat);
  key.keysym.scancode = code;
  key.keysym.sym = sym;
  key.keysym.mod = static_cast<Uint16>(mod);
  return key;
}

// One row of the table: `name` tags any failure, and an empty `bytes` means the key event itself
// types nothing.
struct KeyCase {
  std::string name;
  SDL_KeyboardEvent key;
  Action action;
  Bytes bytes;
};

TEST(WindowKeys, KeyPressesBecomeTheWindowsRequestsOrThePcsBytes) {
  // A held window key still reports Type, with no bytes, while a held Enter keeps giving 13. The
  // Ctrl cases show the byte follows the keycode, not the scancode: scancode A with sym q gives
  // 17, not 1.
  const KeyCase cases[] = {
      {"Alt+Enter", Press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT), Action::ToggleFullScreen, {}},
      {"AltGr+keypad Enter", Press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT), Action::ToggleFullScreen, {}},
      {"Alt+Enter held", Press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 1), Action::Type, {}},
      {"Enter", Press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE), Action::Type, {13}},
      {"Enter held repeats", Press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 1), Action::Type, {13}},
      {"Shift+Enter", Press(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LSHIFT), Action::Type, {13}},
      {"Ctrl+F5", Press(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL), Action::Screenshot, {}},
      {"right Ctrl+F5", Press(SDL_SCANCODE_F5, SDLK_F5, KMOD_RCTRL), Action::Screenshot, {}},
      {"Ctrl+F5 held", Press(SDL_SCANCODE_F5, SDLK_F5, KMOD_LCTRL, 1), Action::Type, {}},
      {"F5", Press(SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE), Action::Type, {0, 63}},
      {"Up", Press(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE), Action::Type, {0, 72}},
      {"Ctrl+A", Press(SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL), Action::Type, {1}},
      {"Ctrl+Q on AZERTY (the key HID calls A)", Press(SDL_SCANCODE_A, SDLK_q, KMOD_RCTRL), Action::Type, {17}},
      {"a types text, not a key", Press(SDL_SCANCODE_A, SDLK_a, KMOD_NONE), Action::Type, {}},
      {"keypad 8 without Num Lock", Press(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE), Action::Type, {0, 72}},
      {"keypad 8 with Num Lock types text", Press(SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM), Action::Type, {}},
  };
  // EXPECT rather than ASSERT, so one wrong row does not hide the rest.
  for (const KeyCase& c : cases) {
    const WindowKey got = ReadWindowKey(c.key);
    EXPECT_EQ(got.action, c.action) << c.name;
    EXPECT_EQ(got.bytes, c.bytes) << c.name;
  }
}

// Text arrives as UTF-8 and leaves as CP437 bytes. Ctrl on its own yields nothing here, but Ctrl
// with Alt counts as AltGr and still types.
TEST(WindowKeys, TextIsTypedAsCp437UnlessCtrlAloneIsHeld) {
  EXPECT_EQ(WindowTextBytes("é", KMOD_NONE), (Bytes{0x82}));
  EXPECT_EQ(WindowTextBytes("@", KMOD_RALT), (Bytes{'@'}));  // AltGr types
  EXPECT_EQ(WindowTextBytes("@", static_cast<SDL_Keymod>(KMOD_LCTRL | KMOD_LALT)), (Bytes{'@'}));
  EXPECT_EQ(WindowTextBytes("a", KMOD_LCTRL), Bytes{});
  // A character with no CP437 code gives no bytes at all, rather than a substitute.
  EXPECT_EQ(WindowTextBytes("€", KMOD_NONE), Bytes{});  // not in CP437
}

}  // namespace
}  // namespace vlma1
