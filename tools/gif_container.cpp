// GIF structure for the data tools. See gif_container.h.
#include "tools/gif_container.h"

#include <cstring>

namespace vlma1::tools {

namespace {

// A cursor over a byte span that starts at a given offset. Each read checks the bounds first and
// then moves the position forward. When bytes run out it throws GifFormatError, naming the part
// being read.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, std::size_t at) : bytes_(bytes), at_(at) {}

  std::span<const std::uint8_t> Take(std::size_t count, const char* what) {
    // The test is written as size - at_ < count rather than at_ + count > size, so a huge count
    // cannot overflow the sum. The first test keeps that subtraction from wrapping.
    if (at_ > bytes_.size() || bytes_.size() - at_ < count) throw GifFormatError(std::string("the file ends inside ") + what);
    std::span<const std::uint8_t> taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }
  std::uint8_t Byte(const char* what) { return Take(1, what)[0]; }
  bool AtEnd() const { return at_ >= bytes_.size(); }

  // The sub-blocks up to and including the zero-length terminator.
  std::span<const std::uint8_t> SubBlocks(const char* what) {
    const std::size_t start = at_;
    // Each sub-block is a length byte followed by that many bytes, and a zero length ends the run.
    // For example, bytes 02 AA BB 00 give a span of 4 bytes, terminator included.
    for (std::uint8_t length; (length = Byte(what)) != 0;) Take(length, what);
    return bytes_.subspan(start, at_ - start);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_;
};

// Reads a little-endian 16-bit word without a bounds check. The callers here pass only spans taken
// whole from Take, of 7 or 9 bytes, at offsets that fit.
int Le16(std::span<const std::uint8_t> bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

}  // namespace

GifLayout ReadGifLayout(std::span<const std::uint8_t> bytes, std::size_t offset) {
  GifLayout layout;
  Reader in(bytes, offset);

  std::span<const std::uint8_t> header = in.Take(6, "the header");
  if (std::memcmp(header.data(), "GIF87a", 6) != 0 && std::memcmp(header.data(), "GIF89a", 6) != 0) {
    throw GifFormatError("not a GIF file (no GIF87a or GIF89a header)");
  }
  std::span<const std::uint8_t> screen = in.Take(7, "the logical screen descriptor");
  // The screen descriptor holds the width at bytes 0-1, the height at 2-3 and the packed field at
  // 4.
  layout.screenWidth = Le16(screen, 0);
  layout.screenHeight = Le16(screen, 2);
  Append(layout.packed, header);
  Append(layout.packed, screen);
  // Bit 7 of the packed field flags a table, and its low three bits N give 2 << N entries of 3
  // bytes. For example, N = 7 gives 256 colours, or 768 bytes.
  if (screen[4] & 0x80) {
    layout.globalColours = 2 << (screen[4] & 7);
    Append(layout.packed, in.Take(static_cast<std::size_t>(layout.globalColours) * 3, "the global colour table"));
  }

  for (;;) {
    const std::uint8_t introducer = in.Byte("the blocks before the image");
    if (introducer == ',') break;
    if (introducer == ';') throw GifFormatError("the file holds no image");
    if (introducer != '!') throw GifFormatError("unknown block " + std::to_string(introducer) + " before the image");
    // The label byte and the sub-blocks are read only to skip them. Nothing is appended to packed,
    // so every extension before the image is left out of the archive's copy.
    in.Byte("an extension");
    in.SubBlocks("an extension");
    ++layout.extensionsDropped;
  }

  // The descriptor's words are left, top, width and height, followed by the packed field at byte
  // 8. Bit 0x40 of that field is interlace and 0x80 is the local table.
  std::span<const std::uint8_t> descriptor = in.Take(9, "the image descriptor");
  layout.width = Le16(descriptor, 4);
  layout.height = Le16(descriptor, 6);
  layout.interlaced = (descriptor[8] & 0x40) != 0;
  // The loop above consumed the ',' separator, so it is put back in front of the copied
  // descriptor.
  layout.packed.push_back(',');
  Append(layout.packed, descriptor);
  if (descriptor[8] & 0x80) {
    layout.localColours = 2 << (descriptor[8] & 7);
    Append(layout.packed, in.Take(static_cast<std::size_t>(layout.localColours) * 3, "the local colour table"));
  }
  layout.minCodeSize = in.Byte("the image data");
  layout.packed.push_back(static_cast<std::uint8_t>(layout.minCodeSize));
  Append(layout.packed, in.SubBlocks("the image data"));
  // The trailer is appended whether or not the source has one; what follows the first image is
  // never copied.
  layout.packed.push_back(';');

  // Whatever follows is dropped; more images are counted for the listing.
  while (!in.AtEnd()) {
    // After the image, an unknown byte quietly ends the scan, where before the image it throws. A
    // later block cut short still throws through Take.
    const std::uint8_t introducer = in.Byte("the blocks after the image");
    if (introducer == ';') break;
    if (introducer == '!') {
      in.Byte("an extension");
      in.SubBlocks("an extension");
    } else if (introducer == ',') {
      std::span<const std::uint8_t> next = in.Take(9, "an image descriptor");
      // The local table size follows the same 2 << N rule as the global table; this table is
      // skipped, not kept.
      if (next[8] & 0x80) in.Take(static_cast<std::size_t>(2 << (next[8] & 7)) * 3, "a local colour table");
      in.Byte("the image data");
      in.SubBlocks("the image data");
      ++layout.imagesDropped;
    } else {
      break;
    }
  }
  return layout;
}

}  // namespace vlma1::tools
