// Whole sessions of the reader as a terminal is shown them, for the terminal
// replay test and the terminal bytes benchmark:
//
//   - RecordSession runs the real program in this process, headless, in a
//     fresh folder holding the sample issue, with a key script, and keeps
//     every frame the terminal backend would present: each key wait and each
//     delay of a fade step (10 ms or more) at once, shorter delays and key
//     looks at most once per 15 ms of the virtual clock, as the backend paces
//     them on its real one; and the screen a scripted key is typed on, which
//     a user would have looked at first. Frames in a graphics mode are not text frames and
//     are left out; the sessions here stay in text mode.
//   - IntendedLooks says what the eye sees of each cell, from video memory, the
//     DAC and the VGA face's own bitmaps: a glyph without foreground pixels
//     shows only its background, a glyph that fills its cell only its
//     foreground (and its background too while it blinks).
//   - MinimumBytes is the yardstick for a painter: per frame the cells whose
//     look changed, in runs along a row, each run with the shortest cursor
//     move it needs (escape sequences only, as the painter keeps to) and,
//     cell by cell, the SGR that changes only the colours and blink that
//     differ from the cell written before, then the cursor shown, hidden or
//     moved as the PC's cursor asks.
//   - VtermReplay feeds bytes into libvterm and lists every cell of the
//     80x25 area (centred in a larger terminal; on 24 rows, the 24 shown and
//     the arrow at the row left out) that does not look as intended, every
//     margin cell that is not blank and black, a cursor that is not where and
//     as the PC shows it, and every sequence libvterm did not know.
#pragma once

#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/headless.h"
#include "platform/backends/terminal_painter.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/text_renderer.h"
#include "program_state.h"
#include "shell/shell.h"

namespace vlma1::testing {

// ---------------------------------------------------------------------------
// The sessions.

struct TerminalSession {
  const char* name;
  const char* keys;
};

// The sound-device menu left with Esc (the closing piece, then the DOS
// screen back); the four interface previews opened and closed from the
// interface menu; an ANSI piece of the Art menu paged and scrolled up and
// down in its viewer. Each goes through the start-up and exit fades.
inline const std::vector<TerminalSession>& TerminalSessions() {
  static const std::vector<TerminalSession> sessions = {
      {"sound-menu", "esc enter"},
      {"interface-previews", "up up enter enter 'x' esc down 'x' esc down 'x' esc down 'x' esc esc enter"},
      {"ansi-scroll",
       "up up enter enter enter right right right right enter down enter pgup pgup up up up up up up pgup down down down down "
       "down down pgdn pgdn down down esc esc right enter enter"},
  };
  return sessions;
}

// The backend of a recorded session: the headless backend's virtual time and
// keys, with the terminal backend's pacing of frames on top.
class FrameRecorder final : public Backend {
 public:
  explicit FrameRecorder(std::vector<ScriptItem> script) : keys_(std::move(script)) {}

  std::uint64_t NowMs() override { return keys_.NowMs(); }
  // A scripted key is typed the moment the program looks; a user would have
  // seen the screen first, so it is shown then, whatever the pacing says.
  void LookForKey() override {
    Offer(kFrameGapMs);
    const bool keyWaited = !Keyboard.bytes.empty();
    keys_.LookForKey();
    if (!keyWaited && !Keyboard.bytes.empty()) Offer(0);
  }
  void WaitForKey() override {
    Offer(0);
    keys_.WaitForKey();
  }
  void KeyTaken() override { keys_.KeyTaken(); }
  void Delay(std::uint32_t ms) override {
    Offer(ms >= kFrameStepMs ? 0 : kFrameGapMs, ms);
    keys_.Delay(ms);
  }
  void Close() override { keys_.Close(); }

  std::vector<VideoState> TakeFrames() { return std::move(frames_); }

 private:
  static constexpr std::uint32_t kFrameStepMs = 10;
  static constexpr std::uint64_t kFrameGapMs = 15;

