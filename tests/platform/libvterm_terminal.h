// libvterm as the terminal of the painters' tests: the bytes a painter sends
// are replayed into it, and the tests read back what it shows (each cell's
// glyph, colours and blink, the cursor, the pictures) and what it was sent.
//
// Two libvterm objects do the work. The first is only a parser: its callbacks
// see every run of text, control byte, escape, CSI and string in the bytes,
// and hold each against what a painter may send (UTF-8 text without C0, C1 or
// DEL; CUP, and CUU to CHA where the test allows relative moves; ED 2; SGR
// 0, 5, 25 and 38/48 with 2 (RGB) or 5 (an xterm index from 16 up); DECTCEM;
// DECSCUSR; a sixel picture in a DCS string; a kitty command in an APC
// string), noting anything else as a problem, and an unfinished sequence at
// the end of a replay too. What is allowed goes on, as its own bytes, to the
// second object, whose screen holds the cells and whose state the cursor:
// each SGR parameter on its own, so that a parameter that changes nothing is
// seen. Text that relies on the automatic wrap at the last column, or a
// relative move while that wrap is pending, is a problem as well: terminals
// disagree on both. Pictures are kept with the cell the cursor was on.
//
// libvterm 0.1 (Debian 12) has no APC strings: its parser reads ESC _ as the
// C1 control APC and what follows as text, up to ST. The parser's callbacks
// gather that text as the kitty command instead.
//
// Indexed colours are turned into RGB by xterm's table, which terminals
// share; libvterm's own 256-colour table has other levels.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vlma1::testing {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
  auto operator<=>(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << "rgb(" << c.r << "," << c.g << "," << c.b << ")"; }

// The xterm 256-colour table above the 16 system colours, as xterm defines it.
inline Rgb Xterm256(int index) {
  static constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {kLevels[cube / 36], kLevels[cube / 6 % 6], kLevels[cube % 6]};
}

inline int Distance(Rgb a, Rgb b) { return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b); }

struct VtCell {
  char32_t glyph = U' ';
  std::optional<Rgb> foreground;  // unset: the terminal's default
  std::optional<Rgb> background;
  std::optional<int> foregroundIndex;  // the xterm index, when set by 38;5
  std::optional<int> backgroundIndex;
  bool blink = false;
};

struct VtPicture {
  char kind;  // 'P' sixel (DCS), '_' kitty (APC)
  int column;
  int row;
  std::string body;  // between ESC P / ESC _ and ST
};

// Whether a replay may move the cursor relatively (CUU, CUD, CUF, CUB, CNL,
// CPL, CHA) or only by CUP.
enum class CursorMoves : std::uint8_t { Any, CupOnly };

class LibvtermTerminal {
 public:
  LibvtermTerminal(int columns, int rows, CursorMoves moves = CursorMoves::Any)
      : columns_(columns), rows_(rows), moves_(moves), parser_(vterm_new(rows, columns)), terminal_(vterm_new(rows, columns)) {
    vterm_set_utf8(parser_.get(), 1);
    vterm_set_utf8(terminal_.get(), 1);
    screen_ = vterm_obtain_screen(terminal_.get());
    vterm_screen_reset(screen_, 1);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
    Attach();
  }

