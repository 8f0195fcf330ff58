// Checks what a real-time display redraws: a frame brought up to date cell by
// cell (UpdateFrame) is pixel for pixel the frame rendered whole, and every
// pixel that changed lies in a rectangle it returns; and a frame scaled into
// a window a rectangle at a time is the frame scaled whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/backends/frame_source.h"
#include "platform/backends/window_scaling.h"
#include "platform/video.h"

namespace vlma1 {
namespace {

FrameSource TextFrame() {
  FrameSource source;
  source.video.dac = DefaultTextDac();
  for (std::size_t cell = 0; cell < source.video.text.size() / 2; ++cell) {
    source.video.text[cell * 2] = static_cast<std::uint8_t>('A' + cell % 26);
    source.video.text[cell * 2 + 1] = static_cast<std::uint8_t>(cell % 7 == 0 ? 0x9E : 0x17);  // some cells blink
  }
  source.video.cursorColumn = 10;
  source.video.cursorRow = 5;
  source.video.cursorStart = 14;
  source.video.cursorEnd = 15;
  source.cursor = CursorDrawing::Drawn;
  return source;
}

// Columns and rows count from 1. With 80 columns, (80, 25) is cell 24 * 80 + 79 = 1999, the last
// one, and its bytes are 3998 and 3999.
void SetCell(FrameSource& source, int column, int row, std::uint8_t character, std::uint8_t attr) {
  const std::size_t cell = static_cast<std::size_t>((row - 1) * kTextColumns + column - 1);
  source.video.text[cell * 2] = character;
  source.video.text[cell * 2 + 1] = attr;
}

// Rectangles are half open: a rectangle at x = 9 with width 9 covers x = 9 to 17, not 18.
bool Inside(const std::vector<PixelRect>& rects, int x, int y) {
  for (const PixelRect& r : rects) {
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  }
  return false;
}

// One edit to a frame. When `whole` is false, `mostRows` caps the summed heights of the returned
// rectangles. 16 is one text row of the 720x400 frame (400 / 25), so two changed cells on one row
// must not cost two rows' worth. 400 is allowed for the blink phase, because blinking cells sit on
// every row.
struct Change {
  std::string name;
  std::function<void(FrameSource&)> apply;
  bool whole;    // the whole frame is redrawn
  int mostRows;  // else the pixel rows its rectangles may span at most
};

TEST(FrameUpdate, ACellByCellUpdateIsTheWholeRenderAndCoversEveryChangedPixel) {
  // Each lambda edits only the copy `after`. `before` stays the frame the image was rendered from,
  // so UpdateFrame sees exactly one difference.
  const Change changes[] = {
      {"a character", [](FrameSource& s) { SetCell(s, 1, 1, 'z', 0x17); }, false, 16},
      {"an attribute in the last cell", [](FrameSource& s) { SetCell(s, 80, 25, 'Y', 0x4F); }, false, 16},
      {"two groups on one row (a marquee step)",
       [](FrameSource& s) {
         SetCell(s, 5, 25, 'x', 0x0F);
         SetCell(s, 70, 25, 'x', 0x0F);
       },
       false, 16},
      {"the blink phase turns", [](FrameSource& s) { s.phase = BlinkPhase::Hidden; }, false, 400},
      {"the cursor moves", [](FrameSource& s) { s.video.cursorColumn = 11; }, false, 16},
      {"the cursor blinks off", [](FrameSource& s) { s.cursor = CursorDrawing::Left; }, false, 16},
      {"the cursor's shape", [](FrameSource& s) { s.video.cursorStart = 0; }, false, 16},
      {"the cursor hidden by its register", [](FrameSource& s) { s.video.cursorStart |= 0x20; }, false, 16},
      {"the DAC", [](FrameSource& s) { s.video.dac[1 * 3] = 40; }, true, 400},
      {"the blink mode", [](FrameSource& s) { s.video.blink = BlinkMode::BrightBackground; }, true, 400},
  };
  // Every change starts from a fresh frame and a fresh whole render. UpdateFrame then rewrites
  // `image` in place, and `old` keeps the pixels from before the update.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    const FrameSource before = TextFrame();
    RgbImage image = RenderFrame(before);
    const RgbImage old = image;
    FrameSource after = before;
    change.apply(after);

    const std::vector<PixelRect> rects = UpdateFrame(image, before, after);
    const RgbImage whole = RenderFrame(after);
    // The update must be exact, pixel for pixel, and not just cover the change.
    ASSERT_EQ(image.pixels, whole.pixels);
    // Without a visible difference, the coverage check below would pass with no rectangles at all
    // and prove nothing.
    ASSERT_NE(old.pixels, whole.pixels) << "the change shows";
    // Changes that alter every cell's colours, such as the DAC or the blink mode, must come back
    // as the single full-frame rectangle.
    if (change.whole) {
      EXPECT_EQ(rects, (std::vector<PixelRect>{{0, 0, 720, 400}}));
      continue;
    }
    int changedRows = 0;
    for (int y = 0; y < image.height; ++y) {
      bool rowChanged = false;
      for (int x = 0; x < image.width; ++x) {
        // The index is fixed to a 720-pixel width, with three bytes per pixel. Pixel (2, 1) is at
        // (720 + 2) * 3 = 2166.
        const std::size_t at = (static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)) * 3;
        if (old.pixels[at] == whole.pixels[at] && old.pixels[at + 1] == whole.pixels[at + 1] && old.pixels[at + 2] == whole.pixels[at + 2]) continue;
        rowChanged = true;
        ASSERT_TRUE(Inside(rects, x, y)) << "pixel " << x << "," << y << " changed outside every rectangle";
      }
      changedRows += rowChanged ? 1 : 0;
    }
    int rectRows = 0;
    // Heights are summed, not unioned, so overlapping rectangles on one row count twice against
    // `mostRows`.
    for (const PixelRect& r : rects) rectRows += r.height;
    EXPECT_LE(rectRows, change.mostRows) << "only the rows of the changed cells are redrawn";
    EXPECT_GT(changedRows, 0);
  }
}

