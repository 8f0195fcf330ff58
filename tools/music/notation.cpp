// Reads the score's note notation into cells. See notation.h for the notation.
#include "notation.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace vlma1::music {

namespace {

// Ordered so that a name's position plus twelve for each octave above 1 is its index in kPeriods:
// "A#3" is 2 * 12 + 10 = 34, period 120.
constexpr std::string_view kNoteNames[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

// The command is the first hex digit and param the last two: "443" gives command 4 and param 0x43.
struct Effect {
  std::uint8_t command = 0;
  std::uint8_t param = 0;
};

// What one row token says, before it is spread over its rows.
struct Token {
  Cell first;                    // the cell of the first row, note and all
  std::optional<Effect> effect;  // run on every row of the token
  // Stays 1 unless the word carries a "*count".
  int rows = 1;
};

// The state a channel carries from token to token and bar to bar.
struct Voice {
  // Empty until the first @name word, so any note before one fails; kept across bars.
  std::optional<Instrument> instrument;
  // Set by every token that carries or repeats an effect, so "~" repeats the latest one, even from
  // an earlier bar.
  std::optional<Effect> lastEffect;
};

// Splits on spaces only; runs of spaces yield no empty words, so every word has at least one
// character for ReadChannel's word.front().
std::vector<std::string_view> SplitBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    // find gives npos for the last word; the min turns that into the end of the text.
    std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    at = end;
  }
  return words;
}

// Exactly three digits, so value is at most 0xFFF and fits in a command nibble and a parameter
// byte.
std::optional<Effect> ParseEffect(std::string_view text) {
  unsigned value = 0;
  if (text.size() != 3) return std::nullopt;
  auto [end, error] = std::from_chars(text.data(), text.data() + 3, value, 16);
  if (error != std::errc() || end != text.data() + 3) return std::nullopt;
  return Effect{static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)};
}

// 1 to 64 here; ReadChannel later checks that the rows also fit inside the bar.
std::optional<int> ParseCount(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kRowsPerPattern) return std::nullopt;
  return value;
}

// The message names only the word; ReadChannel prefixes the pattern, channel and bar.
[[noreturn]] void Fail(std::string_view word, const std::string& what) {
  throw CompositionFault("'" + std::string(word) + "': " + what);
}

// Splits "head:effect*count" and fills in the token's cell from the head.
Token ReadToken(std::string_view word, Voice& voice, const Notation& notation) {
  // The star is split off before the colon, so "E-3:443*4" reads as count 4, effect 443, head
  // "E-3".
  Token token;

  std::string_view head = word;
  if (std::size_t star = head.find('*'); star != std::string_view::npos) {
    auto count = ParseCount(head.substr(star + 1));
    if (!count) Fail(word, "the count must be 1 to 64");
    token.rows = *count;
    head = head.substr(0, star);
  }
  if (std::size_t colon = head.find(':'); colon != std::string_view::npos) {
    token.effect = ParseEffect(head.substr(colon + 1));
    if (!token.effect) Fail(word, "an effect is three hex digits");
    head = head.substr(0, colon);
  }

  if (head == "~") {
    // "~" may not carry its own effect and needs an earlier one on this channel.
    if (token.effect || !voice.lastEffect) Fail(word, "nothing to repeat");
    token.effect = voice.lastEffect;
  } else if (std::uint16_t period = NotePeriod(head); period != 0) {
    if (!voice.instrument) Fail(word, "a note before any @instrument");
    token.first.period = period;
    token.first.instrument = *voice.instrument;
  } else if (auto piece = std::find_if(notation.kit.begin(), notation.kit.end(), [&](const KitPiece& p) { return p.token == head; });
             piece != notation.kit.end()) {
    token.first.period = NotePeriod(piece->note);
    token.first.instrument = piece->instrument;
  } else if (head != ".") {
    Fail(word, "not a note, drum, '.' or '~'");
  }

  if (token.effect) {
    std::uint8_t command = token.effect->command;
    // Checked only for held tokens; a single-row Bxx, Dxx or Fxx is allowed.
    if (token.rows > 1 && (command == 0xB || command == 0xD || command == 0xF)) Fail(word, "a flow effect acts once");
    voice.lastEffect = token.effect;
  }
  return token;
}

}  // namespace

std::uint16_t NotePeriod(std::string_view note) {
  if (note.size() != 3 || note[2] < '1' || note[2] > '3') return 0;
  auto name = std::find(std::begin(kNoteNames), std::end(kNoteNames), note.substr(0, 2));
  if (name == std::end(kNoteNames)) return 0;
  std::size_t index = static_cast<std::size_t>(note[2] - '1') * 12 + static_cast<std::size_t>(name - std::begin(kNoteNames));
  return kPeriods[index];
}

// row runs on from bar to bar, and each bar must end exactly at its barEnd, so bar 2 fills rows 16
// to 31.
ChannelCells ReadChannel(const ChannelBars& bars, const Notation& notation, const std::string& where) {
  ChannelCells cells{};
  Voice voice;
  std::size_t row = 0;
  for (std::size_t bar = 0; bar < bars.size(); ++bar) {
    std::string place = where + ", bar " + std::to_string(bar + 1);
    std::size_t barEnd = row + kRowsPerBar;
    for (std::string_view word : SplitBlanks(bars[bar])) {
      if (word.front() == '@') {
        auto named = std::find_if(notation.instruments.begin(), notation.instruments.end(),
                                  [&](const InstrumentName& n) { return n.name == word.substr(1); });
        if (named == notation.instruments.end()) throw CompositionFault(place + ": no instrument " + std::string(word));
        voice.instrument = named->instrument;
        continue;
      }
      Token token;
      try {
        token = ReadToken(word, voice, notation);
      } catch (const CompositionFault& fault) {
        throw CompositionFault(place + ": " + fault.what());
      }
      // Checked before writing, so a token never spills into the next bar's rows.
      if (row + static_cast<std::size_t>(token.rows) > barEnd) throw CompositionFault(place + ": more than 16 rows");
      // Only the first row gets the note; the later rows keep the zeroed period and instrument of
      // cells{}, so the note sounds once while the effect runs on every row.
      cells[row] = token.first;
      for (int r = 0; r < token.rows; ++r, ++row) {
        if (token.effect) {
          cells[row].effect = token.effect->command;
          cells[row].param = token.effect->param;
        }
      }
    }
    // row + 16 - barEnd is the number of rows the bar filled: a bar four rows short reports 12.
    if (row != barEnd) throw CompositionFault(place + ": " + std::to_string(row + kRowsPerBar - barEnd) + " rows instead of 16");
  }
  return cells;
}

}  // namespace vlma1::music
