// Snapshots in the browser page: `window.vlma1.snapshots[NAME]`, holding the
// same bytes a native snapshot's files hold (video memory or the palette
// indexes, and the DAC), for tests that hold the page against a native run.
// See snapshot.h.
#include <emscripten.h>

#include "platform/graphics.h"
#include "platform/snapshot.h"
#include "platform/video.h"

namespace vlma1 {

namespace {

// clang-format off
EM_JS(void, PageSnapshot, (const char* name, int mode, int width, int height, int column, int row, int visible,
                           const std::uint8_t* data, int size, const std::uint8_t* palette), {
  Module.page.snapshot(UTF8ToString(name), mode, width, height, column, row, visible, data, size, palette);
});
// clang-format on

constexpr int kTextModeMarker = -1;

}  // namespace

void StoreSnapshot(const std::string& name) {
  if (Graphics.active) {
    PageSnapshot(name.c_str(), Graphics.mode, Graphics.width, Graphics.height, 0, 0, 0, Graphics.pixels.data(),
                 static_cast<int>(Graphics.pixels.size()), Video.dac.data());
    return;
  }
  PageSnapshot(name.c_str(), kTextModeMarker, kTextColumns, kTextRows, Video.cursorColumn, Video.cursorRow, CursorVisible() ? 1 : 0,
               Video.text.data(), static_cast<int>(Video.text.size()), Video.dac.data());
}

}  // namespace vlma1