// With no earlier frame (nullopt), the whole frame is rendered and reported. An identical before
// and after yields no rectangles and leaves the image alone.
TEST(FrameUpdate, NoFrameYetOrAnotherScreenRedrawsTheWholeFrame) {
  RgbImage image;
  const FrameSource text = TextFrame();
  EXPECT_EQ(UpdateFrame(image, std::nullopt, text), (std::vector<PixelRect>{{0, 0, 720, 400}}));
  EXPECT_EQ(image.pixels, RenderFrame(text).pixels);
  EXPECT_EQ(UpdateFrame(image, text, text), std::vector<PixelRect>{}) << "the same frame changes nothing";
}

// A 32-bit window of `width` x `height` pixels, all 0xEE bytes at first.
struct Window {
  // The window has four bytes per pixel. Every byte starts as 0xEE, so any pixel the scaler never
  // wrote still reads 0xEEEEEEEE.
  int width;
  int height;
  std::vector<std::uint8_t> pixels;
  Window(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0xEE) {}
  // The row stride is given in bytes (width * 4), and the default packing is used.
  WindowPixels Pixels() { return WindowPixels{pixels.data(), width * 4, PixelPacking{}}; }
};

// Each byte is (i * 7 + seed * 13) % 251. Byte 0 is 13 for seed 1 and 26 for seed 2, so two seeds
// differ in the parts copied between them.
RgbImage Gradient(int width, int height, int seed) {
  RgbImage image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<std::uint8_t>((i * 7 + seed * 13) % 251);
  return image;
}

