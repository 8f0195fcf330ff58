// PNG files of rendered pictures (png_writer.cpp). Not in the web edition,
// whose snapshots go to the page instead.
#pragma once

#include <string>

#include "platform/rgb_image.h"

namespace vlma1 {

// Writes an RGB image as a PNG file. Returns false (errno set where the
// system gave one) when the file cannot be written.
bool WritePng(const std::string& path, const RgbImage& image);

}  // namespace vlma1