  // A new terminal in place of this one (callbacks follow the object).
  LibvtermTerminal(LibvtermTerminal&& other) noexcept { *this = std::move(other); }
  LibvtermTerminal& operator=(LibvtermTerminal&& other) noexcept {
    problems = std::move(other.problems);
    written = std::move(other.written);
    pictures = std::move(other.pictures);
    glyphsWritten = std::move(other.glyphsWritten);
    clears = other.clears;
    cellsWritten = other.cellsWritten;
    sgrSequences = other.sgrSequences;
    redundantSgrParameters = other.redundantSgrParameters;
    styleChanges = other.styleChanges;
    sawTrueColour = other.sawTrueColour;
    sawIndexed = other.sawIndexed;
    columns_ = other.columns_;
    rows_ = other.rows_;
    moves_ = other.moves_;
    parser_ = std::move(other.parser_);
    terminal_ = std::move(other.terminal_);
    screen_ = other.screen_;
    forwardingText_ = other.forwardingText_;
    pendingWrap_ = other.pendingWrap_;
    penKnown_ = other.penKnown_;
    lastWrittenPen_ = other.lastWrittenPen_;
    apc_ = std::move(other.apc_);
    probing_ = other.probing_;
    probeSeen_ = other.probeSeen_;
    cursorVisible_ = other.cursorVisible_;
    cursorBlink_ = other.cursorBlink_;
    cursorShape_ = other.cursorShape_;
    Attach();
    return *this;
  }
  LibvtermTerminal(const LibvtermTerminal&) = delete;
  LibvtermTerminal& operator=(const LibvtermTerminal&) = delete;

  // Feeds `bytes`, a whole frame: what it wrote and showed is counted afresh.
  void Replay(std::string_view bytes) {
    written.clear();
    pictures.clear();
    clears = 0;
    vterm_input_write(parser_.get(), bytes.data(), bytes.size());
    EndOfReplay();
  }

  // Puts the cursor at a 0-based cell, as a frame before might have left it.
  void SetCursor(int column, int row) {
    Send("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
    pendingWrap_ = false;
  }

  VtCell At(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    VtCell shown;
    shown.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    Colour(cell.fg, shown.foreground, shown.foregroundIndex);
    Colour(cell.bg, shown.background, shown.backgroundIndex);
    shown.blink = cell.attrs.blink != 0;
    return shown;
  }

  std::u32string RowText(int row) const {
    std::u32string text;
    for (int column = 0; column < columns_; ++column) text += At(column, row).glyph;
    return text;
  }

  // The colours a cell shows: the foreground unless the glyph is a space,
  // the background unless it is a full block.
  std::set<Rgb> Shown(int column, int row) const {
    const VtCell cell = At(column, row);
    std::set<Rgb> colours;
    if (cell.glyph != U' ' && cell.foreground) colours.insert(*cell.foreground);
    if (cell.glyph != U'\u2588' && cell.background) colours.insert(*cell.background);
    return colours;
  }

  int CursorColumn() const { return Cursor().col; }
  int CursorRow() const { return Cursor().row; }
  bool CursorVisible() const { return cursorVisible_; }
  // The DECSCUSR number the cursor's shape and blink stand for, once one was sent.
  std::optional<int> CursorShape() const {
    if (!cursorShape_) return std::nullopt;
    return *cursorShape_ * 2 - (cursorBlink_ ? 1 : 0);
  }

  std::vector<std::string> problems;
  std::vector<int> written;         // cells written by the last replay (row * columns + column), in order
  std::vector<VtPicture> pictures;  // sent in the last replay
  std::set<char32_t> glyphsWritten;
  int clears = 0;  // ED 2 in the last replay
  int cellsWritten = 0;
  int sgrSequences = 0;
  int redundantSgrParameters = 0;  // SGR parameters that changed nothing
  int styleChanges = 0;            // written cells whose pen differs from the cell written before
  bool sawTrueColour = false;
  bool sawIndexed = false;

 private:
  struct FreeVterm {
    void operator()(VTerm* vt) const { vterm_free(vt); }
  };

  // The pen as it shapes a written cell; unknown until the first SGR 0.
  struct Pen {
    VTermColor foreground{}, background{};
    bool blink = false;
    bool known = false;
    bool operator==(const Pen& other) const {
      return vterm_color_is_equal(&foreground, &other.foreground) && vterm_color_is_equal(&background, &other.background) &&
             blink == other.blink && known == other.known;
    }
  };

  void Attach() {
    static const VTermParserCallbacks parsed = {&LibvtermTerminal::OnText, &LibvtermTerminal::OnControl, &LibvtermTerminal::OnEscape,
                                                &LibvtermTerminal::OnCsi,  &LibvtermTerminal::OnOsc,     &LibvtermTerminal::OnDcs,
                                                nullptr};
    vterm_parser_set_callbacks(parser_.get(), &parsed, this);
    static const VTermScreenCallbacks screen = {&LibvtermTerminal::OnDamage, &LibvtermTerminal::OnMoveRect, nullptr,
                                                &LibvtermTerminal::OnTermProp, nullptr, nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(screen_, &screen, this);
    // What was passed on must be known to the terminal too.
    static const VTermParserCallbacks unknown = {nullptr, &LibvtermTerminal::OnUnknownControl, &LibvtermTerminal::OnUnknownEscape,
                                                 &LibvtermTerminal::OnUnknownCsi, &LibvtermTerminal::OnUnknownString,
                                                 &LibvtermTerminal::OnUnknownString, nullptr};
    vterm_screen_set_unrecognised_fallbacks(screen_, &unknown, this);
  }

  static LibvtermTerminal& Self(void* user) { return *static_cast<LibvtermTerminal*>(user); }

  VTermPos Cursor() const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &cursor);
    return cursor;
  }

