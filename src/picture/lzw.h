// The GIF flavour of LZW decoding: variable-width codes of up to 12 bits,
// packed least significant bit first, a clear code and an end code after the
// root codes, and a 4096-entry string table.
//
// The decoder knows nothing of GIF files or of the screen. A code source
// hands it codes of the width it asks for (or reports that the data ended);
// it hands each decoded string, in order, to a pixel sink. It keeps the
// classic decoder's readings of damaged data:
//   - several clear codes in a row are passed over; a code at or above the
//     free slot right after them is taken as 0; an end code right after a
//     clear code ends the picture (status 8);
//   - a code above the free slot (status 8) is spelled by following the
//     table from its slot, prefix by prefix down to a root, as the table
//     stands at that moment: through entries left from before the last clear
//     code, and through slots never written, which hold prefix 0 and suffix
//     0 (such a slot spells two pixels of 0). Until the next clear code every
//     string is spelled that way, and a code below the free slot is spelled
//     before the entry it adds is written, as that entry may lie on its
//     chain. Decoding goes on;
//   - a full 12-bit table is kept unchanged until the next clear code
//     (status 9), and every later string still decodes;
//   - data that ends before the end code ends the decoding (status 5).
// It stays inside its tables whatever it reads: every index is below 4096,
// and a chain that damaged data closed on itself, which the classic decoder
// follows past the end of its stack, is cut after 4096 characters, more
// than any string of a sound table holds.
//
// One reading differs from the classic decoder on purpose: the first code of
// a stream that does not open with a clear code adds no table entry, as the
// format requires, so such pictures decode like every other decoder shows
// them instead of shifted by one entry.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vlma1 {

// Statuses recorded while decoding (the picture's status codes).
constexpr int kLzwDataEnded = 5;
constexpr int kLzwBadCodeSize = 7;
constexpr int kLzwBadCode = 8;
constexpr int kLzwTableFull = 9;

// The four-character steps store a string's last characters as one word.
static_assert(std::endian::native == std::endian::little);

class LzwDecoder {
 public:
  static constexpr int kMaxCodeBits = 12;
  static constexpr int kTableSize = 1 << kMaxCodeBits;
  static constexpr int kNoCode = -1;

  // Prepares a stream whose root codes take `minCodeSize` bits, with a table
  // as a new decoder has it: every slot above the roots unwritten. Sizes
  // below 2 or above 9 record status 7; above 11 the codes could not fit 12
  // bits, and Run decodes nothing.
  void Start(int minCodeSize) {
    status_ = 0;
    minCodeSize_ = minCodeSize;
    if (minCodeSize < 2 || minCodeSize > 9) status_ = kLzwBadCodeSize;
    usable_ = minCodeSize >= 0 && minCodeSize <= kMaxCodeBits - 1;
    if (!usable_) return;
    clearCode_ = 1 << minCodeSize;
    endCode_ = clearCode_ + 1;
    highestRoot_ = clearCode_ - 1;
    for (int code = 0; code <= highestRoot_; ++code) {
      suffix_[code] = static_cast<std::uint8_t>(code);  // a root stands for its own byte
      prefix_[code] = back2_[code] = back3_[code] = back4_[code] = static_cast<std::uint16_t>(code);
      tail_[code] = static_cast<std::uint32_t>(code) << 24;
      first_[code] = static_cast<std::uint8_t>(code);
      length_[code] = 1;
    }
    std::fill(prefix_.begin() + clearCode_, prefix_.end(), std::uint16_t{0});
    std::fill(suffix_.begin() + clearCode_, suffix_.end(), std::uint8_t{0});
    ResetTable();
  }

  // The code width the next code is read with.
  int CodeSize() const { return codeSize_; }
  // The last status recorded, or 0.
  int Status() const { return status_; }

  // Decodes until the end code, a fatal status or the end of the data.
  // `source.Next(width)` returns a code of `width` bits or kNoCode;
  // `sink.Room(count)` offers a place for the next `count` bytes, or nullptr,
  // and `sink.Commit(count)` takes them from there; otherwise
  // `sink.Put(bytes, count)` takes one decoded string.
  template <class CodeSource, class PixelSink>
  void Run(CodeSource& source, PixelSink& sink) {
    if (!usable_) return;
    int previous = kNoCode;
    for (;;) {
      int code = source.Next(codeSize_);
      if (code == kNoCode) return Record(kLzwDataEnded);
      if (code == endCode_) return;

      if (code == clearCode_) {
        ResetTable();
        while (code == clearCode_) {
          code = source.Next(codeSize_);
          if (code == kNoCode) return Record(kLzwDataEnded);
        }
        if (code == endCode_) return Record(kLzwBadCode);
        if (code >= freeCode_) code = 0;
      } else if (previous == kNoCode) {
        // A stream that opens without a clear code: its first code is a root.
        if (code >= freeCode_) {
          Record(kLzwBadCode);
          code = 0;
        }
      } else if (code < freeCode_) {
        if (!exactChains_) {
          // Taken before the new entry is written: its slot may lie on the chain.
          const std::span<const std::uint8_t> string = SpellByChain(code);
          AddEntry(previous, string.front());
          previous = code;
          sink.Put(string.data(), static_cast<int>(string.size()));
          continue;
        }
        AddEntry(previous, first_[code]);
      } else {
        if (code != freeCode_) {
          Record(kLzwBadCode);
          exactChains_ = false;
        }
        AddEntry(previous, exactChains_ ? first_[previous] : FirstByChain(previous));
      }
      previous = code;
      Output(code, sink);
    }
  }

