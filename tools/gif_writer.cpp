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

// Greedy LZW, the code width following the decoder's table, which runs
// one entry behind the coder's: it adds no entry for the first code after a
// clear, and an entry for every code after that.
std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> pixels, int minimumCodeSize) {
  const int clear = 1 << minimumCodeSize;
  const int end = clear + 1;
  CodePacker packer;
  std::unordered_map<std::uint32_t, int> table;  // (prefix code << 8 | byte) -> code
  int next = end + 1;
  int bits = minimumCodeSize + 1;
  packer.Put(clear, bits);
  if (pixels.empty()) {
    packer.Put(end, bits);
    return packer.Blocks();
  }
  int prefix = pixels[0];
  bool fresh = true;  // the pending code is the first after a clear
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const std::uint32_t key = static_cast<std::uint32_t>(prefix) << 8 | pixels[i];
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    packer.Put(prefix, bits);
    fresh = false;
    table.emplace(key, next++);
    // The decoder reads the next code at the width that holds every code up to next - 1.
    if (next > (1 << bits) && bits < 12) ++bits;
    // A full table starts afresh before the decoder, one entry behind, has
    // filled its last entry.
    if (next == 4096) {
      packer.Put(clear, bits);
      table.clear();
      next = end + 1;
      bits = minimumCodeSize + 1;
      fresh = true;
    }
    prefix = pixels[i];
  }
  packer.Put(prefix, bits);
  // The decoder adds an entry for this last code too, unless it is the first
  // after a clear, and may widen before it reads the end code.
  if (!fresh && next + 1 > (1 << bits) && bits < 12) ++bits;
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
