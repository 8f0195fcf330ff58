// The GIF picture: one image read from an offset of an archive, decoded in a
// single pass straight from the 2048-byte stream buffer and drawn row by row
// (or pass by pass when interlaced) as its rows are completed. No image-sized
// buffer exists: one row and the decoder's 4096-entry table.
//
// Readings of damaged or unusual data (the statuses are in picture.h):
//   - the archive is opened read-only;
//   - extension blocks between the colour tables and the image descriptor are
//     passed over, so a GIF89a picture with a comment or graphic control
//     block shows like any other;
//   - a picture of width 0 draws nothing; a row wider than the row buffer is
//     decoded whole and cut at the screen's edge;
//   - the picture's position and the logical screen play no part: the image
//     starts at the screen's top-left corner and is clipped at its edges.
#include <algorithm>
#include <bit>
#include <cstring>

#include "picture/picture.h"

namespace vlma1 {

namespace {

constexpr std::uint8_t kImageSeparator = ',';
constexpr std::uint8_t kExtensionIntroducer = '!';
constexpr std::uint8_t kHasColourTable = 0x80;
constexpr std::uint8_t kInterlacedImage = 0x40;
constexpr std::uint8_t kTableSizeBits = 0x07;

// The four interlace passes: the row each starts at and the step between rows.
struct InterlacePass {
  int firstRow;
  int step;
};
constexpr InterlacePass kInterlacePasses[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
constexpr int kPassCount = 4;

std::uint16_t Le16(const std::uint8_t* bytes) { return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

// Codes of the requested width from the image data's sub-blocks, least
// significant bit first across byte and block boundaries. A zero-length
// block or the end of the stream while codes are still wanted ends the data.
// Each sub-block is read whole into a block buffer (a block cut short by the
// end of the stream gives the bytes it has), and the next block is only
// looked at when its bits are wanted.
class GifPicture::SubBlockCodes {
 public:
  explicit SubBlockCodes(BufferedStream& stream) : stream_(stream) {}

  int Next(int width) {
    if (bits_ < width) {
      // Bytes for several codes at once: a word of the block, of which the
      // bytes that do not fit stay above the pending bits. They are the
      // block's next bytes, so adding them again later changes nothing, and
      // none is left once the block's end is reached.
      if (end_ - at_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at_, sizeof word);
        pending_ |= word << bits_;
        const int taken = (kPendingBits - 1 - bits_) / 8;
        at_ += taken;
        bits_ += taken * 8;
      }
      while (bits_ < width) {
        if (at_ == end_ && !NextBlock()) return LzwDecoder::kNoCode;
        pending_ |= static_cast<std::uint64_t>(*at_++) << bits_;
        bits_ += 8;
      }
    }
    const int code = static_cast<int>(pending_ & ((1u << width) - 1));
    pending_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  static constexpr int kPendingBits = 64;
  static_assert(std::endian::native == std::endian::little, "the block's bytes are read as words");

  // Reads the next sub-block; false when there is none to read from.
  bool NextBlock() {
    if (stream_.Status() != 0) return false;
    const std::size_t length = stream_.ReadByte();
    if (length == 0 || stream_.Status() != 0) return false;
    at_ = block_;
    end_ = block_ + stream_.Read(block_, length);
    return at_ != end_;
  }

  BufferedStream& stream_;
  std::uint8_t block_[255] = {};
  const std::uint8_t* at_ = block_;
  const std::uint8_t* end_ = block_;
  std::uint64_t pending_ = 0;
  int bits_ = 0;
};

// Gathers decoded strings into rows and draws each row once it is complete.
// A string that fits the rest of the row is written straight into the row
// buffer (Room, Commit); others are cut across rows by Put.
class GifPicture::RowAssembler {
 public:
  explicit RowAssembler(GifPicture& picture) : picture_(picture), missing_(picture.ImageWidth) {}

  std::uint8_t* Room(int count) {
    return count > 0 && count <= missing_ && fill_ + count <= kRowBufferBytes ? picture_.rowBuffer_ + fill_ : nullptr;
  }

  void Commit(int count) {
    fill_ += count;
    missing_ -= count;
    if (missing_ == 0) EndRow();
  }

  void Put(const std::uint8_t* bytes, int count) {
    if (picture_.ImageWidth == 0) return;
    while (count > 0) {
      const int take = std::min(count, missing_);
      if (fill_ < kRowBufferBytes) {
        std::memcpy(picture_.rowBuffer_ + fill_, bytes, static_cast<std::size_t>(std::min(take, kRowBufferBytes - fill_)));
      }
      fill_ += take;
      missing_ -= take;
      bytes += take;
      count -= take;
      if (missing_ == 0) EndRow();
    }
  }

 private:
  void EndRow() {
    picture_.DrawRow();
    fill_ = 0;
    missing_ = picture_.ImageWidth;
  }

  GifPicture& picture_;
  int missing_;
  int fill_ = 0;
};

void GifPicture::Open(const std::string& fileName, std::int32_t offset) {
  const std::string name = fileName.find('.') == std::string::npos ? fileName + ".gif" : fileName;
  stream_ = std::make_unique<BufferedStream>(name, kStreamBufferBytes, "GifPicture.Open(\"" + name + "\")");
  ReadHeaders(offset);
}

void GifPicture::OpenBytes(std::span<const std::uint8_t> bytes, std::int32_t offset) {
  stream_ = std::make_unique<BufferedStream>(bytes, kStreamBufferBytes, "GifPicture.Open");
  ReadHeaders(offset);
}

void GifPicture::SkipExtensions() {
  while (Separator == kExtensionIntroducer && stream_->Status() == 0) {
    stream_->ReadByte();  // the label
    for (std::uint8_t length; (length = stream_->ReadByte()) != 0 && stream_->Status() == 0;) {
      for (int i = 0; i < length; ++i) stream_->ReadByte();
    }
    ++SkippedExtensions;
    Separator = stream_->ReadByte();
  }
}

void GifPicture::ReadHeaders(std::int32_t offset) {
  BufferedStream& stream = *stream_;
  stream.Seek(offset);

  stream.Read(Signature, 3);
  stream.Read(Version, 3);
  if (std::memcmp(Signature, "GIF", 3) != 0) SetStatus(kGifNotGif);

  std::uint8_t screen[7];
  stream.Read(screen, sizeof screen);
  ScreenWidth = Le16(screen);
  ScreenHeight = Le16(screen + 2);
  ScreenFlags = screen[4];
  BackgroundIndex = screen[5];
  AspectRatio = screen[6];
  if (ScreenFlags & kHasColourTable) {
    ColourCount = static_cast<std::int16_t>(2 << (ScreenFlags & kTableSizeBits));
    stream.Read(GlobalColours, static_cast<std::size_t>(ColourCount) * 3);
  } else {
    SetStatus(kGifNoGlobalColours);
  }

  Separator = stream.ReadByte();
  SkipExtensions();
  std::uint8_t descriptor[9];
  stream.Read(descriptor, sizeof descriptor);
  ImageLeft = Le16(descriptor);
  ImageTop = Le16(descriptor + 2);
  ImageWidth = Le16(descriptor + 4);
  ImageHeight = Le16(descriptor + 6);
  ImageFlags = descriptor[8];
  if (Separator != kImageSeparator) SetStatus(kGifNoImageDescriptor);

  HasLocalColours = (ImageFlags & kHasColourTable) != 0;
  if (HasLocalColours) {
    ColourCount = static_cast<std::int16_t>(2 << (ImageFlags & kTableSizeBits));
    stream.Read(LocalColours, static_cast<std::size_t>(ColourCount) * 3);
  }
  if (ImageFlags & kInterlacedImage) {
    Interlaced = true;
    Pass = 0;
  }
  if (stream.Status() != 0) SetStatus(kGifNoStream);

  // What Open found is kept for tools; the picture's status starts afresh.
  OpenStatus = Status;
  SetStatus(0);
}

void GifPicture::Display() {
  StartGraphics(Mode, HasLocalColours ? std::span<const std::uint8_t>(LocalColours) : std::span<const std::uint8_t>(GlobalColours),
                ColourCount);
  Decode();
}

void GifPicture::Decode() {
  MinCodeSize = stream_->ReadByte();
  lzw_.Start(MinCodeSize);
  Row = 0;
  SubBlockCodes codes(*stream_);
  RowAssembler rows(*this);
  lzw_.Run(codes, rows);
  if (lzw_.Status() != 0) SetStatus(lzw_.Status());
}

void GifPicture::DrawRow() {
  PutPixelRow(0, Row, rowBuffer_, std::min<int>(ImageWidth, kRowBufferBytes));
  if (!Interlaced) {
    ++Row;
    return;
  }
  // Past the last pass the rows go on below the picture, clipped by the screen.
  Row += Pass < kPassCount ? kInterlacePasses[Pass].step : 1;
  while (Pass < kPassCount && Row >= ImageHeight) {
    ++Pass;
    if (Pass < kPassCount) Row = kInterlacePasses[Pass].firstRow;
  }
}

void GifPicture::Close() {
  WaitForEnterOrEscape();
  CloseGraph();
  Console.TextMode();
  stream_.reset();
}

}  // namespace vlma1
