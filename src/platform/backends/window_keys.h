// The window's keys: what a key pressed, or text typed, in the SDL window
// asks of the program. The PC's key bytes come from the table the window
// shares with the web page (pc_keys.h); two keys are the window's own.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vlma1 {

struct WindowKey {
  enum class Action {
    Type,              // `bytes` go to the keyboard queue (none for a key the PC has not)
    ToggleFullScreen,  // Alt+Enter, either Enter
    Screenshot,        // Ctrl+F5
  };
  Action action = Action::Type;
  std::vector<std::uint8_t> bytes;
};

// A key pressed. A held key repeats its bytes, but not full screen or a
// screenshot, which it asks for once.
WindowKey ReadWindowKey(const SDL_KeyboardEvent& key);

// Typed text in the user's layout, with the modifiers held as it came.
std::vector<std::uint8_t> WindowTextBytes(std::string_view text, SDL_Keymod held);

}  // namespace vlma1
