// The keyboard buffer: a queue of key bytes. An ordinary key is its character
// code; an extended key (arrows, PgUp, F1...) is a 0 byte then its scan code.
// Backends put keys in; the text console takes them out.
#pragma once

#include <cstdint>
#include <deque>

namespace vlma1 {

struct KeyboardBuffer {
  std::deque<std::uint8_t> bytes;

  void Type(std::uint8_t character) { bytes.push_back(character); }
  void TypeExtended(std::uint8_t scanCode) {
    bytes.push_back(0);
    bytes.push_back(scanCode);
  }
};

extern KeyboardBuffer Keyboard;

}  // namespace vlma1