  // A frame is due `gap` ms after the last one; it is shown when it falls
  // due before the wait of `waitMs` ends, with video memory as it is now.
  void Offer(std::uint64_t gap, std::uint64_t waitMs = 0) {
    const std::uint64_t now = keys_.NowMs();
    if (!frames_.empty() && now + waitMs < lastFrameMs_ + gap) return;
    lastFrameMs_ = std::max(now, lastFrameMs_ + gap);
    if (Graphics.active) return;
    if (!frames_.empty() && SameFrame(frames_.back(), Video)) return;
    frames_.push_back(Video);
  }

  static bool SameFrame(const VideoState& a, const VideoState& b) {
    return a.text == b.text && a.dac == b.dac && a.cursorStart == b.cursorStart && a.cursorEnd == b.cursorEnd &&
           a.cursorColumn == b.cursorColumn && a.cursorRow == b.cursorRow && a.blink == b.blink;
  }

  HeadlessBackend keys_;
  std::vector<VideoState> frames_;
  std::uint64_t lastFrameMs_ = 0;
};

// A folder of its own holding the sample issue (all but the music), the
// current directory while it lives.
class IssueFolder {
 public:
  IssueFolder() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vlma1-session-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    for (const auto& entry : std::filesystem::directory_iterator(VLMA1_ISSUE_DIR)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name != "VLMA1MUS.DAT" && name[0] != '.') std::filesystem::copy_file(entry.path(), folder_ / name);
    }
    std::filesystem::current_path(folder_);
  }
  ~IssueFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  IssueFolder(const IssueFolder&) = delete;
  IssueFolder& operator=(const IssueFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};

struct RecordedSession {
  int exitCode = -1;
  std::vector<VideoState> frames;
};

// Runs the reader from its DOS prompt to its end with `keys`.
inline RecordedSession RecordSession(const TerminalSession& session) {
  IssueFolder folder;
  ResetProgramState();
  auto recorder = std::make_unique<FrameRecorder>(ParseKeyScript(session.keys));
  FrameRecorder& frames = *recorder;
  ActiveBackend = std::move(recorder);
  const std::vector<std::string> args = {"vlma1"};
  ProgramArguments.clear();
  ShowDosPrompt(args);
  RecordedSession recorded;
  recorded.exitCode = RunProgram([&] { RunMagazine(args); });
  recorded.frames = frames.TakeFrames();
  ResetProgramState();
  return recorded;
}

// ---------------------------------------------------------------------------
// What the eye sees of a cell.

enum class Ink : std::uint8_t { None, Some, Full };

// From the VGA face's bitmap of the byte: no pixel set, some, or all of them.
inline Ink InkOf(std::uint8_t character) {
  static const std::array<Ink, 256> inks = [] {
    std::array<Ink, 256> table{};
    constexpr std::uint16_t kFullRow = (1u << kGlyphWidth) - 1;
    for (int c = 0; c < 256; ++c) {
      const auto& rows = VgaGlyph9x16(static_cast<std::uint8_t>(c));
      const bool none = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == 0; });
      const bool full = std::all_of(rows.begin(), rows.end(), [](std::uint16_t row) { return row == kFullRow; });
      table[static_cast<std::size_t>(c)] = none ? Ink::None : full ? Ink::Full : Ink::Some;
    }
    return table;
  }();
  return inks[character];
}

// A cell's look in terminal terms. Colours are coded as the painter codes
// them (0xRRGGBB in 24-bit, the xterm index in 256 colours); what the eye
// cannot see of the cell is left empty.
struct Look {
  char32_t glyph = U' ';
  std::optional<std::uint32_t> foreground;
  std::optional<std::uint32_t> background;
  std::optional<bool> blink;
  bool operator==(const Look&) const = default;
};