  Pen CurrentPen() const {
    VTermState* state = vterm_obtain_state(terminal_.get());
    VTermValue value{};
    Pen pen;
    vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
    pen.foreground = value.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
    pen.background = value.color;
    vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
    pen.blink = value.boolean != 0;
    pen.known = penKnown_;
    return pen;
  }

  void Colour(const VTermColor& colour, std::optional<Rgb>& rgb, std::optional<int>& index) const {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return;
    if (VTERM_COLOR_IS_INDEXED(&colour)) {
      index = colour.indexed.idx;
      if (colour.indexed.idx >= 16) {
        rgb = Xterm256(colour.indexed.idx);
        return;
      }
      // A system colour (already a problem): as libvterm's palette has it.
      VTermColor converted = colour;
      vterm_state_convert_color_to_rgb(vterm_obtain_state(terminal_.get()), &converted);
      rgb = Rgb{converted.rgb.red, converted.rgb.green, converted.rgb.blue};
      return;
    }
    rgb = Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
  }

  // Bytes for the terminal itself.
  void Send(const std::string& bytes) {
    vterm_input_write(terminal_.get(), bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  // A replay must end outside any sequence: a lone '#' must then arrive as
  // text. One that does not finishes whatever was left open, so the parser
  // is made anew.
  void EndOfReplay() {
    if (apc_) {
      problems.push_back("unfinished string (APC)");
      apc_.reset();
    }
    probing_ = true;
    probeSeen_ = false;
    vterm_input_write(parser_.get(), "#", 1);
    probing_ = false;
    if (probeSeen_) return;
    problems.push_back("unfinished sequence");
    parser_.reset(vterm_new(rows_, columns_));
    vterm_set_utf8(parser_.get(), 1);
    Attach();
  }

  // UTF-8 with nothing a terminal would take as a control.
  void CheckText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const auto lead = static_cast<unsigned char>(text[i]);
      const int extra = lead < 0x80 ? 0 : lead >= 0xF8 ? -1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
      bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
      char32_t c = extra <= 0 ? lead : lead & (0x3F >> extra);
      for (int k = 1; valid && k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        valid = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
      }
      if (!valid) {
        problems.push_back("bad UTF-8");
        ++i;
        continue;
      }
      if (c == 0x7F) problems.push_back("control byte 127");
      if (c >= 0x80 && c <= 0x9F) problems.push_back("C1 control");
      i += 1 + static_cast<std::size_t>(extra);
    }
  }

  // --- the parser's callbacks ---------------------------------------------------

