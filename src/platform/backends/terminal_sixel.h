// The sixel encoder of the terminal's graphics mode: palette indexes as one
// sixel image whose colour registers are the DAC entries themselves, so the
// colours stay exact and a small detail in a colour of its own keeps it.
//
// Contract:
//   - SixelImage takes `width` x `height` palette indexes, row by row
//     (exactly width * height of them), and gives the whole DCS string: P2=1,
//     raster attributes of square pixels and the size, each DAC entry the
//     picture uses defined once as a register (RGB in percent, rounded), then
//     the bands of six rows (the last may be shorter), separated by '-'; in
//     each band every colour that shows in it, in index order, separated by
//     '$', from the first column it shows in to the last, a run of four or
//     more equal sixels written as a repeat; ST ends it.
//   - It neither moves the cursor nor writes anything but the image.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/video.h"

namespace vlma1 {

std::string SixelImage(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac);

}  // namespace vlma1
