// Turns the text screen into pixels: the VGA 9x16 glyphs of code page 437,
// coloured through the attribute registers and the DAC as they stand.
//
// The glyphs are the ROM bitmaps of the 9x16 face in pc_fonts.h, compiled into
// the program. The same renderer serves headless snapshots and the window, so
// both show the same pixels for the same moment.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "platform/pc_fonts.h"
#include "platform/rgb_image.h"
#include "platform/video.h"

namespace vlma1 {

// Whether blinking characters are drawn in the phase where they show or where
// they vanish (their cells then show only the background).
enum class BlinkPhase { Shown, Hidden };

// Whether the hardware cursor is drawn (when Video says it is visible).
enum class CursorDrawing { Drawn, Left };

// Renders the 720x400 text screen of `video`: each cell's glyph in its
// foreground colour on its background colour. With BlinkMode::Blink, bit 7
// of the attribute makes the glyph blink and the background uses bits 4-6;
// with BlinkMode::BrightBackground bits 4-7 give one of 16 backgrounds.
// The cursor, when drawn and visible, fills its scan lines (start to end of
// the cursor shape) of its cell in the cell's foreground colour.
RgbImage RenderTextScreen(const VideoState& video, BlinkPhase phase, CursorDrawing cursor);

// Cells of the text screen, row by row from the top left.
using TextCellSet = std::bitset<static_cast<std::size_t>(kTextColumns) * kTextRows>;

// Draws the `cells` of a 720x400 `image` as RenderTextScreen draws them, the
// other cells left as they are: a real-time display redraws only what
// changed. The cursor is drawn only when its cell is among them.
void RedrawTextCells(RgbImage& image, const VideoState& video, BlinkPhase phase, CursorDrawing cursor, const TextCellSet& cells);

// Renders rows of 80 cells (character and attribute bytes, as video memory
// holds them; any number of rows) 720 pixels wide as indexes into the 16
// text colours of `dac`, which are the image's palette: the same pixels as
// RenderTextScreen shows for those rows with blinking characters shown and
// no cursor.
IndexedImage RenderTextRows(std::span<const std::uint8_t> cells, const DacPalette& dac, BlinkMode blink);

}  // namespace vlma1
