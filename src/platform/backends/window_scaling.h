// Frames scaled into a window's pixels, nearest-neighbour, the whole frame
// or a changed rectangle at a time: a marquee step redraws a few cells of
// the window, not all of it. A rectangle scaled alone gives exactly the
// pixels the whole frame scaled gives there, so partial updates add up to
// the full picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backends/frame_source.h"
#include "platform/rgb_image.h"

namespace vlma1 {

// How a window's pixel format packs a colour: each 8-bit channel shifted
// right by its loss and left by its shift, and the alpha bits set, in a
// pixel of 2, 3 or 4 bytes (SDL_PixelFormat's fields).
struct PixelPacking {
  int bytesPerPixel = 4;
  std::uint8_t redLoss = 0, greenLoss = 0, blueLoss = 0;
  std::uint8_t redShift = 16, greenShift = 8, blueShift = 0;
  std::uint32_t alphaMask = 0;

  std::uint32_t Pack(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    return static_cast<std::uint32_t>(red >> redLoss) << redShift | static_cast<std::uint32_t>(green >> greenLoss) << greenShift |
           static_cast<std::uint32_t>(blue >> blueLoss) << blueShift | alphaMask;
  }
};

// Where the window's pixels are: `pixels` with `pitch` bytes a row.
struct WindowPixels {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  PixelPacking packing;
};

class FrameScaler {
 public:
  // For frames of `frameWidth` x `frameHeight` shown over `area` of the
  // window. Window pixel (x, y) of the area shows the frame pixel under its
  // centre.
  FrameScaler(int frameWidth, int frameHeight, PixelRect area);

  // Whether this scaler is the one for such frames over `area`.
  bool Fits(int frameWidth, int frameHeight, const PixelRect& area) const {
    return frameWidth_ == frameWidth && frameHeight_ == frameHeight && area_ == area;
  }

  // The window's pixels that show frame rectangle `part` (possibly empty).
  PixelRect WindowRect(const PixelRect& part) const;

  // Writes what the window shows of `part` of `frame`; returns WindowRect(part).
  PixelRect Scale(const RgbImage& frame, const PixelRect& part, const WindowPixels& window) const;

 private:
  int frameWidth_;
  int frameHeight_;
  PixelRect area_;
  std::vector<int> sourceColumn_;  // per window column of the area
  std::vector<int> sourceRow_;     // per window row of the area
  std::vector<int> firstColumn_;   // per frame column, and one past the last: the first window column showing it
  std::vector<int> firstRow_;
};

}  // namespace vlma1
