// The picture dispatch: everything shown in graphics goes through here.
//
// ShowVgaItem takes a graphics item: 1 to 3 are the pictures of the picture
// archive, 4 to 20 the ANSI pieces as miniatures. A picture's mode is the
// command line's mode option, read again on every call and only when it is
// the sole argument, capped at the picture's largest mode; without it (or
// beside a second argument) each picture uses its largest mode. Miniatures
// are always 320x200.
//
// Every call is self-contained: graphics are entered and left within it, and
// it returns in text mode. The caller puts its own text screen back. After a
// miniature LastKey is 255; a picture leaves it as it was.
#include <charconv>

#include "ansi/ansi.h"
#include "picture/picture.h"

namespace vlma1 {

namespace {

// The mode option as a number; text that is not one counts as 0.
std::int16_t ModeOption(const std::string& text) {
  std::int16_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

const AnsiPiece* PieceShownAs(int graphicsItem) {
  for (const AnsiPiece& piece : AnsiPieces) {
    if (piece.graphicsItem == graphicsItem) return &piece;
  }
  return nullptr;
}

}  // namespace

void ShowGif(std::int16_t mode, std::int32_t offset, const std::string& fileName) {
  HeapBox<GifPicture> picture(GifPicture::kChargeBytes, "ShowGif");
  picture->Open(fileName, offset);
  picture->Mode = mode;
  picture->Display();
  picture->Close();
}

void ShowVgaItem(std::uint8_t item) {
  const bool modeGiven = ProgramArguments.size() == 1;
  const std::int16_t option = modeGiven ? ModeOption(ProgramArguments[0]) : 0;

  for (const PictureItem& picture : kPictureItems) {
    if (picture.item != item) continue;
    const std::int16_t mode = modeGiven && option < picture.largestMode ? option : picture.largestMode;
    return ShowGif(mode, picture.offset, kPictureArchive);
  }

  if (const AnsiPiece* piece = PieceShownAs(item)) {
    AnsiToGraphics(kAnsiArchive, piece->startLine);
    LastKey = WaitForEnterOrEscape();
    LastKey = kNoKey;
    // Closing graphics returns to the text mode in force before them.
    CloseGraph();
  }
}

}  // namespace vlma1
