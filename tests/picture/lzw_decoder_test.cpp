// The LZW decoder on its own, fed listed codes: strings of every length spelled
// into the sink's room or through Put alike, and the tables that damaged data
// leaves behind, which must be spelled as the classic decoder spells them: by
// following each slot's prefix down to a root as the table stands now, never
// by a length recorded earlier (the four-character steps are only for tables
// no bad code has touched since the last clear).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "picture/lzw.h"

namespace vlma1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Hands out the listed codes whatever width is asked for, then the end of data.
struct ListedCodes {
  std::vector<int> codes;
  std::size_t at = 0;
  int Next(int) { return at < codes.size() ? codes[at++] : LzwDecoder::kNoCode; }
};

// Collects the decoded bytes, offering room to spell into or not.
enum class Spelling { IntoRoom, ThroughPut };

struct CollectingSink {
  Spelling spelling;
  Bytes bytes;
  std::uint8_t place[LzwDecoder::kTableSize] = {};

  std::uint8_t* Room(int) { return spelling == Spelling::IntoRoom ? place : nullptr; }
  void Commit(int count) { bytes.insert(bytes.end(), place, place + count); }
  void Put(const std::uint8_t* from, int count) { bytes.insert(bytes.end(), from, from + count); }
};

// "0110" -> {0, 1, 1, 0}.
Bytes Digits(const std::string& text) {
  Bytes bytes;
  for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c - '0'));
  return bytes;
}

TEST(LzwDecoder, SpellsStringsAsTheTableHoldsThemThroughEitherSink) {
  // Minimum code size 2: roots 0-3, clear 4, end 5, first free slot 6.
  struct Case {
    const char* what;
    std::vector<int> codes;
    std::string bytes;
    int status;
  };
  const Case cases[] = {
      // 6 = 01, 7 = 12, 8 = 20, 9 = 011, 10 = 120, then 11 to 16 each the
      // slot being made: 0110, 01100, ... up to nine characters.
      {"strings of every length up to nine",
       {4, 0, 1, 2, 6, 7, 9, 11, 12, 13, 14, 15, 16, 5},
       "0" "1" "2" "01" "12" "011" "0110" "01100" "011000" "0110000" "01100000" "011000000", 0},
      // Before the second clear 9 = 333 by way of 7 = 33; after it 7 = 00,
      // and 9, above the free slot 8, is read through the new 7.
      {"a stale entry above the free slot is spelled through today's table",
       {4, 3, 3, 6, 7, 8, 4, 0, 0, 0, 9, 5},
       "3" "3" "33" "33" "333" "0" "0" "0" "003", kLzwBadCode},
      // Before the second clear 9 = 33333; after it 9 is its old suffix 3
      // after today's 8 = 00: three characters, where its old length was five.
      {"a stale entry whose chain is now shorter than its old length",
       {4, 3, 6, 7, 8, 9, 4, 0, 0, 0, 9, 5},
       "3" "33" "333" "3333" "33333" "0" "0" "0" "003", kLzwBadCode},
      // Before the second clear 9 = 333 by way of 7 = 33; after it 7 = 000
      // (6 = 00 is made by its own code), so 9 now spells four characters.
      {"a stale entry whose chain is now longer than its old length",
       {4, 3, 3, 6, 7, 8, 4, 0, 6, 6, 9, 5},
       "3" "3" "33" "33" "333" "0" "00" "00" "0003", kLzwBadCode},
      // 9 was never written: suffix 0 after prefix 0, two pixels of 0. The
      // free slot 8 then made from it is 9's string and its first character.
      {"a slot never written and an entry made from it",
       {4, 1, 1, 9, 8, 5},
       "1" "1" "00" "000", kLzwBadCode},
      // 8 = 10 followed by 1 is made while 10 is not written yet. The first 8
      // comes before slot 10 is written from it (10 = 1 followed by 0) and
      // reads 10 as never written; the second 8 reads today's 10.
      {"a string taken before the entry its chain passes through is written",
       {4, 1, 1, 10, 1, 1, 8, 8, 5},
       "1" "1" "00" "1" "1" "001" "101", kLzwBadCode},
  };
  for (const Case& c : cases) {
    for (const Spelling spelling : {Spelling::IntoRoom, Spelling::ThroughPut}) {
      auto decoder = std::make_unique<LzwDecoder>();
      ListedCodes source{c.codes};
      CollectingSink sink{spelling, {}};
      decoder->Start(2);
      decoder->Run(source, sink);
      const char* how = spelling == Spelling::IntoRoom ? " (into the sink's room)" : " (through Put)";
      EXPECT_EQ(sink.bytes, Digits(c.bytes)) << c.what << how;
      EXPECT_EQ(decoder->Status(), c.status) << c.what << how;
    }
  }
}

// Damaged data can make a slot its own prefix (8 = 8 followed by 1 here,
// made while the previous code was the unwritten 8), a chain the classic
// decoder follows for ever. It is cut at the table's size, and the decoding
// goes on to the end code.
TEST(LzwDecoder, AChainClosedOnItselfEndsAtTheTablesSize) {
  for (const Spelling spelling : {Spelling::IntoRoom, Spelling::ThroughPut}) {
    auto decoder = std::make_unique<LzwDecoder>();
    ListedCodes source{{4, 1, 1, 8, 7, 8, 2, 5}};
    CollectingSink sink{spelling, {}};
    decoder->Start(2);
    decoder->Run(source, sink);
    Bytes expected = Digits("1" "1" "00" "11");
    expected.insert(expected.end(), LzwDecoder::kTableSize, 1);
    expected.push_back(2);
    EXPECT_EQ(sink.bytes, expected);
    EXPECT_EQ(decoder->Status(), kLzwBadCode);
  }
}

}  // namespace
}  // namespace vlma1
