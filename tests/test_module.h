// A tiny ProTracker module made in the test: one looped square-wave sample
// and one pattern in which each channel plays a note on row 0, at speed 6
// (64 rows of 6 ticks at 50 Hz: 7.68 s a pass). Big enough to play, small
// enough to cut up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vlma1::testing {

inline std::vector<std::uint8_t> MakeTestModule() {
  constexpr std::size_t kSampleBytes = 64;
  std::vector<std::uint8_t> mod(1084, 0);
  std::string name = "test tune";
  std::copy(name.begin(), name.end(), mod.begin());

  // Sample 1: 64 bytes (32 words), volume 64, looped whole.
  std::size_t header = 20;
  mod[header + 22] = 0;
  mod[header + 23] = kSampleBytes / 2;
  mod[header + 25] = 64;
  mod[header + 26] = 0;
  mod[header + 27] = 0;
  mod[header + 28] = 0;
  mod[header + 29] = kSampleBytes / 2;
  for (int i = 1; i < 31; ++i) mod[20 + static_cast<std::size_t>(i) * 30 + 29] = 1;  // empty samples repeat one word

  mod[950] = 1;    // song length
  mod[951] = 127;  // restart byte as ProTracker writes it
  mod[952] = 0;    // order 0: pattern 0
  mod[1080] = 'M';
  mod[1081] = '.';
  mod[1082] = 'K';
  mod[1083] = '.';

  // Pattern 0: row 0, each channel sample 1 at period 428 (C-3).
  std::vector<std::uint8_t> pattern(1024, 0);
  for (std::size_t channel = 0; channel < 4; ++channel) {
    pattern[channel * 4 + 0] = 0x01;  // sample high nibble 0, period high 1
    pattern[channel * 4 + 1] = 0xAC;  // period low: 0x1AC = 428
    pattern[channel * 4 + 2] = 0x10;  // sample low nibble 1, no effect
  }
  mod.insert(mod.end(), pattern.begin(), pattern.end());

  for (std::size_t i = 0; i < kSampleBytes; ++i) mod.push_back(i < kSampleBytes / 2 ? 0x60 : 0xA0);
  return mod;
}

}  // namespace vlma1::testing