// `area` is where the whole frame lands in the window. It may be offset (letterboxing), smaller
// than the frame, or of odd size, and the window may be larger than it.
TEST(FrameScaling, RectanglesScaledAloneAddUpToTheWholeFrameScaled) {
  const struct {
    int frameWidth, frameHeight;
    PixelRect area;
    int windowWidth, windowHeight;
  } shapes[] = {
      {720, 400, {0, 0, 960, 720}, 960, 720},     // the default window
      {720, 400, {160, 0, 960, 720}, 1280, 720},  // letterboxed at the sides
      {640, 480, {0, 37, 333, 250}, 333, 324},    // smaller than the frame, odd sizes
      {320, 200, {3, 0, 1024, 768}, 1030, 768},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.frameWidth) + "x" + std::to_string(shape.frameHeight) + " in " + std::to_string(shape.area.width) + "x" +
                 std::to_string(shape.area.height));
    const FrameScaler scaler(shape.frameWidth, shape.frameHeight, shape.area);
    const RgbImage before = Gradient(shape.frameWidth, shape.frameHeight, 1);
    RgbImage after = before;
    // The parts are the top-left cell of 9x16, a 27x16 block at the bottom-right corner, and a
    // single pixel. Even one frame pixel shrunk into a smaller area must still draw something.
    const std::vector<PixelRect> parts = {{0, 0, 9, 16}, {shape.frameWidth - 27, shape.frameHeight - 16, 27, 16}, {100, 50, 1, 1}};
    const RgbImage other = Gradient(shape.frameWidth, shape.frameHeight, 2);
    // The bytes of `other` are copied into `after` inside each part only.
    for (const PixelRect& part : parts) {
      for (int y = part.y; y < part.y + part.height; ++y) {
        for (int x = part.x; x < part.x + part.width; ++x) {
          for (int c = 0; c < 3; ++c) {
            const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.frameWidth) + static_cast<std::size_t>(x)) * 3 + c;
            after.pixels[at] = other.pixels[at];
          }
        }
      }
    }

    // The window is drawn whole from `before`, then only the changed parts are redrawn from
    // `after`. The result must match a window drawn whole from `after`, so a part's window
    // rectangle must include every window pixel whose sample falls in that part.
    Window partly(shape.windowWidth, shape.windowHeight);
    scaler.Scale(before, {0, 0, shape.frameWidth, shape.frameHeight}, partly.Pixels());
    for (const PixelRect& part : parts) {
      const PixelRect drawn = scaler.Scale(after, part, partly.Pixels());
      // Scale reports the window rectangle it wrote, and that rectangle must be what WindowRect
      // predicts for the same part.
      EXPECT_EQ(drawn, scaler.WindowRect(part));
      EXPECT_GT(drawn.width, 0);
    }
    Window whole(shape.windowWidth, shape.windowHeight);
    const PixelRect all = scaler.Scale(after, {0, 0, shape.frameWidth, shape.frameHeight}, whole.Pixels());
    EXPECT_EQ(all, shape.area);
    EXPECT_EQ(partly.pixels, whole.pixels);

    // Each window pixel of the area shows the frame pixel under its centre;
    // outside the area nothing is written.
    for (int y = 0; y < shape.windowHeight; ++y) {
      for (int x = 0; x < shape.windowWidth; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, whole.pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(shape.windowWidth) + static_cast<std::size_t>(x)) * 4, 4);
        const bool inside = x >= shape.area.x && x < shape.area.x + shape.area.width && y >= shape.area.y && y < shape.area.y + shape.area.height;
        if (!inside) {
          // Pixels outside the area keep the 0xEE fill, so Scale never writes past `area`.
          ASSERT_EQ(pixel, 0xEEEEEEEEu) << x << "," << y;
          continue;
        }
        // Nearest sampling at the pixel centre: sx = (2 * dx + 1) * frameWidth / (2 * areaWidth),
        // rounded down, in 64 bits. For 720 scaled into 960, dx = 0, 1, 2, 3 give 720/1920 → 0,
        // 2160/1920 → 1, 3600/1920 → 1, 5040/1920 → 2.
        const int sx = static_cast<int>((2 * static_cast<std::int64_t>(x - shape.area.x) + 1) * shape.frameWidth / (2 * shape.area.width));
        const int sy = static_cast<int>((2 * static_cast<std::int64_t>(y - shape.area.y) + 1) * shape.frameHeight / (2 * shape.area.height));
        const std::uint8_t* rgb = after.pixels.data() + (static_cast<std::size_t>(sy) * static_cast<std::size_t>(shape.frameWidth) + static_cast<std::size_t>(sx)) * 3;
        ASSERT_EQ(pixel, PixelPacking{}.Pack(rgb[0], rgb[1], rgb[2])) << x << "," << y;
      }
    }
  }
}

TEST(FrameScaling, PackingFollowsTheWindowsFormat) {
  // The expected values show red's top five bits packed into bits 11 to 15 (0xF800) and green's
  // top six bits into bits 5 to 10 (0x07E0).
  const PixelPacking rgb565{2, 3, 2, 3, 11, 5, 0, 0};
  EXPECT_EQ(rgb565.Pack(0xFF, 0x00, 0x00), 0xF800u);
  EXPECT_EQ(rgb565.Pack(0x00, 0xFF, 0x00), 0x07E0u);
  // The expected value shows red, green and blue landing whole in bits 16 to 23, 8 to 15 and 0 to
  // 7. The fixed 0xFF000000 is added on top.
  const PixelPacking argb{4, 0, 0, 0, 16, 8, 0, 0xFF000000u};
  EXPECT_EQ(argb.Pack(0x12, 0x34, 0x56), 0xFF123456u);
}

}  // namespace
}  // namespace vlma1
