// Small GIF files made in the tests: a real LZW encoder, a packer that lays
// any list of codes out at the widths a decoder reads them with, and the
// container around the data. Enough to build every edge case by hand.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace vlma1::testing {

using Bytes = std::vector<std::uint8_t>;

// Lays codes out least significant bit first in sub-blocks of at most 255
// bytes, each code at the width a GIF decoder reads it with at that point
// (the width grows when the next free slot reaches the width's limit), then
// the zero-length terminator.
inline Bytes PackCodes(int minCodeSize, const std::vector<int>& codes, std::size_t blockSize = 255) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  int width = minCodeSize + 1;
  int next = end + 1;
  bool havePrevious = false;
  Bytes data;
  std::uint32_t pending = 0;
  int bits = 0;
  for (int code : codes) {
    pending |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    for (; bits >= 8; bits -= 8, pending >>= 8) data.push_back(static_cast<std::uint8_t>(pending));
    if (code == clear) {
      width = minCodeSize + 1;
      next = end + 1;
      havePrevious = false;
      continue;
    }
    if (code == end) break;
    if (havePrevious && next < 4096) ++next;
    if (havePrevious && next >= (1 << width) && width < 12) ++width;
    havePrevious = true;
  }
  if (bits > 0) data.push_back(static_cast<std::uint8_t>(pending));

  Bytes blocks;
  for (std::size_t at = 0; at < data.size(); at += blockSize) {
    const std::size_t length = std::min(blockSize, data.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(length));
    blocks.insert(blocks.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + length));
  }
  blocks.push_back(0);
  return blocks;
}

enum class Clears { AtStartOnly, AtStartAndWhenFull, Never };

// The codes of a real LZW encoder for `pixels`; a full table is either kept
// unchanged to the end or cleared, as `clears` says.
inline std::vector<int> EncodeLzw(const Bytes& pixels, int minCodeSize, Clears clears = Clears::AtStartOnly) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::vector<int> codes;
  std::map<std::pair<int, int>, int> table;
  int next = end + 1;
  if (clears != Clears::Never) codes.push_back(clear);
  int string = -1;
  for (std::uint8_t pixel : pixels) {
    if (string < 0) {
      string = pixel;
      continue;
    }
    if (auto found = table.find({string, pixel}); found != table.end()) {
      string = found->second;
      continue;
    }
    codes.push_back(string);
    if (next < 4096) {
      table[{string, pixel}] = next++;
    } else if (clears == Clears::AtStartAndWhenFull) {
      codes.push_back(clear);
      table.clear();
      next = end + 1;
    }
    string = pixel;
  }
  if (string >= 0) codes.push_back(string);
  codes.push_back(end);
  return codes;
}

// What a test GIF is made of; MakeGif writes it out.
struct GifRecipe {
  int width = 4;
  int height = 4;
  int tableBits = 2;        // the global table holds 2^tableBits entries; 0 bits: no table
  bool globalTable = true;
  int localTableBits = 0;   // a local table of 2^localTableBits entries when not 0
  bool interlaced = false;
  Bytes betweenTablesAndImage;  // e.g. extension blocks
  int minCodeSize = 2;
  Bytes data;               // sub-blocks with terminator, as PackCodes gives them
};

// A colour table whose entry i is (i, 255 - i, i * 3) in 8-bit levels.
inline Bytes TestColours(int entries, int salt = 0) {
  Bytes colours;
  for (int i = 0; i < entries; ++i) {
    colours.push_back(static_cast<std::uint8_t>(i + salt));
    colours.push_back(static_cast<std::uint8_t>(255 - i));
    colours.push_back(static_cast<std::uint8_t>(i * 3));
  }
  return colours;
}

inline Bytes MakeGif(const GifRecipe& recipe) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  auto le16 = [&](int value) {
    gif.push_back(static_cast<std::uint8_t>(value & 0xFF));
    gif.push_back(static_cast<std::uint8_t>(value >> 8));
  };
  le16(recipe.width);
  le16(recipe.height);
  gif.push_back(static_cast<std::uint8_t>(recipe.globalTable ? 0x80 | (recipe.tableBits - 1) : 0));
  gif.push_back(0);
  gif.push_back(0);
  if (recipe.globalTable) {
    Bytes colours = TestColours(1 << recipe.tableBits);
    gif.insert(gif.end(), colours.begin(), colours.end());
  }
  gif.insert(gif.end(), recipe.betweenTablesAndImage.begin(), recipe.betweenTablesAndImage.end());
  gif.push_back(',');
  le16(0);
  le16(0);
  le16(recipe.width);
  le16(recipe.height);
  std::uint8_t flags = recipe.interlaced ? 0x40 : 0;
  if (recipe.localTableBits > 0) flags = static_cast<std::uint8_t>(flags | 0x80 | (recipe.localTableBits - 1));
  gif.push_back(flags);
  if (recipe.localTableBits > 0) {
    Bytes colours = TestColours(1 << recipe.localTableBits, 7);
    gif.insert(gif.end(), colours.begin(), colours.end());
  }
  gif.push_back(static_cast<std::uint8_t>(recipe.minCodeSize));
  gif.insert(gif.end(), recipe.data.begin(), recipe.data.end());
  gif.push_back(';');
  return gif;
}

}  // namespace vlma1::testing
