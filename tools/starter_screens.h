// The starter kit's seven built-in screens, compiled into vlma1-build from
// tools/starter/screens/ (cmake/embed_text.cmake).
#pragma once

#include <array>
#include <string_view>

namespace vlma1::tools {

struct EmbeddedFile {
  std::string_view name;
  std::string_view text;
};

extern const std::array<EmbeddedFile, 7> kStarterScreens;

}  // namespace vlma1::tools