 private:
  void Record(int status) { status_ = status; }

  void ResetTable() {
    codeSize_ = minCodeSize_ + 1;
    freeCode_ = endCode_ + 1;
    codeLimit_ = 1 << codeSize_;
    exactChains_ = true;
  }

  // A new entry: the string of `prefix` followed by `last`. Then the code
  // grows when the table reaches the current width's limit.
  void AddEntry(int prefix, std::uint8_t last) {
    if (freeCode_ <= codeLimit_ && freeCode_ < kTableSize) {
      prefix_[freeCode_] = static_cast<std::uint16_t>(prefix);
      suffix_[freeCode_] = last;
      first_[freeCode_] = first_[prefix];
      // Only exact chains give true lengths; the cap keeps the others in range.
      length_[freeCode_] = static_cast<std::uint16_t>(length_[prefix] < kTableSize ? length_[prefix] + 1 : kTableSize);
      back2_[freeCode_] = prefix_[prefix];
      back3_[freeCode_] = back2_[prefix];
      back4_[freeCode_] = back3_[prefix];
      tail_[freeCode_] = tail_[prefix] >> 8 | static_cast<std::uint32_t>(last) << 24;
      ++freeCode_;
    }
    if (freeCode_ >= codeLimit_) {
      if (codeSize_ < kMaxCodeBits) {
        codeLimit_ *= 2;
        ++codeSize_;
      } else {
        Record(kLzwTableFull);
      }
    }
  }

  // Hands the string of `code` to the sink, spelled straight into the place
  // it offers where it can.
  template <class PixelSink>
  void Output(int code, PixelSink& sink) {
    if (!exactChains_) {
      const std::span<const std::uint8_t> string = SpellByChain(code);
      sink.Put(string.data(), static_cast<int>(string.size()));
      return;
    }
    const int length = length_[code];
    if (std::uint8_t* room = sink.Room(length)) {
      Spell(code, room, length);
      sink.Commit(length);
    } else {
      Spell(code, out_.data(), length);
      sink.Put(out_.data(), length);
    }
  }

  // Writes the `length` bytes of `code`'s string to `to`, from the last
  // backwards, while the chains are exact: four characters a step, and the
  // one to three left are the whole string of the code reached, the top of
  // its tail.
  void Spell(int code, std::uint8_t* to, int length) const {
    std::uint8_t* at = to + length;
    for (; at - to >= 4; at -= 4) {
      std::memcpy(at - 4, &tail_[code], 4);
      code = back4_[code];
    }
    const std::uint32_t tail = tail_[code];
    switch (at - to) {
      case 3:
        to[2] = static_cast<std::uint8_t>(tail >> 24);
        to[1] = static_cast<std::uint8_t>(tail >> 16);
        to[0] = static_cast<std::uint8_t>(tail >> 8);
        break;
      case 2:
        to[1] = static_cast<std::uint8_t>(tail >> 24);
        to[0] = static_cast<std::uint8_t>(tail >> 16);
        break;
      case 1:
        to[0] = static_cast<std::uint8_t>(tail >> 24);
        break;
      default:
        break;
    }
  }

  // The string of `code` as the classic decoder spells it, following the
  // prefixes down to a root as the table stands now, into the end of out_.
  // A root's suffix is its own byte. A chain that reaches no root within the
  // table's size has closed on itself and is cut there.
  std::span<const std::uint8_t> SpellByChain(int code) {
    std::uint8_t* const end = out_.data() + kTableSize;
    std::uint8_t* at = end;
    do {
      *--at = suffix_[code];
      if (code <= highestRoot_) break;
      code = prefix_[code];
    } while (at != out_.data());
    return {at, end};
  }

  // The first character of what SpellByChain gives for `code`, found the
  // same way without spelling the rest.
  std::uint8_t FirstByChain(int code) const {
    for (int length = 1; code > highestRoot_ && length < kTableSize; ++length) code = prefix_[code];
    return suffix_[code];
  }

  int minCodeSize_ = 0;
  bool usable_ = false;
  int clearCode_ = 0;
  int endCode_ = 0;
  int highestRoot_ = 0;
  int codeSize_ = 0;
  int freeCode_ = 0;
  int codeLimit_ = 0;
  int status_ = 0;
  // True while every entry in use was made since the last clear code from
  // entries made the same way, which only a code above the free slot can
  // break until the next clear code. Only then do first_, length_, back4_
  // and tail_ describe the strings; otherwise strings are spelled by chain.
  bool exactChains_ = true;
  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> suffix_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::uint16_t, kTableSize> length_{};
  // Two, three and four steps back along the chain, and the last four
  // characters (the last in the high byte), for spelling four at a time.
  std::array<std::uint16_t, kTableSize> back2_{};
  std::array<std::uint16_t, kTableSize> back3_{};
  std::array<std::uint16_t, kTableSize> back4_{};
  std::array<std::uint32_t, kTableSize> tail_{};
  std::array<std::uint8_t, kTableSize> out_{};  // the string being output
};

}  // namespace vlma1
