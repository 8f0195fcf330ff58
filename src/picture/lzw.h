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
//   - a code above the free slot is decoded from whatever the table holds
//     there (status 8) and decoding goes on;
//   - a full 12-bit table is kept unchanged until the next clear code
//     (status 9), and every later string still decodes;
//   - data that ends before the end code ends the decoding (status 5).
// It stays inside its tables whatever it reads: strings are never longer
// than the table, and every index is below 4096.
//
// One reading differs from the classic decoder on purpose: the first code of
// a stream that does not open with a clear code adds no table entry, as the
// format requires, so such pictures decode like every other decoder shows
// them instead of shifted by one entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vlma1 {

// Statuses recorded while decoding (the picture's status codes).
constexpr int kLzwDataEnded = 5;
constexpr int kLzwBadCodeSize = 7;
constexpr int kLzwBadCode = 8;
constexpr int kLzwTableFull = 9;

class LzwDecoder {
 public:
  static constexpr int kMaxCodeBits = 12;
  static constexpr int kTableSize = 1 << kMaxCodeBits;
  static constexpr int kNoCode = -1;

  // Prepares a stream whose root codes take `minCodeSize` bits. Sizes below
  // 2 or above 9 record status 7; above 11 the codes could not fit 12 bits,
  // and Run decodes nothing.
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
      first_[code] = static_cast<std::uint8_t>(code);
      length_[code] = 1;
    }
    ResetTable();
  }

  // The code width the next code is read with.
  int CodeSize() const { return codeSize_; }
  // The last status recorded, or 0.
  int Status() const { return status_; }

  // Decodes until the end code, a fatal status or the end of the data.
  // `source.Next(width)` returns a code of `width` bits or kNoCode;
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
        previous = code;
        const std::uint8_t root = suffix_[code];
        sink.Put(&root, 1);
        continue;
      }

      if (previous == kNoCode) {
        // A stream that opens without a clear code: its first code is a root.
        if (code >= freeCode_) {
          Record(kLzwBadCode);
          code = 0;
        }
      } else if (code < freeCode_) {
        AddEntry(previous, first_[code]);
      } else {
        if (code != freeCode_) Record(kLzwBadCode);
        AddEntry(previous, first_[previous]);
      }
      previous = code;
      sink.Put(Spell(code), length_[code]);
    }
  }

 private:
  void Record(int status) { status_ = status; }

  void ResetTable() {
    codeSize_ = minCodeSize_ + 1;
    freeCode_ = endCode_ + 1;
    codeLimit_ = 1 << codeSize_;
  }

  // A new entry: the string of `prefix` followed by `last`. Then the code
  // grows when the table reaches the current width's limit.
  void AddEntry(int prefix, std::uint8_t last) {
    if (freeCode_ <= codeLimit_ && freeCode_ < kTableSize) {
      prefix_[freeCode_] = static_cast<std::uint16_t>(prefix);
      suffix_[freeCode_] = last;
      first_[freeCode_] = first_[prefix];
      // A table that damaged data made cyclic still spells bounded strings.
      length_[freeCode_] = static_cast<std::uint16_t>(length_[prefix] < kTableSize ? length_[prefix] + 1 : kTableSize);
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

  // The string of `code`, written from its last character backwards.
  const std::uint8_t* Spell(int code) {
    const int length = length_[code];
    std::uint8_t* at = out_.data() + length;
    for (int i = 0; i < length; ++i) {
      *--at = suffix_[code];
      code = code > highestRoot_ ? prefix_[code] : code;
    }
    return out_.data();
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
  std::array<std::uint16_t, kTableSize> prefix_{};
  std::array<std::uint8_t, kTableSize> suffix_{};
  std::array<std::uint8_t, kTableSize> first_{};
  std::array<std::uint16_t, kTableSize> length_{};
  std::array<std::uint8_t, kTableSize> out_{};  // the string being output
};

}  // namespace vlma1
