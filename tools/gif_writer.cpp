// The GIF writer. See gif_writer.h.
#include "tools/gif_writer.h"

#include <stdexcept>
#include <unordered_map>

namespace vlma1::tools {

namespace {

// Codes go out least significant bit first, in sub-blocks of 255 bytes.
class CodePacker {
 public:
  void Put(int code, int bits) {
    accumulator_ |= static_cast<std::uint32_t>(code) << held_;
    held_ += bits;
    while (held_ >= 8) {
      bytes_.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
      accumulator_ >>= 8;
      held_ -= 8;
    }
  }
  std::vector<std::uint8_t> Blocks() {
    if (held_ > 0) bytes_.push_back(static_cast<std::uint8_t>(accumulator_ & 0xFF));
    std::vector<std::uint8_t> out;
    for (std::size_t at = 0; at < bytes_.size(); at += 255) {
      const std::size_t size = std::min<std::size_t>(255, bytes_.size() - at);
      out.push_back(static_cast<std::uint8_t>(size));
      out.insert(out.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at), bytes_.begin() + static_cast<std::ptrdiff_t>(at + size));
    }
    out.push_back(0);
    return out;
  }

 private:
  std::uint32_t accumulator_ = 0;
  int held_ = 0;
  std::vector<std::uint8_t> bytes_;
};

std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> pixels, int minimumCodeSize) {
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  CodePacker packer;
  std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | byte) -> code
  int next = end + 1;
  int bits = minimumCodeSize + 1;
  packer.Put(clear, bits);
  int prefix = -1;
  for (std::uint8_t pixel : pixels) {
    if (prefix < 0) {
      prefix = pixel;
      continue;
    }
    const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | pixel;
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    packer.Put(prefix, bits);
    if (next < 4096) {
      table.emplace(key, next);
      // A decoder widens its codes once the code it would add next no longer fits.
      if (next == (1 << bits) && bits < 12) ++bits;
      ++next;
    } else {
      packer.Put(clear, bits);
      table.clear();
      next = end + 1;
      bits = minimumCodeSize + 1;
    }
    prefix = pixel;
  }
  if (prefix >= 0) packer.Put(prefix, bits);
  packer.Put(end, bits);
  return packer.Blocks();
}

void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(int width, int height, std::span<const std::uint8_t> pixels, std::span<const GifColour> palette) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || pixels.size() != static_cast<std::size_t>(width) * height ||
      palette.size() < 2 || palette.size() > 256) {
    throw std::invalid_argument("EncodeGif: a size, a pixel count or a palette out of range");
  }
  int depth = 1;
  while ((1 << depth) < static_cast<int>(palette.size())) ++depth;
  std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '7', 'a'};
  PutWord(out, width);
  PutWord(out, height);
  out.push_back(static_cast<std::uint8_t>(0x80 | (depth - 1) << 4 | (depth - 1)));  // global table, its depth and size
  out.push_back(0);                                                                  // background colour
  out.push_back(0);                                                                  // no aspect ratio
  for (int i = 0; i < (1 << depth); ++i) {
    const GifColour colour = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : GifColour{0, 0, 0};
    out.insert(out.end(), colour.begin(), colour.end());
  }
  out.push_back(',');
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, width);
  PutWord(out, height);
  out.push_back(0);  // no local table, not interlaced
  const int minimumCodeSize = depth < 2 ? 2 : depth;
  out.push_back(static_cast<std::uint8_t>(minimumCodeSize));
  const std::vector<std::uint8_t> data = Compress(pixels, minimumCodeSize);
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(';');
  return out;
}

}  // namespace vlma1::tools
