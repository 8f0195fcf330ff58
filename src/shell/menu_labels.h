// The section menus' labels that are content: the titles and credits of the
// issue's texts, pieces and pictures, compiled into the program from the
// content folder by vlma1-labels (CP437 strings).
#pragma once

#include <array>
#include <string_view>

namespace vlma1 {

extern const std::array<std::string_view, 6> kLogosLabels;    // ANSI logos 13-16, then pictures 1 and 2
extern const std::array<std::string_view, 6> kArticleTitles;  // the Intro and Art menus name them in their own words
extern const std::array<std::string_view, 40> kPoemTitles;
extern const std::array<std::string_view, 4> kStoryTitles;
extern const std::array<std::string_view, 12> kArtLabels;     // entry 1 is the art selection article

}  // namespace vlma1
