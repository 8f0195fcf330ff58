// Full screen for the window. See window_full_screen.h.
#include "platform/backends/window_full_screen.h"

#include <algorithm>
#include <string_view>
#include <vector>

// Last: it brings in Xlib, whose macros (None, Status, Bool) clash with
// names in other headers.
#include <SDL_syswm.h>

namespace vlma1 {
namespace {

int IgnoreXError(::Display*, XErrorEvent*) { return 0; }

// The 32-bit values (window ids, atoms) of an X window's property of `type`;
// empty when it has none.
std::vector<unsigned long> XProperty(::Display* display, ::Window window, const char* name, ::Atom type) {
  ::Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  const ::Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &left, &data) == Success &&
      data != nullptr && actualType == type && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// Whether a window manager runs that takes full-screen requests: one that
// names its check window on the root window, and on the check window itself
// (so that one that has gone is not taken for a live one), and lists
// _NET_WM_STATE_FULLSCREEN among what it supports. Outside X11 the
// compositor always does.
bool WindowManagerTakesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  ::Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);

  // A check window that has gone answers with an error, which is no reason
  // to end the program.
  XSync(display, False);
  const auto previousHandler = XSetErrorHandler(IgnoreXError);
  const std::vector<unsigned long> check = XProperty(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  const bool alive = !check.empty() && XProperty(display, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
  const std::vector<unsigned long> supported = alive ? XProperty(display, root, "_NET_SUPPORTED", XA_ATOM) : std::vector<unsigned long>{};
  const ::Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  return std::find(supported.begin(), supported.end(), fullScreen) != supported.end();
}

}  // namespace

void FullScreenSwitch::Toggle(SDL_Window* window) {
  if (byHand_) {
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    byHand_ = false;
  } else if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window, 0);
  } else if (WindowManagerTakesFullScreen(window)) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
    byHand_ = true;
  }
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "x11";
}

}  // namespace vlma1
