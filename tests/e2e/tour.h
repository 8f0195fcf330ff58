// The key script of a whole tour of the magazine, as a reader goes through
// it: in one interface every section menu opened, every entry opened in its
// viewer and left, and the magazine left through Exit and the closing piece.
// The tour test checks what each step shows; other whole runs replay it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vlma1::testing {

enum class Leave { Esc, Enter };

struct Section {
  const char* name;
  int windowLeft, windowTop, rows;
  std::vector<Leave> entries;  // how each entry's viewer is left
};

inline std::vector<Leave> Repeat(Leave how, int count) { return std::vector<Leave>(static_cast<std::size_t>(count), how); }

// Texts and pieces are left with Esc, pictures with Enter.
inline const std::vector<Section> kSections = {
    {"intro", 28, 6, 6, Repeat(Leave::Esc, 6)},
    {"logos", 21, 5, 6, {Leave::Esc, Leave::Esc, Leave::Esc, Leave::Esc, Leave::Enter, Leave::Enter}},
    {"poetry", 22, 5, 14, Repeat(Leave::Esc, 40)},
    {"fiction", 20, 5, 4, Repeat(Leave::Esc, 4)},
    {"art", 22, 5, 12,
     {Leave::Esc, Leave::Esc, Leave::Esc, Leave::Esc, Leave::Esc, Leave::Esc, Leave::Esc, Leave::Enter, Leave::Esc, Leave::Esc, Leave::Esc,
      Leave::Esc}},
};

// The keys of the whole tour in interface `variant`, with a snapshot after
// every entry comes back ("intro-3" after the Intro menu's third entry).
inline std::string TourKeys(int variant) {
  std::string keys = "up up enter";  // Silent
  keys += " enter";                  // leaves the opening piece
  for (int down = 1; down < variant; ++down) keys += " down";
  keys += " enter";
  for (std::size_t s = 0; s < kSections.size(); ++s) {
    if (s > 0) keys += variant == 3 && s % 2 == 0 ? " down left" : " right";
    keys += " enter";
    const Section& section = kSections[s];
    for (std::size_t e = 0; e < section.entries.size(); ++e) {
      if (e > 0) keys += " down";
      keys += std::string(" enter ") + (section.entries[e] == Leave::Esc ? "esc" : "enter");
      keys += " snap:" + std::string(section.name) + "-" + std::to_string(e + 1);
    }
    keys += " snap:" + std::string(section.name) + "-closed esc";
  }
  // Exit, then a key for the closing piece.
  keys += " right enter enter";
  return keys;
}

}  // namespace vlma1::testing