  static int OnText(const char* bytes, std::size_t length, void* user) {
    LibvtermTerminal& self = Self(user);
    std::size_t run = 0;  // up to the next C0 control, which the parser hands on by itself
    while (run < length && static_cast<unsigned char>(bytes[run]) >= 0x20) ++run;
    const std::string_view text(bytes, run);
    if (self.probing_) {
      self.probeSeen_ = true;
    } else if (self.apc_) {
      *self.apc_ += text;
    } else {
      self.CheckText(text);
      self.forwardingText_ = true;
      self.Send(std::string(text));
      self.forwardingText_ = false;
    }
    return static_cast<int>(run);
  }

  static int OnControl(unsigned char control, void* user) {
    LibvtermTerminal& self = Self(user);
    constexpr unsigned char kApc = 0x9F, kSt = 0x9C;
    if (control == kApc && !self.apc_) {
      self.apc_ = std::string();
    } else if (control == kSt && self.apc_) {
      const VTermPos at = self.Cursor();
      self.pictures.push_back({'_', at.col, at.row, std::move(*self.apc_)});
      self.apc_.reset();
    } else {
      self.problems.push_back("control byte " + std::to_string(control));
    }
    return 1;
  }

  static int OnEscape(const char* bytes, std::size_t length, void* user) {
    Self(user).problems.push_back("ESC " + std::string(bytes, length));
    return 1;
  }

  static int OnOsc(const char*, std::size_t, void* user) {
    Self(user).problems.push_back("a string sequence (OSC)");
    return 1;
  }

  static int OnDcs(const char* command, std::size_t length, void* user) {
    LibvtermTerminal& self = Self(user);
    const VTermPos at = self.Cursor();
    self.pictures.push_back({'P', at.col, at.row, std::string(command, length)});
    return 1;
  }

  static int OnCsi(const char* leader, const long args[], int count, const char* intermediate, char command, void* user) {
    LibvtermTerminal& self = Self(user);
    const std::string lead = leader != nullptr ? leader : "";
    const std::string between = intermediate != nullptr ? intermediate : "";
    std::vector<long> p;
    bool subParameters = false;
    for (int k = 0; k < count; ++k) {
      p.push_back(CSI_ARG_IS_MISSING(args[k]) ? 0 : CSI_ARG(args[k]));
      subParameters = subParameters || CSI_ARG_HAS_MORE(args[k]);
    }
    const std::string sequence = "\x1b[" + lead + Joined(p, 0, p.size()) + between + command;
    if (subParameters) {
      self.problems.push_back(std::string("sub-parameters in CSI ") + command);
    } else if (lead == "?" && between.empty() && p == std::vector<long>{25} && (command == 'h' || command == 'l')) {
      self.Send(sequence);
    } else if (!lead.empty()) {
      self.problems.push_back(std::string("private mode ") + command);
    } else if (between == " " && command == 'q') {
      self.Send(sequence);
    } else if (!between.empty()) {
      self.problems.push_back(std::string("intermediate sequence ") + command);
    } else if (command == 'H') {
      self.pendingWrap_ = false;
      self.Send(sequence);
    } else if (command >= 'A' && command <= 'G') {
      if (self.moves_ == CursorMoves::CupOnly) {
        self.problems.push_back(std::string("CSI ") + command);
      } else {
        if (self.pendingWrap_) self.problems.push_back(std::string("relative move ") + command + " with a wrap pending");
        self.pendingWrap_ = false;
        self.Send(sequence);
      }
    } else if (command == 'J' && !p.empty() && p[0] == 2) {
      ++self.clears;
      self.Send(sequence);
    } else if (command == 'm') {
      self.Sgr(p.empty() ? std::vector<long>{0} : p);
    } else {
      self.problems.push_back(std::string("unknown CSI ") + command);
    }
    return 1;
  }

