// The note notation the score is written in, read into pattern cells.
//
// A pattern is written per channel as four bars of sixteen rows. A bar is a
// line of tokens separated by blanks; every token but the first kind fills
// one or more rows:
//   @name        the channel's instrument from here on (takes no row)
//   C-2  F#3     a note, ProTracker octaves 1 to 3, with the current instrument
//   k  s  t1 ... a drum of the kit, with its own instrument and note
//   .            an empty row
//   ~            the channel's last effect again, without a note
// Any row token may carry an effect, three hex digits after a colon (`A-2:037`
// is A-2 with the arpeggio 037, `.:A02` a volume slide alone), and a count
// after a star that holds it for that many rows: the note sounds on the first,
// the effect runs on all of them (`E-3:443*4`, `.*8`). The flow effects (Bxx,
// Dxx, Fxx) act once and cannot be held.
//
// ReadChannel throws a CompositionFault naming the pattern, channel and bar
// for an unknown token, a note without an instrument, or a bar that is not
// sixteen rows long.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "instruments.h"
#include "protracker.h"

namespace vlma1::music {

constexpr int kBarsPerPattern = 4;
constexpr int kRowsPerBar = kRowsPerPattern / kBarsPerPattern;

struct KitPiece {
  std::string_view token;
  Instrument instrument;
  std::string_view note;
};

struct InstrumentName {
  std::string_view name;
  Instrument instrument;
};

struct Notation {
  std::span<const KitPiece> kit;
  std::span<const InstrumentName> instruments;
};

using ChannelBars = std::array<std::string_view, kBarsPerPattern>;
using ChannelCells = std::array<Cell, kRowsPerPattern>;

// The period of a note such as "C-1" or "A#3"; 0 for anything else.
std::uint16_t NotePeriod(std::string_view note);

ChannelCells ReadChannel(const ChannelBars& bars, const Notation& notation, const std::string& where);

}  // namespace vlma1::music
