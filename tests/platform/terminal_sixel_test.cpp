// Checks the sixel encoder byte for byte on pictures a few pixels wide: the
// colour registers defined once for the whole picture, bands of six rows
// with a short last band, colours of a band separated by '$' and starting at
// their first column, and runs written as repeats from four sixels on.
#include "platform/backends/terminal_sixel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlma1 {
namespace {

// DAC entry 1 is bright red, entry 4 green-blue at levels 42 and 21 (8-bit
// 170 and 85: 67% and 33% rounded); the rest black and never used.
DacPalette TwoColourDac() {
  DacPalette dac{};
  dac[1 * 3] = 63;
  dac[4 * 3 + 1] = 42;
  dac[4 * 3 + 2] = 21;
  return dac;
}

struct SixelCase {
  const char* name;
  int width;
  int height;
  std::vector<std::uint8_t> indexes;  // row by row
  std::string expected;
};

TEST(TerminalSixel, SmallPicturesGiveTheExactBytes) {
  const SixelCase cases[] = {
      {"seven rows: a band of six, then one of one row",
       2,
       7,
       {
           1, 4,  //
           1, 4,  //
           4, 4,  //
           1, 1,  //
           1, 4,  //
           4, 1,  //
           1, 4,  // the second band
       },
       // Band 1: colour 1 has rows 0,1,3,4 in column 0 ('?'+27) and 3,5 in
       // column 1 ('?'+40); colour 4 rows 2,5 ('?'+36) and 0,1,2,4 ('?'+23).
       // Band 2: colour 1 in column 0 only; colour 4 skips column 0.
       "\x1bP0;1;0q\"1;1;2;7#1;2;100;0;0#4;2;0;67;33"
       "#1Zg$#4cV"
       "-#1@$#4?@"
       "\x1b\\"},
      {"three equal sixels stay literal, four repeat",
       7,
       1,
       {1, 1, 1, 4, 4, 4, 4},
       "\x1bP0;1;0q\"1;1;7;1#1;2;100;0;0#4;2;0;67;33"
       "#1@@@$#4???"  // split: "??!" would read as a trigraph
       "!4@"
       "\x1b\\"},
      {"a colour that starts late skips its columns with a repeat",
       6,
       1,
       {4, 4, 4, 4, 4, 1},
       "\x1bP0;1;0q\"1;1;6;1#1;2;100;0;0#4;2;0;67;33"
       "#1!5?@$#4!5@"
       "\x1b\\"},
  };
  const DacPalette dac = TwoColourDac();
  for (const SixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.indexes.size(), static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(SixelImage(c.indexes, c.width, c.height, dac), c.expected);
  }
}

}  // namespace
}  // namespace vlma1
