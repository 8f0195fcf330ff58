// The text console: the character-output and keyboard services the magazine
// writes its screens with, in the manner of the classic DOS CRT unit.
//
// A current window (1-based screen columns and rows, the whole screen by
// default) frames all output: cursor positions are relative to it, moves
// outside it are ignored, writing wraps at its right edge and scrolls it up
// at its bottom, and the freed cells take the current attribute. The cursor
// itself is the adapter's hardware cursor (Video), kept in screen positions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vlma1 {

// Whether a key-waiting test may take a key from the backend (a look, which
// in a headless run types the next scripted key) or only asks the buffer.
enum class KeyCheck { Look, BufferOnly };

enum class BreakChecking { On, Off };

class TextConsole {
 public:
  // The attribute in force when the program starts: light grey on black.
  static constexpr std::uint8_t kStartAttribute = 0x07;

  // Whole-screen window, light grey on black, Ctrl-Break checking on.
  void Reset();

  // The switch to the text mode in force at start: a text mode set (blank
  // screen, default text DAC, cursor shown, blinking on), the whole screen as
  // the window and the start-up attribute. Ctrl-Break checking stays.
  void TextMode();

  // Sets the window; ignored unless 1 <= left <= right <= 80 and
  // 1 <= top <= bottom <= 25. The cursor goes to the window's top left.
  void SetWindow(int left, int top, int right, int bottom);
  int WindowLeft() const { return left_; }
  int WindowTop() const { return top_; }
  int WindowRight() const { return right_; }
  int WindowBottom() const { return bottom_; }

  // Cursor position relative to the window. A move outside it is ignored.
  void MoveCursor(int column, int row);
  int CursorColumn() const;
  int CursorRow() const;

  // v >= 16 sets the foreground to v mod 16 and the blink bit; otherwise the
  // foreground becomes v and the blink bit is cleared. The background stays.
  void SetTextColor(int v);
  // The background bits become v mod 8; foreground and blink stay.
  void SetBackground(int v);
  std::uint8_t Attribute() const { return attribute_; }
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }

  // Writes one byte at the cursor: 7 rings the bell, 8 moves left (not past
  // the window's edge), 10 moves down, 13 to the window's left edge; any other
  // byte is drawn as its glyph and the cursor advances, wrapping and scrolling.
  void WriteChar(std::uint8_t byte);
  void WriteText(std::string_view bytes);
  // How many glyphs can be written from the cursor before the window's
  // right edge, so that none of them wraps: 0 when the cursor stands on
  // that edge or outside the window.
  int GlyphRoom() const;
  // Writes glyphs (no control bytes) as WriteChar does, a run at a time:
  // at most GlyphRoom() of them; any further ones are left unwritten.
  void WriteGlyphs(std::span<const std::uint8_t> glyphs);
  void WriteNumber(long value);
  void LineBreak();  // CR then LF

  void ClearWindow();       // blanks in the current attribute, cursor to (1, 1)
  void ClearToEndOfLine();  // from the cursor to the window's right edge
  void InsertLine();        // rows from the cursor's move down; the last is lost
  void DeleteLine();        // rows below the cursor's move up; the last is blank

  bool KeyWaiting(KeyCheck check = KeyCheck::Look);
  std::uint8_t ReadKey();  // waits for a key
  void Delay(std::uint32_t ms);

  void SetBreakChecking(BreakChecking checking) { breakChecking_ = checking; }
  BreakChecking BreakCheckingState() const { return breakChecking_; }

 private:
  void ScrollUp(int fromRow);
  void FillRow(int row, int fromColumn);

  int left_ = 1, top_ = 1, right_ = 80, bottom_ = 25;
  std::uint8_t attribute_ = 0x07;
  BreakChecking breakChecking_ = BreakChecking::On;
};

extern TextConsole Console;

}  // namespace vlma1
