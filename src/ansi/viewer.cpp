// ViewAnsi: the text-mode viewer of the ANSI pieces.
//
// The piece plays into a cleared screen and the row store keeps all of it;
// a prompt animates on row 25 until a key the viewer acts on. Then the user
// browses: Up and Down move the view a row (one console line inserted or
// deleted and one stored row copied back), PgUp and PgDn a page of 24 rows
// (the screen redrawn from the store). Only the key byte is compared, so
// plain "H", "P", "I" and "Q" act as the arrows and page keys. Home and End,
// added beyond the magazine's keys and taken only as extended keys, page to
// the first and the last view the page keys can reach. "V" (or "v")
// releases the store and shows the piece's miniature; Enter and Esc leave.
//
// The caller's screen is kept in ScreenBackup and put back on the way out,
// except for the opening and closing pieces (17 and 18), whose screen the
// start-up and exit sequence takes over. Pieces 13 to 18 are screen-sized:
// they show a shorter prompt and ignore the arrow and page keys. Every way
// out releases the row store once and leaves LastKey at 255.
#include <algorithm>

#include "ansi/ansi.h"
#include "picture/picture.h"

namespace vlma1 {

std::int16_t ViewBottom = 0;

void ResetAnsiState() {
  ReleaseRowStore();
  RowCount = 0;
  ViewBottom = 0;
}

namespace {

constexpr int kPageRows = 24;
constexpr std::uint8_t kGrey = 8;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kLowerV = 'v';

// 254 is the small square, 24 and 25 the up and down arrows.
const std::string kScrollPrompt = "\xFE Press \x18/\x19 or PGUP/PGDN for Viewing the ANSi or Hit 'V' for VGA Mode \xFE";
const std::string kVgaPrompt = "\xFE Hit 'V' for VGA Mode \xFE";

struct PromptPlace {
  int column;  // where the prompt is written
  std::uint16_t stepDelay;
};
constexpr PromptPlace kScrollPromptPlace = {6, 40};
constexpr PromptPlace kVgaPromptPlace = {28, 70};

bool KeepsItsScreen(int item) { return item == 17 || item == 18; }

// Screen rows 1 to 25 from stored rows ViewBottom - 24 to ViewBottom; the
// line breaks only move the cursor down.
void Redraw() {
  RowStoreCursor = RowStoreRow(ViewBottom - kPageRows);
  for (int k = ViewBottom - kPageRows; k <= ViewBottom; ++k) {
    const int row = Console.CursorRow();
    RestoreRows(1, row, 80, row);
    if (row < kTextRows) Console.LineBreak();
  }
}

// PgUp and Home: the screen redrawn with the view moved up to `bottom`, but
// no higher than stored rows 1 to 25.
void PageUpTo(int bottom) {
  Console.MoveCursor(1, 1);
  Console.ClearWindow();
  ViewBottom = static_cast<std::int16_t>(std::max(bottom, kTextRows));
  Redraw();
}

// PgDn and End: the same downward, no lower than the piece's last row on row 25.
void PageDownTo(int bottom) {
  Console.MoveCursor(1, 1);
  Console.ClearWindow();
  ViewBottom = static_cast<std::int16_t>(std::min<int>(bottom, RowCount));
  Redraw();
}

// The key actions of the browsing loop, on LastKey, which came in `form`.
// Returns true when the viewer is left.
bool ActOnKey(const AnsiPiece& piece, KeyForm form) {
  const bool browsable = ViewerScrolls(piece.item) && RowCount > kTextRows;
  // Home and End page as far as the page keys go; a typed "G" or "O" falls
  // through to the switch and does nothing, as it always did.
  if (IsExtendedKey({LastKey, form}, kKeyHome)) {
    if (browsable && ViewBottom > kTextRows) PageUpTo(kTextRows);
    return false;
  }
  if (IsExtendedKey({LastKey, form}, kKeyEnd)) {
    if (browsable && ViewBottom < RowCount) PageDownTo(RowCount);
    return false;
  }
  switch (LastKey) {
    case kKeyUp:
      if (browsable && ViewBottom > kTextRows) {
        Console.MoveCursor(1, 1);
        Console.InsertLine();
        --ViewBottom;
        RowStoreCursor = RowStoreRow(ViewBottom - kPageRows);
        RestoreRows(1, 1, 80, 1);
      }
      return false;
    case kKeyDown:
      if (browsable && ViewBottom < RowCount) {
        Console.MoveCursor(1, 1);
        Console.DeleteLine();
        ++ViewBottom;
        RowStoreCursor = RowStoreRow(ViewBottom);
        RestoreRows(1, kTextRows, 80, kTextRows);
      }
      return false;
    case kKeyPgUp:
      if (browsable && ViewBottom > kTextRows) PageUpTo(ViewBottom - kPageRows);
      return false;
    case kKeyPgDn:
      if (browsable && ViewBottom < RowCount) PageDownTo(ViewBottom + kPageRows);
      return false;
    case kKeyV:
      ReleaseRowStore();
      ShowVgaItem(static_cast<std::uint8_t>(piece.graphicsItem));
      CursorOff();
      if (!KeepsItsScreen(piece.item)) Video.text = ScreenBackup;
      return true;
    case kKeyEnter:
    case kKeyEsc:
      if (!KeepsItsScreen(piece.item)) Video.text = ScreenBackup;
      ReleaseRowStore();
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ViewerScrolls(int item) { return item < 13 || item > 18; }

void ViewAnsi(std::uint8_t item) {
  const AnsiPiece* piece = FindAnsiPiece(item);
  if (piece == nullptr) {
    // No menu passes such an item; there is no piece and no store to browse.
    LastKey = kNoKey;
    return;
  }
  ScreenBackup = Video.text;
  Console.SetBackground(kBlack);
  Console.ClearWindow();
  AnsiToScreen(kAnsiArchive, piece->startLine);

  // A piece that ends on row 25 scrolls up one row here, leaving row 25 empty.
  Console.SetTextColor(kGrey);
  Console.SetBackground(kBlack);
  Console.LineBreak();

  const bool scrolls = ViewerScrolls(item);
  const std::string& prompt = scrolls ? kScrollPrompt : kVgaPrompt;
  const PromptPlace place = scrolls ? kScrollPromptPlace : kVgaPromptPlace;
  Console.MoveCursor(place.column, kTextRows);
  Console.WriteText(prompt);
  KeyForm form = MarqueePrompt(prompt, static_cast<std::uint8_t>(place.column - 1), kTextRows, place.stepDelay);
  if (scrolls) ViewBottom = static_cast<std::int16_t>(RowCount + 1);
  Console.MoveCursor(1, kTextRows);
  Console.ClearToEndOfLine();
  RowStoreCursor = RowStoreHead.get();

  // The key that ended the prompt is acted on first.
  while (!ActOnKey(*piece, form)) {
    const KeyPress press = ReadKeyPress();
    LastKey = press.code == kLowerV ? kKeyV : press.code;
    form = press.form;
  }
  LastKey = kNoKey;
}

}  // namespace vlma1
