// The starter kit's music. See starter_score.h.
#include "starter_score.h"

#include <iterator>
#include <string_view>

#include "instruments.h"
#include "notation.h"

namespace vlma1::music {

namespace {

// The drum lines below use the keys given here (k, s, h and x); each key pairs a drum instrument
// with the note it is written at.
constexpr KitPiece kKit[] = {{"k", kKick, "C-3"}, {"s", kSnare, "C-3"}, {"h", kClosedHat, "A-3"}, {"x", kCrash, "C-3"}};
// An "@bass", "@bell", "@major" or "@minor" at the start of a line picks that line's instrument
// through this table.
constexpr InstrumentName kInstrumentNames[] = {{"bass", kBass}, {"bell", kBell}, {"major", kPadMajor}, {"minor", kPadMinor}};

// Holds one entry per channel, in the order drums, bass, chords, tune, matching the rows of each
// pattern below; ReadChannel turns each entry into that channel's cells.
struct PatternScore {
  std::array<ChannelBars, kChannels> channels;
};

// C, A minor, F and G, twice: once with the bell alone over the pads, once
// with the drums in. ProTracker's own speed and tempo (6, 125 BPM) hold.
constexpr PatternScore kPatterns[] = {
    {{{
        {".*16", ".*16", ".*16", ". . . . . . . . . . . . h . h ."},
        {"@bass C-2*16", "@bass A-1*16", "@bass F-1*16", "@bass G-1*16"},
        {"@major C-2*16", "@minor A-1*16", "@major F-1*16", "@major G-1*16"},
        {"@bell E-3*4 G-3*4 C-3*8", "@bell E-3*4 C-3*4 A-2*8", "@bell A-2*4 C-3*4 F-3*8", "@bell D-3*4 B-2*4 G-2*8"},
    }}},
    {{{
        {"x . h . s . h . k . h k s . h .", "k . h . s . h . k . h k s . h .", "k . h . s . h . k . h k s . h .",
         "k . h . s . h . k . s . s s s s"},
        {"@bass C-2 . . C-2 . . C-3 . C-2 . C-2 . G-1 . B-1 .", "@bass A-1 . . A-1 . . A-2 . A-1 . A-1 . E-1 . G-1 .",
         "@bass F-1 . . F-1 . . F-2 . F-1 . F-1 . C-2 . E-2 .", "@bass G-1 . . G-1 . . G-2 . G-1 . D-2 . F-2 . B-1 ."},
        {"@major C-2*16", "@minor A-1*16", "@major F-1*16", "@major G-1*16"},
        {"@bell G-3*2 E-3*2 C-3*4 D-3*2 E-3*6", "@bell C-3*2 E-3*2 A-2*4 B-2*2 C-3*6", "@bell A-2*2 C-3*2 F-3*4 E-3*2 C-3*6",
         "@bell B-2*2 D-3*2 G-3*4 F-3*2 D-3*6"},
    }}},
};

// Indexes into kPatterns: the bell-and-pads pattern plays once, then the pattern with drums plays
// twice.
constexpr std::uint8_t kOrders[] = {0, 1, 1};

// These lines become the names of the sample slots after the synthesised instruments, where a
// tracker shows them in its sample list.
constexpr std::string_view kSlotText[] = {
    "placeholder music:", "replace music.mod", "with your own 4-ch", "ProTracker module", "(at most 256 KiB)",
};

}  // namespace

Module StarterSong() {
  Module module;
  module.songName = "first light";
  // Slot 0 holds instrument 1, and so on, because the instrument numbering starts at 1.
  for (int slot = 0; slot < kInstrumentCount; ++slot) module.samples[slot] = Synthesise(static_cast<Instrument>(slot + 1));
  for (std::size_t i = 0; i < std::size(kSlotText); ++i) module.samples[kInstrumentCount + i].name = kSlotText[i];
  Notation notation{kKit, kInstrumentNames};
  for (const PatternScore& score : kPatterns) {
    Pattern pattern{};
    for (int channel = 0; channel < kChannels; ++channel) {
      // The label is passed to ReadChannel to name the channel in its messages.
      const ChannelCells cells = ReadChannel(score.channels[channel], notation, "starter pattern, channel " + std::to_string(channel + 1));
      // Cells are stored row by row with the channels interleaved, so with four channels row 2 of
      // channel 1 goes to index 2 * 4 + 1 = 9.
      for (int row = 0; row < kRowsPerPattern; ++row) pattern[row * kChannels + channel] = cells[row];
    }
    // Patterns are appended in kPatterns order, so the indexes in kOrders refer to them.
    module.patterns.push_back(pattern);
  }
  module.orders.assign(std::begin(kOrders), std::end(kOrders));
  return module;
}

}  // namespace vlma1::music
