// The editable source of a built-in screen, read into the program's screen
// resource (vlma1-screens compiles them in; vlma1-build checks them).
//
// A screen source is UTF-8 text in three sections, each opened by a line that
// holds only its name:
//
//   legend   one line per attribute: a key character, the attribute as two hex
//            digits, and an optional description. The first key fills every
//            cell that an attrs line leaves out.
//   chars    exactly 25 lines, one per screen row: up to 80 characters, each a
//            glyph of code page 437 written as its Unicode form (the box and
//            block characters, the shades, the small square). A shorter line
//            is padded with blanks, so trailing blanks need not be kept.
//   attrs    exactly 25 lines of up to 80 legend keys, one per cell.
//
// Lines before the first section that start with '#' are comments.
//
// Each screen becomes a 4006-byte resource: width 80, height 25 and the cell
// data length 4000 as 16-bit little-endian words, then the cells, character
// byte and attribute byte, row by row. Any fault names the file and the line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vlma1::tools {

constexpr int kScreenResourceSize = 6 + 80 * 25 * 2;

struct ScreenFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The resource of the screen source at `path`; throws ScreenFault.
std::vector<std::uint8_t> CompileScreen(const std::string& path);

}  // namespace vlma1::tools
