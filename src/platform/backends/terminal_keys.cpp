// Terminal bytes to PC keys. See terminal_keys.h.
//
// The decoder looks at the front of the pending bytes and takes one step at a
// time: a step either consumes some bytes (giving a key or nothing), or
// changes what noise is being skipped, or says the front is unfinished and
// must wait. A step that consumes nothing either stops the Feed or leaves
// skipping, after which the next step consumes or stops, so each Feed ends.
#include "platform/backends/terminal_keys.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

constexpr char kEsc = '\x1b';

// Longest escape sequence that waits whole in the pending bytes; a longer
// one is noise, skipped as it arrives up to its end.
constexpr std::size_t kMaxSequence = 32;

constexpr char kBell = '\x07';

// The second bytes that open a control string: OSC, DCS, SOS, PM, APC.
constexpr std::string_view kControlStringOpeners = "]PX^_";

// An X10 mouse report is ESC [ M and three raw bytes: button, column, row.
constexpr std::size_t kX10ReportBytes = 3;

constexpr PcKey Extended(std::uint8_t scanCode) { return PcKey{KeyKind::Extended, scanCode}; }
constexpr PcKey Character(std::uint8_t code) { return PcKey{KeyKind::Character, code}; }

// CSI number ~ (and rxvt's ^ @ $ finals, which add modifiers): the key by
// number. 23 and 24 (F11, F12) are missing on purpose: the BIOS key read the
// magazine uses never returns them.
struct NumberedKey {
  int number;
  std::uint8_t scanCode;
};
constexpr NumberedKey kNumberedKeys[] = {
    {1, scan::kHome},   {2, scan::kIns},    {3, scan::kDel},    {4, scan::kEnd},    {5, scan::kPgUp},
    {6, scan::kPgDn},   {7, scan::kHome},   {8, scan::kEnd},    {11, scan::kF1},    {12, scan::kF1 + 1},
    {13, scan::kF1 + 2}, {14, scan::kF1 + 3}, {15, scan::kF1 + 4}, {17, scan::kF1 + 5}, {18, scan::kF1 + 6},
    {19, scan::kF1 + 7}, {20, scan::kF1 + 8}, {21, scan::kF1 + 9},
};

// The final letter of CSI and SS3 sequences that name a key whatever their
// parameters (xterm puts modifiers there: CSI 1;5A is Ctrl-Up).
struct LetterKey {
  char final;
  PcKey key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', Extended(scan::kUp)},     {'B', Extended(scan::kDown)},  {'C', Extended(scan::kRight)},
    {'D', Extended(scan::kLeft)},   {'a', Extended(scan::kUp)},    {'b', Extended(scan::kDown)},
    {'c', Extended(scan::kRight)},  {'d', Extended(scan::kLeft)},  {'H', Extended(scan::kHome)},
    {'F', Extended(scan::kEnd)},    {'P', Extended(scan::kF1)},    {'Q', Extended(scan::kF1 + 1)},
    {'R', Extended(scan::kF1 + 2)}, {'S', Extended(scan::kF1 + 3)}, {'Z', Extended(scan::kShiftTab)},
};

// SS3 M is Enter on the keypad in application mode.
constexpr LetterKey kSs3OnlyKeys[] = {{'M', Character(13)}};

// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr std::string_view kLinuxFunctionFinals = "ABCDE";

// Alt with a letter or digit: the PC's extended codes. Terminals send ESC
// before the character.
constexpr std::string_view kAltLetters = "qwertyuiopasdfghjklzxcvbnm";
constexpr std::array<std::uint8_t, 26> kAltLetterScans = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                                          33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
constexpr std::uint8_t kAltDigitOneScan = 120;  // Alt-1 to Alt-9 are 120 to 128, Alt-0 129

