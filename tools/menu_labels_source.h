// The section menus' labels, compiled from a content folder into the program
// (the article titles too, for the tools that list the texts).
//
// The labels are the content's own: the poem and story titles from their
// files' Title: headers, and the Logos and Art labels from the credits of
// the ANSI pieces (CONTENT_DIR/ansi/pieces.txt) and of the pictures
// (CONTENT_DIR/pictures/pictures.txt), each a line
//
//   item|file|title|artist|group|tag
//
// ("#" starts a comment line; group and tag may be empty or missing). A Logos
// label is "TITLE by ARTIST (GROUP)", with " -SVGA" after a picture's; an Art
// label is "TITLE by ARTIST" and the tag.
#pragma once

#include <filesystem>
#include <string>

namespace vlma1::tools {

// The C++ source of the label tables; throws ContentError naming the file
// for a label longer than its menu's slot or a credit that is missing.
std::string MenuLabelsSource(const std::filesystem::path& content);

}  // namespace vlma1::tools
