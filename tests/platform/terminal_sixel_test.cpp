// Checks the sixel encoder byte for byte on pictures a few pixels wide: the
// colour registers defined once for the whole picture, bands of six rows
// with a short last band, the colour with the most pixels painted first and
// over the others, colours whose columns do not overlap in one pass, a
// colour selected only where it changes, and runs written as repeats from
// four sixels on. Then decodes the encoder's output for many pictures and
// checks that every pixel ends up in the register of its own index, holding
// that DAC entry's colour, and that nothing is painted outside the image.
#include "platform/backends/terminal_sixel.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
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
       // Band 1: six pixels each; colour 1 (the lower register) first, over
       // colour 4 too: one run of rows 0,1,3,4 | 3,5 ('?'+59). Then colour 4
       // exactly in a pass of its own: rows 2,5 ('?'+36), rows 0,1,2,4
       // ('?'+23). Band 2: colour 1 in column 0, colour 4 in column 1, one
       // pass.
       "\x1bP0;1;0q\"1;1;2;7#1;2;100;0;0#4;2;0;67;33"
       "#1zz$#4cV"
       "-#1@#4@"
       "\x1b\\"},
      {"three equal sixels stay literal, four repeat; one pass for both",
       7,
       1,
       {1, 1, 1, 4, 4, 4, 4},
       "\x1bP0;1;0q\"1;1;7;1#1;2;100;0;0#4;2;0;67;33"
       "#1@@@#4!4@"
       "\x1b\\"},
      {"the colour that starts late follows in the same pass",
       6,
       1,
       {4, 4, 4, 4, 4, 1},
       "\x1bP0;1;0q\"1;1;6;1#1;2;100;0;0#4;2;0;67;33"
       "#4!5@#1@"
       "\x1b\\"},
      {"the colour with more pixels paints through the other, which follows in a second pass",
       5,
       1,
       {4, 4, 1, 4, 4},
       "\x1bP0;1;0q\"1;1;5;1#1;2;100;0;0#4;2;0;67;33"
       "#4!5@$??#1@"
       "\x1b\\"},
      {"a colour that goes on into the next band is not selected again",
       1,
       12,
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       "\x1bP0;1;0q\"1;1;1;12#1;2;100;0;0"
       "#1~-~"
       "\x1b\\"},
  };
  const DacPalette dac = TwoColourDac();
  for (const SixelCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.indexes.size(), static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(SixelImage(c.indexes, c.width, c.height, dac), c.expected);
  }
}

// --- Decoding -------------------------------------------------------------------

// What a sixel terminal shows of a DCS string: each pixel's register (-1 where
// nothing painted it), the registers' colours in percent, and whether any
// sixel painted below or right of the raster size. Sixels paint only their
// set bits, in the register selected, and the last paint of a pixel wins.
struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<int> registers;
  std::map<int, std::array<int, 3>> colours;
  bool paintedOutside = false;
  std::string error;
};

Decoded DecodeSixel(const std::string& data) {
  Decoded d;
  const std::string start = "\x1bP0;1;0q";
  const std::string end = "\x1b\\";
  if (data.rfind(start, 0) != 0 || data.size() < start.size() + end.size() || data.compare(data.size() - end.size(), end.size(), end) != 0) {
    d.error = "no DCS ... ST";
    return d;
  }
  std::size_t at = start.size();
  const std::size_t stop = data.size() - end.size();
  auto number = [&]() {
    int value = 0;
    while (at < stop && data[at] >= '0' && data[at] <= '9') value = value * 10 + (data[at++] - '0');
    return value;
  };
  int x = 0, y = 0, selected = -1;
  while (at < stop && d.error.empty()) {
    const char c = data[at++];
    if (c == '"') {
      const int pan = number();
      ++at;
      const int pad = number();
      ++at;
      d.width = number();
      ++at;
      d.height = number();
      if (pan != 1 || pad != 1) d.error = "pixels not square";
      d.registers.assign(static_cast<std::size_t>(d.width) * static_cast<std::size_t>(d.height), -1);
    } else if (c == '#') {
      selected = number();
      if (at < stop && data[at] == ';') {
        ++at;
        if (number() != 2) d.error = "not RGB";
        std::array<int, 3> rgb{};
        for (int& part : rgb) {
          ++at;
          part = number();
        }
        d.colours[selected] = rgb;
      } else if (d.colours.count(selected) == 0) {
        d.error = "register " + std::to_string(selected) + " selected before it is defined";
      }
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      y += 6;
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int count = 1;
      char sixel = c;
      if (c == '!') {
        count = number();
        sixel = data[at++];
        if (sixel < '?' || sixel > '~') d.error = "a repeat of no sixel";
      }
      for (int i = 0; i < count; ++i, ++x) {
        for (int k = 0; k < 6; ++k) {
          if (((sixel - '?') >> k & 1) == 0) continue;
          if (selected < 0) d.error = "a sixel before any register";
          if (x >= d.width || y + k >= d.height) {
            d.paintedOutside = true;
          } else {
            d.registers[static_cast<std::size_t>(y + k) * static_cast<std::size_t>(d.width) + static_cast<std::size_t>(x)] = selected;
          }
        }
      }
    } else {
      d.error = std::string("unexpected byte ") + std::to_string(static_cast<unsigned char>(c));
    }
  }
  return d;
}

