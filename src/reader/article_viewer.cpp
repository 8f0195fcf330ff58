// ViewArticle: one text in the reader frame, with the author and a
// "complete" percentage in the header and a 16-row window (rows 8 to 23)
// that Up, Down, PgUp and PgDn scroll. Home and End, added beyond the
// magazine's keys and taken only as extended keys (a typed "G" or "O" still
// does nothing), redraw the window as the page keys would at the top and at
// the end of the text.
//
// The frame uses bright backgrounds, so blinking is off while it shows. A
// text of 16 lines or fewer is shown whole and only Enter or Esc act. A
// longer one keeps BottomLine, the line on row 23, between 16 and the count:
// a key that would move it past either end does nothing at all. One-line
// scrolls move the rows with the console's delete-line and insert-line and
// write the one new line; only the page keys rewrite the window. Keys typed
// during the entry fades are not flushed: the key loop reads them.
//
// On the way out the caller's screen comes back at once from ScreenBackup,
// blinking is switched on again and LastKey is left at 255.
#include <cmath>
#include <cstdio>

#include "reader/reader.h"
#include "screens/screens.h"

namespace vlma1 {

namespace {

constexpr int kFirstTextRow = 8;
constexpr int kLastTextRow = 23;
constexpr int kWindowLines = 16;
constexpr std::uint8_t kTextColour = 8;
constexpr std::uint8_t kPercentColour = 15;

class ArticleScreen {
 public:
  explicit ArticleScreen(RecordView record) : record_(record), count_(record.LineCount()) {}

  void ShowHeader() {
    Console.MoveCursor(61, 1);
    Console.SetTextColor(kTextColour);
    Console.SetBackground(0);
    Console.WriteText("by ");
    Console.WriteText(record_.Author());
    Console.SetTextColor(kPercentColour);
    percent_ = count_ >= kWindowLines + 1 ? double(kWindowLines) / count_ * 100 : 100;
    ShowPercent();
    Console.MoveCursor(1, kFirstTextRow);
    Console.SetTextColor(kTextColour);
  }

  // Lines 1 to 16, whatever the count: a short record holds empty strings there.
  void ShowFirstPage() {
    Console.SetTextColor(kTextColour);
    Console.SetBackground(0);
    WriteLines(1);
    bottom_ = kWindowLines;
  }

  void ReadUntilLeft() {
    if (count_ <= kWindowLines) {
      do LastKey = ReadKeyByte();
      while (LastKey != kKeyEnter && LastKey != kKeyEsc);
      return;
    }
    do {
      Console.SetTextColor(kTextColour);
      const KeyPress press = ReadKeyPress();
      LastKey = press.code;
      Act(press);
    } while (LastKey != kKeyEnter && LastKey != kKeyEsc);
  }

 private:
  void Act(KeyPress press) {
    const std::uint8_t key = press.code;
    if (IsExtendedKey(press, kKeyHome) && bottom_ > kWindowLines) {
      PageUpTo(kWindowLines);
    } else if (IsExtendedKey(press, kKeyEnd) && bottom_ < count_) {
      PageDownTo(count_);
    } else if (key == kKeyDown && bottom_ < count_) {
      Console.SetWindow(1, kFirstTextRow, 80, kLastTextRow + 1);
      Console.DeleteLine();
      Console.SetWindow(1, 1, 80, 25);
      ++bottom_;
      WriteLineAt(bottom_, kLastTextRow);
      percent_ = bottom_ == count_ ? 100 : percent_ + 1.0 / count_ * 100;
    } else if (key == kKeyUp && bottom_ > kWindowLines) {
      Console.SetWindow(1, kFirstTextRow, 80, kLastTextRow);
      Console.InsertLine();
      Console.SetWindow(1, 1, 80, 25);
      --bottom_;
      WriteLineAt(bottom_ - kWindowLines + 1, kFirstTextRow);
      percent_ -= 1.0 / count_ * 100;
    } else if (key == kKeyPgUp && bottom_ > kWindowLines) {
      PageUpTo(bottom_ - kWindowLines);
    } else if (key == kKeyPgDn && bottom_ < count_) {
      PageDownTo(bottom_ + kWindowLines);
    } else {
      return;
    }
    Console.SetTextColor(kPercentColour);
    ShowPercent();
  }

  // PgUp and Home: the window redrawn with `bottom` on row 23, but no higher
  // than the first 16 lines.
  void PageUpTo(int bottom) {
    ClearRows(kLastTextRow);
    bottom_ = std::max(bottom, kWindowLines);
    WriteLines(bottom_ - kWindowLines + 1);
    percent_ = double(bottom_) / count_ * 100;
  }

  // PgDn and End: the same downward, no lower than the last line; row 24 is
  // cleared too.
  void PageDownTo(int bottom) {
    ClearRows(kLastTextRow + 1);
    bottom_ = std::min(bottom, count_);
    WriteLines(bottom_ - kWindowLines + 1);
    percent_ = bottom_ == count_ ? 100 : double(bottom_) / count_ * 100;
  }

  void ShowPercent() {
    Console.MoveCursor(36, 1);
    Console.WriteText(PercentText(percent_));
    Console.WriteText("% ");
  }

  // Rows 8 to lastRow cleared in the current colours.
  static void ClearRows(int lastRow) {
    Console.SetWindow(1, kFirstTextRow, 80, lastRow);
    Console.ClearWindow();
    Console.SetWindow(1, 1, 80, 25);
  }

  void WriteLines(int first) {
    Console.MoveCursor(1, kFirstTextRow);
    for (int k = first; k < first + kWindowLines; ++k) {
      Console.WriteText(record_.Line(k));
      Console.LineBreak();
    }
  }

  void WriteLineAt(int k, int row) {
    Console.MoveCursor(1, row);
    Console.WriteText(record_.Line(k));
    Console.LineBreak();
  }

  RecordView record_;
  int count_;
  int bottom_ = kWindowLines;
  double percent_ = 100;
};

}  // namespace

// The running percentage is BottomLine x 100 / count in exact arithmetic; in
// binary floating point an exact half can come out a hair below it (23 of 40
// gives 57.4999...), so a tolerance far below any real difference keeps the
// half rounding up.
std::string PercentText(double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%2.0f", std::floor(percent + 0.5 + 1e-9));
  return text;
}

void ViewArticle(int kind, int recordNumber) {
  std::copy(Video.text.begin(), Video.text.end(), ScreenBackup.begin());
  FadeOut(10);
  SetBlinking(0);
  ShowBuiltInScreen(BuiltInScreen::ReaderFrame);
  FadeIn(10);

  if (const RecordLayout* layout = LayoutOf(kind)) {
    ArticleRecord record(*layout, recordNumber);
    ArticleScreen screen(record.View());
    screen.ShowHeader();
    screen.ShowFirstPage();
    screen.ReadUntilLeft();
  }

  std::copy(ScreenBackup.begin(), ScreenBackup.end(), Video.text.begin());
  SetBlinking(1);
  LastKey = kNoKey;
}

}  // namespace vlma1
