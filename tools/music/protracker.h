// The ProTracker module as vlma1-compose writes it: four channels, 31 sample
// slots, the "M.K." signature.
//
// Layout (all words big-endian): a 20-byte song name; 31 sample headers of 30
// bytes (a 22-byte name, the length in words, the finetune nibble, the volume
// 0 to 64, the repeat start and repeat length in words); the song length; the
// restart byte, 127 as ProTracker wrote it; the 128-byte order table; "M.K."
// at offset 1080. Then the patterns, 64 rows of 4 cells of 4 bytes each, and
// last the samples' 8-bit signed data in slot order.
//
// WriteModule checks what it is given (names fit, lengths and repeats are whole
// words inside their sample, every period is in the table) and throws a
// CompositionFault instead of writing a module a player would misread.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vlma1::music {

struct CompositionFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr int kChannels = 4;
constexpr int kRowsPerPattern = 64;
constexpr int kSampleSlots = 31;
constexpr int kHeaderSize = 1084;
constexpr int kPatternSize = kRowsPerPattern * kChannels * 4;
constexpr int kOrderSlots = 128;
constexpr int kNameSize = 22;
constexpr int kSongNameSize = 20;

// The Amiga's PAL colour clock over a period gives the replay rate of a sample:
// period 428 replays at about 8287 Hz.
constexpr double kPalClock = 3546895.0;

// Finetune 0 periods for the three octaves, C-1 (856) to B-3 (113), in
// ProTracker's own note names.
constexpr std::array<std::uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

constexpr double ReplayRate(std::uint16_t period) { return kPalClock / period; }

// One channel of one row. Zero everywhere is an empty cell.
struct Cell {
  std::uint16_t period = 0;
  std::uint8_t instrument = 0;  // 1 to 31, 0 for none
  std::uint8_t effect = 0;      // the command nibble
  std::uint8_t param = 0;
};

using Pattern = std::array<Cell, kRowsPerPattern * kChannels>;  // row by row, channel by channel

struct Sample {
  std::string name;
  std::vector<std::int8_t> data;  // an even number of bytes, empty for a slot without sound
  std::uint8_t volume = 64;
  std::uint8_t finetune = 0;
  std::size_t repeatStart = 0;   // in bytes, even
  std::size_t repeatLength = 2;  // in bytes, even; 2 (one word) for a one-shot
};

struct Module {
  std::string songName;
  std::array<Sample, kSampleSlots> samples;
  std::vector<Pattern> patterns;
  std::vector<std::uint8_t> orders;  // 1 to 128 entries, each a pattern index
};

std::vector<std::uint8_t> WriteModule(const Module& module);

}  // namespace vlma1::music
