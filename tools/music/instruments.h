// The instruments of the Velmora #1 music, synthesised from nothing but
// arithmetic: drums from swept sines and shaped noise, a filtered-saw bass, a
// chorused pulse lead, a chip pulse for the arpeggios, an FM bell, and two
// chord pads (minor and major) of detuned saws.
//
// Synthesise(instrument) returns the finished sample slot: its name, header
// volume, 8-bit data and repeat. The output depends on nothing but the code
// (the noise comes from a fixed-seed generator), so every run gives the same
// bytes.
//
// Tuning: pitched instruments hold whole cycles of a fixed length in samples,
// so their loops close without a click, and they agree with one another:
//   bass  128 samples a cycle  ProTracker A-1 sounds A at 54.5 Hz
//   pad    64 (the root)       A-1 sounds the A an octave above that
//   lead, chip, bell  32       A-2 sounds A at 436 Hz
// (all about 14 cents flat of concert pitch, together). Drums are made for
// one note each, the kit note the score plays them at.
#pragma once

#include <cstdint>

#include "protracker.h"

namespace vlma1::music {

enum Instrument : std::uint8_t {
  kKick = 1,
  kSnare,
  kClosedHat,
  kOpenHat,
  kCrash,  // a kick with a cymbal over it, for the first beat of a part
  kTom,
  kBass,
  kLead,
  kChip,
  kBell,
  kPadMinor,  // root, fifth, octave and minor tenth
  kPadMajor,  // root, fifth, octave and major tenth
};
constexpr int kInstrumentCount = kPadMajor;

// The notes the drums are made for: their replay rate is what they were
// synthesised at.
constexpr std::uint16_t kDrumPeriod = 214;  // C-3
constexpr std::uint16_t kHatPeriod = 127;

Sample Synthesise(Instrument instrument);

}  // namespace vlma1::music
