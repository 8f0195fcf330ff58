// Frames scaled into a window's pixels. See window_scaling.h.
#include "platform/backends/window_scaling.h"

#include <algorithm>
#include <cstring>

namespace vlma1 {
namespace {

// For each of `shown` window pixels, the frame pixel of `size` under its centre.
std::vector<int> Sources(int shown, int size) {
  // One entry per window pixel; a negative `shown` gives an empty table.
  std::vector<int> sources(static_cast<std::size_t>(std::max(shown, 0)));
  for (int i = 0; i < shown; ++i) {
    // The centre of window pixel i lies (2i + 1) / (2 * shown) of the way across, so its frame
    // pixel is that fraction times size, rounded down, computed in 64 bits so the product cannot
    // overflow. For shown 3 over size 2 this gives 0, 1, 1; the results never decrease and stay
    // below size.
    sources[static_cast<std::size_t>(i)] =
        static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * size / (2 * static_cast<std::int64_t>(shown)));
  }
  return sources;
}

// For each frame pixel (and one past the last), the first window pixel that
// shows it or a later one.
std::vector<int> Firsts(const std::vector<int>& sources, int size) {
  // Every entry starts at sources.size(), which means no window pixel, including the entry one
  // past the last frame pixel.
  std::vector<int> firsts(static_cast<std::size_t>(size) + 1, static_cast<int>(sources.size()));
  // Walking down, a frame pixel shown by several window pixels keeps the lowest.
  for (int i = static_cast<int>(sources.size()) - 1; i >= 0; --i) firsts[static_cast<std::size_t>(sources[static_cast<std::size_t>(i)])] = i;
  // A frame pixel that no window pixel shows takes the entry of the next frame pixel: for shown 2
  // over size 4, sources 1, 3 give firsts 0, 0, 1, 1, 2.
  for (int s = size - 1; s >= 0; --s) {
    firsts[static_cast<std::size_t>(s)] = std::min(firsts[static_cast<std::size_t>(s)], firsts[static_cast<std::size_t>(s) + 1]);
  }
  return firsts;
}

// 2- and 4-byte pixels are stored in host order; any other width is stored byte by byte, least
// significant first.
void Store(std::uint8_t* at, std::uint32_t pixel, int bytes) {
  if (bytes == 4) {
    std::memcpy(at, &pixel, 4);
  } else if (bytes == 2) {
    const auto narrow = static_cast<std::uint16_t>(pixel);
    std::memcpy(at, &narrow, 2);
  } else {
    for (int b = 0; b < bytes; ++b) at[b] = static_cast<std::uint8_t>(pixel >> (8 * b));
  }
}

}  // namespace

FrameScaler::FrameScaler(int frameWidth, int frameHeight, PixelRect area)
    : frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      area_(area),
      sourceColumn_(Sources(area.width, frameWidth)),
      sourceRow_(Sources(area.height, frameHeight)),
      firstColumn_(Firsts(sourceColumn_, frameWidth)),
      firstRow_(Firsts(sourceRow_, frameHeight)) {}

PixelRect FrameScaler::WindowRect(const PixelRect& part) const {
  // Indices are clamped into the table, so a part that reaches outside the frame is cut at its
  // edges.
  const auto clampedAt = [](const std::vector<int>& firsts, int i) {
    return firsts[static_cast<std::size_t>(std::clamp(i, 0, static_cast<int>(firsts.size()) - 1))];
  };
  // Since sources never decrease, frame columns x to x + width - 1 are shown by exactly the window
  // columns from left up to, but not including, right. Rows work the same way.
  const int left = clampedAt(firstColumn_, part.x);
  const int right = clampedAt(firstColumn_, part.x + part.width);
  const int top = clampedAt(firstRow_, part.y);
  const int bottom = clampedAt(firstRow_, part.y + part.height);
  // The tables hold offsets within the area, so the area's corner is added.
  return PixelRect{area_.x + left, area_.y + top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

PixelRect FrameScaler::Scale(const RgbImage& frame, const PixelRect& part, const WindowPixels& window) const {
  const PixelRect shown = WindowRect(part);
  const int bytes = window.packing.bytesPerPixel;
  int previousSource = -1;
  std::uint8_t* previousRow = nullptr;
  for (int y = shown.y; y < shown.y + shown.height; ++y) {
    std::uint8_t* row = window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + static_cast<std::ptrdiff_t>(shown.x) * bytes;
    const int source = sourceRow_[static_cast<std::size_t>(y - area_.y)];
    // Rows are visited in order and their sources never decrease, so a row with the same source as
    // the row above is a copy of it, already packed.
    if (source == previousSource) {
      std::memcpy(row, previousRow, static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(bytes));
      continue;
    }
    // Frame pixels are 3 bytes each, with no padding between rows.
    const std::uint8_t* sourceRow = frame.pixels.data() + static_cast<std::size_t>(source) * static_cast<std::size_t>(frame.width) * 3;
    for (int x = 0; x < shown.width; ++x) {
      const std::uint8_t* rgb = sourceRow + static_cast<std::size_t>(sourceColumn_[static_cast<std::size_t>(shown.x - area_.x + x)]) * 3;
      Store(row + static_cast<std::ptrdiff_t>(x) * bytes, window.packing.Pack(rgb[0], rgb[1], rgb[2]), bytes);
    }
    previousSource = source;
    previousRow = row;
  }
  return shown;
}

}  // namespace vlma1