bool IsParameter(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// One step of decoding: the bytes it consumes, the key they give, and the
// noise being skipped after it. Consuming nothing and staying as before
// means the front is unfinished.
struct Step {
  std::size_t length = 0;
  std::optional<PcKey> key;
  EscapeNoise then = EscapeNoise::None;
};

constexpr Step kUnfinished{};
Step Consumed(std::size_t length) { return Step{length, std::nullopt}; }
Step Gives(std::size_t length, PcKey key) { return Step{length, key}; }
Step Skipping(std::size_t length, EscapeNoise noise) { return Step{length, std::nullopt, noise}; }

std::optional<PcKey> LetterKeyFor(char final, bool ss3) {
  for (const LetterKey& k : kLetterKeys) {
    if (k.final == final) return k.key;
  }
  if (ss3) {
    for (const LetterKey& k : kSs3OnlyKeys) {
      if (k.final == final) return k.key;
    }
  }
  return std::nullopt;
}

// The first number of a parameter string such as "5" or "1;5"; none for a
// private report ("?1;2") or an empty string.
std::optional<int> FirstNumber(std::string_view parameters) {
  int number = 0;
  std::size_t i = 0;
  for (; i < parameters.size() && i < 4 && parameters[i] >= '0' && parameters[i] <= '9'; ++i) number = number * 10 + (parameters[i] - '0');
  if (i == 0) return std::nullopt;
  return number;
}

// CSI (ESC [) and SS3 (ESC O) sequences. `introducer` is the length of the
// introducer, 2. Parameters, then intermediates, then one final byte; a byte
// that fits none of them breaks the sequence off before it.
Step DecodeSequence(std::string_view in, bool ss3) {
  const std::size_t start = 2;
  std::size_t i = start;
  while (i < in.size() && IsParameter(static_cast<unsigned char>(in[i]))) ++i;
  const std::string_view parameters = in.substr(start, i - start);
  const std::size_t afterParameters = i;

  // rxvt ends modified keys with '$', which is otherwise an intermediate
  // (and is one in a sequence too long to be a key).
  if (!ss3 && i < in.size() && i < kMaxSequence && in[i] == '$' && FirstNumber(parameters)) {
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number == *FirstNumber(parameters)) return Gives(i + 1, Extended(k.scanCode));
    }
    return Consumed(i + 1);
  }
  while (i < in.size() && IsIntermediate(static_cast<unsigned char>(in[i]))) ++i;

  if (i >= in.size()) {
    if (i < kMaxSequence) return kUnfinished;
    return Skipping(i, i == afterParameters ? EscapeNoise::ControlSequence : EscapeNoise::ControlSequenceIntermediates);
  }
  const auto final = static_cast<unsigned char>(in[i]);
  if (!IsFinal(final)) return Consumed(i);  // broken off: the byte is read again as input
  const std::size_t length = i + 1;
  if (i != afterParameters || length > kMaxSequence) return Consumed(length);  // intermediates or noise: nothing of ours

  if (final == '~' || final == '^' || final == '@') {
    const std::optional<int> number = FirstNumber(parameters);
    if (ss3 || !number) return Consumed(length);
    for (const NumberedKey& k : kNumberedKeys) {
      if (k.number == *number) return Gives(length, Extended(k.scanCode));
    }
    return Consumed(length);
  }
  if (!ss3 && final == 'M' && parameters.empty()) {
    // An X10 mouse report: its three bytes are coordinates, not typing.
    return in.size() < length + kX10ReportBytes ? kUnfinished : Consumed(length + kX10ReportBytes);
  }
  if (!parameters.empty() && !FirstNumber(parameters)) return Consumed(length);  // a private report
  if (std::optional<PcKey> key = LetterKeyFor(static_cast<char>(final), ss3)) return Gives(length, *key);
  return Consumed(length);
}

// The rest of a control string from `from`: it ends at BEL or at ESC \; an
// ESC before anything else ends it too and is read again. A string waits
// whole up to kMaxSequence bytes; once it is being skipped, what has arrived
// is consumed at once, up to a last ESC that waits for its next byte.
Step ControlString(std::string_view in, std::size_t from, bool skipping) {
  for (std::size_t i = from; i < in.size(); ++i) {
    if (in[i] == kBell) return Consumed(i + 1);
    if (in[i] != kEsc) continue;
    if (i + 1 < in.size()) return Consumed(in[i + 1] == '\\' ? i + 2 : i);
    return skipping || i >= kMaxSequence ? Skipping(i, EscapeNoise::ControlString) : kUnfinished;
  }
  return skipping || in.size() >= kMaxSequence ? Skipping(in.size(), EscapeNoise::ControlString) : kUnfinished;
}

// The rest of a CSI or SS3 sequence too long to wait for whole, read as
// DecodeSequence reads one: parameters (unless an intermediate came
// already), intermediates, then the final byte; a byte that fits none of
// them breaks the sequence off and is read again as input.
Step SkipControlSequence(std::string_view in, EscapeNoise noise) {
  std::size_t i = 0;
  if (noise == EscapeNoise::ControlSequence) {
    while (i < in.size() && IsParameter(static_cast<unsigned char>(in[i]))) ++i;
  }
  const std::size_t afterParameters = i;
  while (i < in.size() && IsIntermediate(static_cast<unsigned char>(in[i]))) ++i;
  if (i >= in.size()) return Skipping(i, i == afterParameters ? noise : EscapeNoise::ControlSequenceIntermediates);
  return Consumed(IsFinal(static_cast<unsigned char>(in[i])) ? i + 1 : i);
}

