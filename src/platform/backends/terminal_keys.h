// The keyboard of a terminal, turned into the PC's keys.
//
// A terminal sends what was typed as bytes: UTF-8 text, control bytes, and
// escape sequences for the keys that have no character (arrows, F-keys...),
// each family of terminals with its own dialect. TerminalKeyDecoder reads
// that stream and hands back the keys the PC keyboard would have given:
//
//   - a printable character becomes its CP437 byte; one without a CP437 form
//     is dropped;
//   - Enter is 13 (CR or LF), Backspace 8 (DEL or BS), Tab 9, Esc 27, a Ctrl
//     letter its control byte, Ctrl-@ the extended key 3 as on the PC;
//   - arrows, Home, End, PgUp, PgDn, Ins, Del, F1-F10, Shift-Tab and the Alt
//     letters and digits become extended keys (0 then the scan code), in the
//     encodings of xterm, VTE, tmux, screen, rxvt and the Linux console, with
//     modifier parameters (";5" and the like) tolerated and ignored;
//   - any other escape sequence is dropped whole, and a sequence broken off
//     by a byte that cannot belong to it gives that byte back as input, so
//     the key after a stray sequence is never lost. That covers mouse reports
//     (SGR ESC[<b;x;yM, urxvt ESC[b;x;yM, and X10 ESC[M with its three raw
//     bytes), control strings (OSC ESC], DCS ESCP, SOS ESCX, PM ESC^, APC
//     ESC_, up to BEL or ESC\) and sequences longer than any key's, which are
//     skipped to their end even when it comes in a later Feed.
//
// ESC both is a key and starts sequences. A lone ESC waits: it becomes Esc
// only once kEscapePauseMs have passed with no byte after it. The decoder
// reads no clock; the caller says how long the input has been quiet, so tests
// need no sleeping. Bytes may arrive split anywhere: what is unfinished waits
// for the next Feed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlma1 {

enum class KeyKind : std::uint8_t {
  Character,  // one byte in the keyboard queue
  Extended,   // 0 then the scan code
};

struct PcKey {
  KeyKind kind = KeyKind::Character;
  std::uint8_t code = 0;
  bool operator==(const PcKey&) const = default;
};

// Scan codes of the extended keys the decoder produces.
namespace scan {
inline constexpr std::uint8_t kCtrlAt = 3;
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
}  // namespace scan

// What the decoder is skipping when a long sequence goes on past a Feed.
enum class EscapeNoise : std::uint8_t {
  None,
  ControlSequence,  // the rest of a CSI or SS3 sequence, up to its final byte
  ControlSequenceIntermediates,  // the same once an intermediate byte came: no parameter byte follows
  ControlString,    // the rest of a control string, up to BEL or ESC \ .
};

class TerminalKeyDecoder {
 public:
  // How long a lone ESC waits for the rest of a sequence before it is Esc.
  static constexpr std::uint32_t kEscapePauseMs = 50;

  // Decodes `bytes` after what is still pending and appends every finished
  // key to `keys`.
  void Feed(std::string_view bytes, std::vector<PcKey>& keys);

  // The input has been quiet for `quietMs`. Once that reaches the pause, what
  // is pending is settled: a lone ESC becomes Esc, an unfinished sequence or
  // character is dropped.
  void Settle(std::uint64_t quietMs, std::vector<PcKey>& keys);

  // Whether unfinished input waits for more bytes or for the pause.
  bool Pending() const { return !pending_.empty() || noise_ != EscapeNoise::None; }

 private:
  std::string pending_;
  EscapeNoise noise_ = EscapeNoise::None;
};

}  // namespace vlma1