  static std::string Joined(const std::vector<long>& p, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t k = from; k < to; ++k) text += (k > from ? ";" : "") + std::to_string(p[k]);
    return text;
  }

  // Each parameter (an extended colour with its values) on its own.
  void Sgr(const std::vector<long>& p) {
    ++sgrSequences;
    for (std::size_t k = 0; k < p.size();) {
      std::size_t length = 1;
      if (p[k] == 38 || p[k] == 48) {
        if (k + 4 < p.size() && p[k + 1] == 2) {
          length = 5;
          sawTrueColour = true;
        } else if (k + 2 < p.size() && p[k + 1] == 5) {
          length = 3;
          sawIndexed = true;
          if (p[k + 2] < 16 || p[k + 2] > 255) problems.push_back("colour index " + std::to_string(p[k + 2]) + ": none of the cube and ramp");
        } else {
          problems.push_back("malformed extended colour");
          return;
        }
      } else if (p[k] != 0 && p[k] != 5 && p[k] != 25) {
        problems.push_back("SGR " + std::to_string(p[k]));
        ++k;
        continue;
      }
      const Pen before = CurrentPen();
      if (p[k] == 0) penKnown_ = true;
      Send("\x1b[" + Joined(p, k, k + length) + "m");
      if (CurrentPen() == before) ++redundantSgrParameters;
      k += length;
    }
  }

  // --- the screen's callbacks -----------------------------------------------------

  // One cell at a time (VTERM_DAMAGE_CELL): while text is passed on, each is
  // a glyph written.
  static int OnDamage(VTermRect rect, void* user) {
    LibvtermTerminal& self = Self(user);
    if (!self.forwardingText_ || rect.end_row - rect.start_row != 1 || rect.end_col - rect.start_col > 2) return 1;
    if (self.pendingWrap_) self.problems.push_back("text relied on an automatic wrap");
    self.pendingWrap_ = rect.end_col == self.columns_;
    self.written.push_back(rect.start_row * self.columns_ + rect.start_col);
    self.glyphsWritten.insert(self.At(rect.start_col, rect.start_row).glyph);
    ++self.cellsWritten;
    const Pen pen = self.CurrentPen();
    if (!self.lastWrittenPen_ || !(*self.lastWrittenPen_ == pen)) ++self.styleChanges;
    self.lastWrittenPen_ = pen;
    return 1;
  }

  static int OnMoveRect(VTermRect, VTermRect, void* user) {
    Self(user).problems.push_back("the screen scrolled");
    return 1;
  }

  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    LibvtermTerminal& self = Self(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self.cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) self.cursorBlink_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) self.cursorShape_ = value->number;
    return 1;
  }

  static int OnUnknownControl(unsigned char control, void* user) {
    Self(user).problems.push_back("libvterm does not know control " + std::to_string(control));
    return 1;
  }
  static int OnUnknownEscape(const char* bytes, std::size_t length, void* user) {
    Self(user).problems.push_back("libvterm does not know ESC " + std::string(bytes, length));
    return 1;
  }
  static int OnUnknownCsi(const char*, const long[], int, const char*, char command, void* user) {
    Self(user).problems.push_back(std::string("libvterm does not know CSI ") + command);
    return 1;
  }
  static int OnUnknownString(const char*, std::size_t, void* user) {
    Self(user).problems.push_back("libvterm does not know a string sequence");
    return 1;
  }

  int columns_ = 0;
  int rows_ = 0;
  CursorMoves moves_ = CursorMoves::Any;
  std::unique_ptr<VTerm, FreeVterm> parser_;    // the parser alone
  std::unique_ptr<VTerm, FreeVterm> terminal_;  // the terminal with its screen
  VTermScreen* screen_ = nullptr;
  bool forwardingText_ = false;
  bool pendingWrap_ = false;
  bool penKnown_ = false;
  std::optional<Pen> lastWrittenPen_;
  std::optional<std::string> apc_;  // the kitty command being gathered
  bool probing_ = false;
  bool probeSeen_ = false;
  bool cursorVisible_ = true;
  bool cursorBlink_ = true;
  std::optional<int> cursorShape_;
};

}  // namespace vlma1::testing
