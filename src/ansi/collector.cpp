// The escape-sequence collector and the colour command, shared by the
// text-mode interpreter and the graphics miniature: only the target differs.
//
// A sequence starts at ESC and is collected, upper-cased and without its "["
// bytes, until a final letter performs it. Any byte that cannot continue a
// sequence ends it, and the collected bytes (that byte included) are shown as
// text, upper-cased: a broken sequence shows what it was. A new ESC does the
// same with what was collected so far. The byte 2 inside a sequence is the
// piece's end mark. A run starts collecting, so a piece begins with ESC.
//
// Quirks kept on purpose, because the magazine's art was drawn against them:
// parameters wrap at 256 (ESC[300m is ESC[44m); a colour command with three
// or more parameters and no background code resets the background to black;
// bold stays on until a code 0.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "ansi/ansi.h"

namespace vlma1 {

namespace {

constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kEndMark = 2;
constexpr std::string_view kFinalLetters = "ABCDFHJKMSU";
constexpr std::string_view kKeptOpen = "EGLNOPT#+-><.";

// PC colour numbers of the ANSI colours 0 to 7.
constexpr std::array<int, 8> kAnsiForeground = {0, 4, 2, 6, 1, 5, 3, 15};
constexpr std::array<int, 8> kAnsiBackground = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kBlinkMark = 128;

constexpr std::uint8_t UpperCase(std::uint8_t byte) { return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 32) : byte; }

// What a byte does inside a sequence, looked up by the byte as it arrives
// (a lower-case letter as its capital).
enum class InSequence : std::uint8_t { Breaks, Bracket, Final, Digit, Separator, EndMark, KeptOpen };

constexpr std::array<InSequence, 256> kInSequence = [] {
  std::array<InSequence, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    const auto u = static_cast<char>(UpperCase(static_cast<std::uint8_t>(byte)));
    InSequence& entry = table[static_cast<std::size_t>(byte)];
    if (u == '[') {
      entry = InSequence::Bracket;
    } else if (kFinalLetters.find(u) != std::string_view::npos) {
      entry = InSequence::Final;
    } else if (u >= '0' && u <= '9') {
      entry = InSequence::Digit;
    } else if (u == ';' || u == ',') {
      entry = InSequence::Separator;
    } else if (u == static_cast<char>(kEndMark)) {
      entry = InSequence::EndMark;
    } else if (kKeptOpen.find(u) != std::string_view::npos) {
      entry = InSequence::KeptOpen;
    } else {
      entry = InSequence::Breaks;
    }
  }
  return table;
}();

bool IsBackgroundCode(int code) { return code >= 40 && code <= 47; }

}  // namespace

void AnsiCollector::FeedByte(std::uint8_t byte) {
  if (byte == kEsc) {
    if (collecting_) Replay();
    collectedLength_ = 0;
    count_ = 1;
    parameters_[1] = 0;
    collecting_ = true;
  } else if (collecting_) {
    Collect(byte);
  } else {
    target_.PutChar(byte);
  }
}

void AnsiCollector::Feed(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* at = bytes.data();
  const std::uint8_t* const end = at + bytes.size();
  while (at != end && !finished_) {
    if (collecting_ || *at == kEsc) {
      FeedByte(*at++);
      continue;
    }
    // Text up to the next sequence, as one run.
    const auto* esc = static_cast<const std::uint8_t*>(std::memchr(at, kEsc, static_cast<std::size_t>(end - at)));
    const std::uint8_t* runEnd = esc != nullptr ? esc : end;
    target_.PutText(std::span(at, runEnd));
    at = runEnd;
  }
}

void AnsiCollector::Replay() { target_.PutText(std::span(collected_.data(), collectedLength_)); }

void AnsiCollector::Append(std::uint8_t byte) {
  if (collectedLength_ < collected_.size()) collected_[collectedLength_++] = byte;
}

void AnsiCollector::Collect(std::uint8_t byte) {
  const InSequence kind = kInSequence[byte];
  if (kind == InSequence::Bracket) return;

  const std::uint8_t u = UpperCase(byte);
  if (kind == InSequence::Final) {
    if (u == 'M') {
      SelectColors();
    } else {
      target_.Command(static_cast<char>(u), count_, parameters_);
    }
    collecting_ = false;
    return;
  }

  Append(u);
  switch (kind) {
    case InSequence::Digit:
      if (count_ <= 50) parameters_[static_cast<std::size_t>(count_)] = static_cast<std::uint8_t>(parameters_[static_cast<std::size_t>(count_)] * 10 + (u - '0'));
      break;
    case InSequence::Separator:
      // The list holds 50 parameters; further ones are dropped.
      if (count_ <= 50) ++count_;
      if (count_ <= 50) parameters_[static_cast<std::size_t>(count_)] = 0;
      break;
    case InSequence::EndMark: finished_ = true; break;
    case InSequence::KeptOpen: break;
    default:
      collecting_ = false;
      Replay();
      break;
  }
}

void AnsiCollector::SelectColors() {
  background_ = 0;
  const int last = std::min(count_, 50);
  for (int i = 1; i <= last; ++i) {
    int code = parameters_[static_cast<std::size_t>(i)];
    if (code == 0) {
      foreground_ = 7;
      background_ = 0;
      bold_ = false;
      previousBackground_ = 0;
    } else if (code == 1) {
      bold_ = true;
    } else if (code == 5) {
      // A mark, set once: a second 5 leaves the colour alone.
      if (target_.HonoursBlink()) foreground_ |= kBlinkMark;
    } else if (code == 7) {
      // The colours change places; the blink mark stays with the foreground.
      int mark = foreground_ & kBlinkMark;
      int colour = foreground_ & ~kBlinkMark;
      foreground_ = background_ | mark;
      background_ = colour;
    } else if (code >= 30 && code <= 37) {
      foreground_ = kAnsiForeground[static_cast<std::size_t>(code - 30)];
    } else if (IsBackgroundCode(code)) {
      background_ = kAnsiBackground[static_cast<std::size_t>(code - 40)];
    }
  }

  int colour = foreground_ & ~kBlinkMark;
  if (bold_ && colour < 8) colour += 8;
  if (!bold_ && colour > 8) colour -= 8;

  // One or two parameters without a background code keep the previous background.
  bool noBackgroundCode = !IsBackgroundCode(parameters_[1]) && (count_ == 1 || !IsBackgroundCode(parameters_[2]));
  if (count_ <= 2 && noBackgroundCode) background_ = previousBackground_;

  target_.SetColors(colour | (foreground_ & kBlinkMark), background_);
  previousBackground_ = background_;

  if (colour > 7) colour -= 8;
  foreground_ = colour | (foreground_ & kBlinkMark);
  collecting_ = false;
}

}  // namespace vlma1