// The picture and DAC the encoder gets, with a name for the failure.
struct Picture {
  std::string what;
  int width, height;
  std::vector<std::uint8_t> indexes;
};

std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  std::mt19937 random(1991);
  auto make = [&](std::string what, int width, int height, auto pixel) {
    Picture p{std::move(what), width, height, {}};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) p.indexes.push_back(static_cast<std::uint8_t>(pixel(x, y)));
    }
    pictures.push_back(std::move(p));
  };
  make("one colour", 33, 13, [](int, int) { return 7; });
  make("noise of 256 colours", 61, 29, [&](int, int) { return random() % 256; });
  make("noise of 3 colours", 70, 17, [&](int, int) { return random() % 3 + 100; });
  make("a checkerboard", 40, 12, [](int x, int y) { return (x + y) % 2 ? 9 : 200; });
  make("stripes across the band", 23, 20, [](int, int y) { return y % 4; });
  make("bars down the band", 50, 7, [](int x, int) { return x / 5 % 6 + 30; });
  make("a shape in a field, a dot in the shape", 48, 30, [](int x, int y) {
    if (x == 20 && y == 15) return 250;
    return (x - 24) * (x - 24) + (y - 15) * (y - 15) < 100 ? 5 : 0;
  });
  make("one pixel", 1, 1, [](int, int) { return 255; });
  make("a row", 90, 1, [&](int x, int) { return x < 45 ? 1 : static_cast<int>(random() % 4); });
  // Each picture's scaled look, as the terminal painter makes them: rows repeated.
  make("rows repeated", 64, 25, [&](int x, int y) { return (x * 7 + y / 2 * 13) % 19 + 60; });
  return pictures;
}

// A DAC whose every entry differs from every other.
DacPalette DistinctDac() {
  DacPalette dac{};
  for (std::size_t i = 0; i < 256; ++i) {
    dac[i * 3] = static_cast<std::uint8_t>(i & 0x3F);
    dac[i * 3 + 1] = static_cast<std::uint8_t>((i * 5 + 7) & 0x3F);
    dac[i * 3 + 2] = static_cast<std::uint8_t>((i >> 2) & 0x3F);
  }
  return dac;
}

TEST(TerminalSixel, EveryPixelDecodesToItsOwnRegisterInTheDacsColour) {
  const DacPalette dac = DistinctDac();
  SixelEncoder encoder;  // one encoder for all, as the painter keeps it
  for (const Picture& picture : Pictures()) {
    SCOPED_TRACE(picture.what);
    std::string out;
    encoder.Encode(picture.indexes, picture.width, picture.height, dac, out);
    EXPECT_EQ(out, SixelImage(picture.indexes, picture.width, picture.height, dac)) << "a kept encoder encodes as a new one";
    const Decoded decoded = DecodeSixel(out);
    ASSERT_EQ(decoded.error, "");
    ASSERT_EQ(decoded.width, picture.width);
    ASSERT_EQ(decoded.height, picture.height);
    EXPECT_FALSE(decoded.paintedOutside);
    std::size_t wrong = 0;
    std::string first;
    for (std::size_t i = 0; i < picture.indexes.size(); ++i) {
      if (decoded.registers[i] == picture.indexes[i]) continue;
      if (wrong++ == 0) {
        first = "pixel " + std::to_string(i % static_cast<std::size_t>(picture.width)) + "," +
                std::to_string(i / static_cast<std::size_t>(picture.width)) + " shows register " + std::to_string(decoded.registers[i]);
      }
    }
    EXPECT_EQ(wrong, 0u) << first;
    for (const auto& [entry, rgb] : decoded.colours) {
      for (std::size_t k = 0; k < 3; ++k) {
        const int percent = (DacLevelTo8Bit(dac[static_cast<std::size_t>(entry) * 3 + k]) * 100 + 127) / 255;
        EXPECT_EQ(rgb[k], percent) << "register " << entry;
      }
    }
  }
}

}  // namespace
}  // namespace vlma1
