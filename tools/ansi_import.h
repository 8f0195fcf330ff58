// Ordinary .ans art files made ready for the magazine's archive:
//
//   - the SAUCE record (and its comment block) is taken off; a SAUCE record
//     of a character file wider than 80 columns is refused, since the
//     interpreter wraps at column 80 and such art would come out torn;
//   - a byte 26 that ends the file, with only line ends, blanks and further
//     26s after it, is the DOS end-of-file mark and goes with what follows
//     it; a byte 26 anywhere before that is art (it draws a glyph) and stays;
//   - the 24-bit colour sequences of PabloDraw, ESC[0;R;G;Bt (background) and
//     ESC[1;R;G;Bt (foreground), which the interpreter does not know, become
//     ordinary colour sequences choosing the nearest PC colour;
//   - a piece that does not begin with ESC gets a colour reset in front (the
//     interpreter starts in the middle of a sequence), and the end mark, ESC
//     then byte 2, is put at the end unless the piece already has one, in
//     which case whatever follows that mark is dropped.
#pragma once

#include <stdexcept>
#include <string>

namespace vlma1::tools {

// A file that cannot become a piece; the message says why.
struct AnsiImportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws AnsiImportError for a file the magazine cannot show.
std::string ImportAnsiPiece(std::string bytes);

// The number of archive lines a piece takes: a line ends at CR (an LF right
// after it belongs to the same end; a lone LF does not end a line), and the
// line that holds the end mark counts.
int AnsiLineCount(const std::string& piece);

}  // namespace vlma1::tools