inline std::uint32_t ColourCodeOf(const VideoState& video, int colourNumber, ColourDepth depth) {
  const std::size_t entry = kAttributePalette[static_cast<std::size_t>(colourNumber & 0x0F)] * std::size_t{3};
  const std::uint8_t r = DacLevelTo8Bit(video.dac[entry]);
  const std::uint8_t g = DacLevelTo8Bit(video.dac[entry + 1]);
  const std::uint8_t b = DacLevelTo8Bit(video.dac[entry + 2]);
  if (depth == ColourDepth::Xterm256) return NearestXterm256(r, g, b);
  return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

using Looks = std::array<Look, kTextColumns * kTextRows>;

inline Looks IntendedLooks(const VideoState& video, ColourDepth depth) {
  std::array<std::uint32_t, 16> colours{};
  for (int n = 0; n < 16; ++n) colours[static_cast<std::size_t>(n)] = ColourCodeOf(video, n, depth);
  const bool blinkMode = video.blink == BlinkMode::Blink;
  Looks looks;
  for (std::size_t cell = 0; cell < looks.size(); ++cell) {
    const std::uint8_t character = video.text[cell * 2];
    const std::uint8_t attribute = video.text[cell * 2 + 1];
    const bool blinks = blinkMode && (attribute & 0x80) != 0;
    const std::uint32_t foreground = colours[attribute & 0x0F];
    const std::uint32_t background = colours[blinkMode ? (attribute >> 4) & 0x07 : attribute >> 4];
    switch (InkOf(character)) {
      case Ink::None: looks[cell] = Look{U' ', std::nullopt, background, std::nullopt}; break;
      case Ink::Full: looks[cell] = Look{Cp437ToUnicode(character), foreground, blinks ? std::optional(background) : std::nullopt, blinks}; break;
      case Ink::Some: looks[cell] = Look{Cp437ToUnicode(character), foreground, background, blinks}; break;
    }
  }
  return looks;
}

// ---------------------------------------------------------------------------
// The yardstick.

inline std::size_t Digits(int n) { return std::to_string(n).size(); }

// CSI n X, with n left out when it is 1.
inline std::size_t RelativeMoveBytes(int n) { return 3 + (n == 1 ? 0 : Digits(n)); }

struct CursorPlace {
  int column = 0;  // 0-based terminal cell
  int row = 0;
};

// The shortest of CUP (defaults left out), CUU/CUD with CUF/CUB, and
// CNL/CPL/CHA with CUF. After a glyph in the last column the place is not
// known for sure (terminals differ on the pending wrap): only CUP then.
inline std::size_t MoveBytes(const std::optional<CursorPlace>& from, int column, int row) {
  std::size_t best = 3 + (row > 0 ? Digits(row + 1) : 0) + (column > 0 ? 1 + Digits(column + 1) : 0);
  if (!from) return best;
  const int down = row - from->row;
  const int right = column - from->column;
  const std::size_t vertical = down == 0 ? 0 : RelativeMoveBytes(std::abs(down));
  const std::size_t toColumn = column > 0 ? RelativeMoveBytes(column) : 0;
  best = std::min(best, vertical + (right == 0 ? 0 : RelativeMoveBytes(std::abs(right))));
  return std::min(best, (down == 0 ? 3 : vertical) + toColumn);
}

inline std::size_t ColourBytes(std::uint32_t code, ColourDepth depth) {
  if (depth == ColourDepth::Xterm256) return 5 + Digits(static_cast<int>(code));  // "38;5;N"
  return 7 + Digits(static_cast<int>(code >> 16)) + Digits(static_cast<int>((code >> 8) & 0xFF)) + Digits(static_cast<int>(code & 0xFF));
}

inline std::size_t Utf8Bytes(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

inline std::size_t MinimumBytes(const std::vector<VideoState>& frames, ColourDepth depth, TerminalSize size) {
  constexpr int kCells = kTextColumns * kTextRows;
  const int left = (size.columns - kTextColumns) / 2;
  const int top = (size.rows - kTextRows) / 2;
  std::vector<std::optional<Look>> shown(kCells);
  std::optional<std::uint32_t> penForeground, penBackground;
  bool penBlink = false;
  std::optional<CursorPlace> at;
  std::optional<bool> cursorShown;
  std::size_t bytes = 0;

  for (const VideoState& video : frames) {
    const Looks looks = IntendedLooks(video, depth);
    for (int i = 0; i < kCells; ++i) {
      const Look& look = looks[static_cast<std::size_t>(i)];
      if (shown[static_cast<std::size_t>(i)] == look) continue;
      shown[static_cast<std::size_t>(i)] = look;

      // A run starts where the cursor is not.
      const int column = left + i % kTextColumns;
      const int row = top + i / kTextColumns;
      if (!at || at->column != column || at->row != row) bytes += MoveBytes(at, column, row);

      std::size_t parameters = 0, count = 0;
      auto change = [&](std::size_t length) {
        parameters += length;
        ++count;
      };
      if (look.blink && *look.blink != penBlink) change(*look.blink ? 1 : 2);
      if (look.foreground && look.foreground != penForeground) change(ColourBytes(*look.foreground, depth));
      if (look.background && look.background != penBackground) change(ColourBytes(*look.background, depth));
      if (count > 0) bytes += 3 + parameters + (count - 1);
      penBlink = look.blink.value_or(penBlink);
      if (look.foreground) penForeground = look.foreground;
      if (look.background) penBackground = look.background;

      bytes += Utf8Bytes(look.glyph);
      at = column + 1 < size.columns ? std::optional(CursorPlace{column + 1, row}) : std::nullopt;
    }

    const int start = video.cursorStart & 0x1F;
    const bool visible = (video.cursorStart & 0x20) == 0 && start <= (video.cursorEnd & 0x1F) && video.cursorColumn >= 1 &&
                         video.cursorColumn <= kTextColumns && video.cursorRow >= 1 && video.cursorRow <= kTextRows;
    if (visible) {
      const int column = left + video.cursorColumn - 1;
      const int row = top + video.cursorRow - 1;
      if (!at || at->column != column || at->row != row) bytes += MoveBytes(at, column, row);
      at = CursorPlace{column, row};
    }
    if (cursorShown != visible) bytes += 6;  // CSI ? 25 h or l
    cursorShown = visible;
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// libvterm as the terminal.

class VtermReplay {
 public:
  explicit VtermReplay(TerminalSize size) : size_(size), vt_(vterm_new(size.rows, size.columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &VtermReplay::SetTermProp, nullptr, nullptr, nullptr, nullptr,
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    static const VTermParserCallbacks unknown = {
        nullptr, &VtermReplay::UnknownControl, &VtermReplay::UnknownEscape, &VtermReplay::UnknownCsi,
        &VtermReplay::UnknownString, &VtermReplay::UnknownString, nullptr,
    };
    vterm_screen_set_unrecognised_fallbacks(screen_, &unknown, this);
  }
  ~VtermReplay() { vterm_free(vt_); }
  VtermReplay(const VtermReplay&) = delete;
  VtermReplay& operator=(const VtermReplay&) = delete;

  void Feed(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }

  // What differs from `video` as the PC shows it (at most `limit` lines), on
  // a terminal that shows `rows` rows of the screen from row `firstRow`:
  // all 25, or 24 on a terminal of 24 rows, with the arrow that points at the
  // row left out at the end of the row beside it.
  std::vector<std::string> Differences(const VideoState& video, ColourDepth depth, int firstRow = 1, int rows = kTextRows,
                                       std::size_t limit = 8) const {
    std::vector<std::string> found = problems_;
    auto note = [&](std::string text) {
      if (found.size() < limit) found.push_back(std::move(text));
    };
    const int left = (size_.columns - kTextColumns) / 2;
    const int top = (size_.rows - rows) / 2 - (firstRow - 1);
    const std::uint32_t black = depth == ColourDepth::TrueColour ? 0 : 16;
    Looks looks = IntendedLooks(video, depth);
    if (rows < kTextRows) {
      const int arrowRow = firstRow == 1 ? kTextRows - 1 : 2;
      looks[static_cast<std::size_t>(arrowRow * kTextColumns - 1)] =
          Look{firstRow == 1 ? U'\u2193' : U'\u2191', ColourCodeOf(video, 7, depth), ColourCodeOf(video, 0, depth), false};
    }
    for (int row = 0; row < size_.rows; ++row) {
      for (int column = 0; column < size_.columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        const char32_t glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        const std::string where = "cell " + std::to_string(column + 1) + "," + std::to_string(row + 1) + ": ";
        if (cell.attrs.bold || cell.attrs.underline || cell.attrs.italic || cell.attrs.reverse || cell.attrs.strike || cell.attrs.font) {
          note(where + "an attribute the painter never sets");
        }
        const int textColumn = column - left;
        const int textRow = row - top;
        if (textColumn < 0 || textColumn >= kTextColumns || textRow < firstRow - 1 || textRow >= firstRow - 1 + rows) {
          if (glyph != U' ' || Code(cell.bg, depth) != black) note(where + "the margin is not blank and black");
          continue;
        }
        const Look& want = looks[static_cast<std::size_t>(textRow * kTextColumns + textColumn)];
        if (glyph != want.glyph) note(where + "glyph U+" + Hex(glyph) + ", want U+" + Hex(want.glyph));
        if (want.foreground && Code(cell.fg, depth) != want.foreground) {
          note(where + "foreground " + Describe(cell.fg) + ", want " + Hex(*want.foreground));
        }
        if (want.background && Code(cell.bg, depth) != want.background) {
          note(where + "background " + Describe(cell.bg) + ", want " + Hex(*want.background));
        }
        if (want.blink && (cell.attrs.blink != 0) != *want.blink) note(where + "blink " + std::to_string(cell.attrs.blink));
      }
    }

    const int start = video.cursorStart & 0x1F;
    const bool visible = (video.cursorStart & 0x20) == 0 && start <= (video.cursorEnd & 0x1F) && video.cursorColumn >= 1 &&
                         video.cursorColumn <= kTextColumns && video.cursorRow >= 1 && video.cursorRow <= kTextRows;
    const bool shownHere = visible && video.cursorRow >= firstRow && video.cursorRow < firstRow + rows;
    if (cursorVisible_ != shownHere) note(std::string("cursor ") + (cursorVisible_ ? "shown" : "hidden"));
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    if (shownHere && (cursor.col != left + video.cursorColumn - 1 || cursor.row != top + video.cursorRow - 1)) {
      note("cursor at " + std::to_string(cursor.col + 1) + "," + std::to_string(cursor.row + 1));
    }
    return found;
  }

 private:
  // The colour as the painter codes it, or nothing for the terminal's default.
  static std::optional<std::uint32_t> Code(const VTermColor& colour, ColourDepth depth) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return std::nullopt;
    if (depth == ColourDepth::Xterm256) {
      if (!VTERM_COLOR_IS_INDEXED(&colour)) return std::nullopt;
      return colour.indexed.idx;
    }
    if (!VTERM_COLOR_IS_RGB(&colour)) return std::nullopt;
    return (std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  }
  static std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }
  static std::string Describe(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return "default";
    if (VTERM_COLOR_IS_INDEXED(&colour)) return "index " + std::to_string(colour.indexed.idx);
    return Hex((std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue);
  }

  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VtermReplay*>(user)->cursorVisible_ = value->boolean != 0;
    return 1;
  }
  static int UnknownControl(unsigned char control, void* user) {
    static_cast<VtermReplay*>(user)->problems_.push_back("unknown control " + std::to_string(control));
    return 1;
  }
  static int UnknownEscape(const char* bytes, size_t length, void* user) {
    static_cast<VtermReplay*>(user)->problems_.push_back("unknown escape " + std::string(bytes, length));
    return 1;
  }
  static int UnknownCsi(const char*, const long[], int, const char*, char command, void* user) {
    static_cast<VtermReplay*>(user)->problems_.push_back(std::string("unknown CSI ") + command);
    return 1;
  }
  static int UnknownString(const char*, size_t, void* user) {
    static_cast<VtermReplay*>(user)->problems_.push_back("a string sequence");
    return 1;
  }

  TerminalSize size_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  std::vector<std::string> problems_;
};

}  // namespace vlma1::testing
