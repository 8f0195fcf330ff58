// PNG files of rendered pictures (png_writer.cpp). Not in the web edition,
// whose snapshots go to the page instead.
#pragma once

#include <string>

#include "platform/rgb_image.h"

namespace vlma1 {

// Writes an RGB image as a PNG file. Returns false (errno set where the
// system gave one) when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);

// Writes a palette image as a paletted PNG file: 4 bits a pixel for up to
// 16 colours, else 8. Returns false as above (EINVAL also for an empty
// palette, one of more than 256 colours, or an index past its end).
bool WritePng(const std::string& path, const IndexedImage& image);

}  // namespace vlma1