Step SkipNoise(std::string_view in, EscapeNoise noise) {
  return noise == EscapeNoise::ControlString ? ControlString(in, 0, true) : SkipControlSequence(in, noise);
}

Step DecodeEscape(std::string_view in) {
  if (in.size() < 2) return kUnfinished;
  const char second = in[1];

  // The Linux console's F1-F5: ESC [ [ letter.
  if (second == '[' && in.size() >= 3 && in[2] == '[') {
    if (in.size() < 4) return kUnfinished;
    const std::size_t at = kLinuxFunctionFinals.find(in[3]);
    if (at != std::string_view::npos) return Gives(4, Extended(static_cast<std::uint8_t>(scan::kF1 + at)));
    return IsFinal(static_cast<unsigned char>(in[3])) ? Consumed(4) : Consumed(3);
  }
  if (second == '[') return DecodeSequence(in, false);
  if (second == 'O') return DecodeSequence(in, true);
  if (kControlStringOpeners.find(second) != std::string_view::npos) return ControlString(in, 2, false);

  if (const std::size_t at = kAltLetters.find(second); at != std::string_view::npos) return Gives(2, Extended(kAltLetterScans[at]));
  if (second >= '1' && second <= '9') return Gives(2, Extended(static_cast<std::uint8_t>(kAltDigitOneScan + (second - '1'))));
  if (second == '0') return Gives(2, Extended(kAltDigitOneScan + 9));

  // ESC before anything else is the Esc key itself; what follows is read anew.
  return Gives(1, Character(27));
}

// One UTF-8 character. Bytes that cannot start or continue one are dropped
// one at a time; overlong forms are refused.
Step DecodeUtf8Character(std::string_view in) {
  const auto lead = static_cast<unsigned char>(in[0]);
  std::size_t extra = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, minimum = 0x10000;
  } else {
    return Consumed(1);
  }

  char32_t c = lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    if (i >= in.size()) return kUnfinished;
    const auto next = static_cast<unsigned char>(in[i]);
    if ((next & 0xC0) != 0x80) return Consumed(1);
    c = (c << 6) | (next & 0x3F);
  }
  if (c < minimum) return Consumed(extra + 1);
  if (std::optional<std::uint8_t> byte = UnicodeToCp437(c)) return Gives(extra + 1, Character(*byte));
  return Consumed(extra + 1);
}

Step DecodeOne(std::string_view in) {
  const auto byte = static_cast<unsigned char>(in[0]);
  switch (byte) {
    case 0x1B:
      return DecodeEscape(in);
    case 0x00:
      return Gives(1, Extended(scan::kCtrlAt));
    case '\r':
    case '\n':
      return Gives(1, Character(13));
    case 0x7F:
      return Gives(1, Character(8));
    default:
      break;
  }
  if (byte < 0x80) return Gives(1, Character(byte));
  return DecodeUtf8Character(in);
}

}  // namespace

void TerminalKeyDecoder::Feed(std::string_view bytes, std::vector<PcKey>& keys) {
  pending_.append(bytes);
  std::size_t pos = 0;
  while (pos < pending_.size()) {
    const std::string_view rest = std::string_view(pending_).substr(pos);
    const Step step = noise_ == EscapeNoise::None ? DecodeOne(rest) : SkipNoise(rest, noise_);
    if (step.length == 0 && step.then == noise_) break;
    if (step.key) keys.push_back(*step.key);
    pos += step.length;
    noise_ = step.then;
  }
  pending_.erase(0, pos);
}

void TerminalKeyDecoder::Settle(std::uint64_t quietMs, std::vector<PcKey>& keys) {
  if (!Pending() || quietMs < kEscapePauseMs) return;
  // Only the front can be unfinished: everything before it was decoded. A
  // sequence never pauses in the middle, so skipping ends with the pause.
  if (noise_ == EscapeNoise::None && pending_ == std::string(1, kEsc)) keys.push_back(Character(27));
  pending_.clear();
  noise_ = EscapeNoise::None;
}

}  // namespace vlma1
