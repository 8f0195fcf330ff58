// Ordinary .ans art files made ready for the magazine's archive: the SAUCE
// record (and its comment block) and the end-of-file byte 26 before it are
// taken off, a piece that does not begin with ESC gets a colour reset in
// front (the interpreter starts in the middle of a sequence), and the end
// mark, ESC then byte 2, is put at the end unless the piece already has one,
// in which case whatever follows that mark is dropped.
#pragma once

#include <string>

namespace vlma1::tools {

std::string ImportAnsiPiece(std::string bytes);

// The number of archive lines a piece takes: a line ends at CR (an LF right
// after it belongs to the same end; a lone LF does not end a line), and the
// line that holds the end mark counts.
int AnsiLineCount(const std::string& piece);

}  // namespace vlma1::tools
