// The window's keys. See window_keys.h.
#include "platform/backends/window_keys.h"

#include "platform/backends/pc_keys.h"

namespace vlma1 {
namespace {

// The key table is keyed by USB HID usage, which SDL's scan codes are.
static_assert(SDL_SCANCODE_A == 4 && SDL_SCANCODE_RETURN == 40 && SDL_SCANCODE_TAB == 43 && SDL_SCANCODE_F1 == 58 &&
              SDL_SCANCODE_F12 == 69 && SDL_SCANCODE_INSERT == 73 && SDL_SCANCODE_UP == 82 && SDL_SCANCODE_KP_ENTER == 88 &&
              SDL_SCANCODE_KP_1 == 89 && SDL_SCANCODE_KP_PERIOD == 99);

PcModifiers ModifiersOf(SDL_Keymod held) {
  const int mod = static_cast<int>(held);
  return PcModifiers{.ctrl = (mod & KMOD_CTRL) != 0, .alt = (mod & KMOD_ALT) != 0, .numLock = (mod & KMOD_NUM) != 0};
}

}  // namespace

WindowKey ReadWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  const PcModifiers held = ModifiersOf(static_cast<SDL_Keymod>(key.keysym.mod));
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (enter && held.alt) return key.repeat == 0 ? WindowKey{WindowKey::Action::ToggleFullScreen, {}} : WindowKey{};
  if (code == SDL_SCANCODE_F5 && CtrlWithoutAlt(held)) {
    return key.repeat == 0 ? WindowKey{WindowKey::Action::Screenshot, {}} : WindowKey{};
  }
  // The key code of a key that types a character is that character, in the
  // user's layout: Ctrl+letter goes by it.
  return WindowKey{WindowKey::Action::Type, PcKeyBytes(static_cast<int>(code), static_cast<char32_t>(key.keysym.sym), held)};
}

std::vector<std::uint8_t> WindowTextBytes(std::string_view text, SDL_Keymod held) { return PcTextBytes(text, ModifiersOf(held)); }

}  // namespace vlma1
