// The LZW decoder on its own, fed listed codes: strings of every length spelled
// into the sink's room or through Put alike, and the tables that damaged data
// leaves behind, which must be spelled as they stand now (the four-character
// steps are only for tables no bad code has touched since the last clear).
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
      // Before the second clear 9 = 33333; after it 9's prefix 8 = 00, a
      // chain of two where the length says four: the root stands in for the rest.
      {"a stale entry longer than its chain now repeats the root",
       {4, 3, 6, 7, 8, 9, 4, 0, 0, 0, 9, 5},
       "3" "33" "333" "3333" "33333" "0" "0" "0" "00003", kLzwBadCode},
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

}  // namespace
}  // namespace vlma1
