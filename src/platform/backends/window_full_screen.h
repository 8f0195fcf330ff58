// Full screen for the window. A desktop full screen is the window manager's
// to carry out: SDL asks for it through _NET_WM_STATE and does nothing more.
// Where no window manager runs (a bare X server, a kiosk) that request would
// be lost, so the window is then moved over the whole display by hand, and
// back to where it was.
#pragma once

#include <SDL.h>

namespace vlma1 {

class FullScreenSwitch {
 public:
  // Full screen, or back to the window as it was. Called on the thread that
  // owns the window; the window needs drawing again afterwards.
  void Toggle(SDL_Window* window);

 private:
  bool byHand_ = false;  // full screen without a window manager
  SDL_Rect windowed_{};  // where the window was before that
};

// Whether SDL's video runs on X11.
bool OnX11();

}  // namespace vlma1
