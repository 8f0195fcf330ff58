// The picture viewer: graphics start-up with the 256-colour driver, the GIF
// picture and the way back to text mode.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "picture/lzw.h"
#include "platform/platform.h"

namespace vlma1 {

// --- Graphics start-up -------------------------------------------------------

// The driver every picture is drawn with, registered with an empty path so
// its file, SVGA256.BGI, is looked for in the current directory.
inline constexpr const char* kPictureDriver = "svga256";

// Registers the driver and enters graphics mode `mode`, writes the wait text
// centred in colour 15, then loads `count` entries of `colours` (8-bit red,
// green, blue triples) into the palette, each level divided by 4. Ends the
// program with "Graphics Table Full" (exit code 1) or "Graphics Error: " and
// the library's message (exit code 99) when graphics cannot start.
void StartGraphics(std::int16_t mode, std::span<const std::uint8_t> colours, int count);

// Reads keys until Enter or Escape (an extended key's scan code counts in
// place of its 0 byte) and returns the key that ended the wait.
std::uint8_t WaitForEnterOrEscape();

// --- The GIF picture ----------------------------------------------------------

// Status codes a picture records.
constexpr int kGifNoStream = 1;
constexpr int kGifNotGif = 2;
constexpr int kGifNoGlobalColours = 3;
constexpr int kGifNoImageDescriptor = 4;

// One GIF image read from a byte offset of an archive file and drawn row by
// row as it is decoded. Used in this order only: Open, set `Mode`, Display,
// Close. Problems in the data are recorded in `Status` and never stop the
// picture; nothing reads the status but tests and tools.
class GifPicture {
 public:
  // What the picture object weighs on the accounted heap: its fields in the
  // original layout, with a row buffer as wide as the widest screen.
  static constexpr std::size_t kChargeBytes = 19260;
  static constexpr std::size_t kStreamBufferBytes = 2048;
  // Longer rows are decoded whole and cut at the screen's edge.
  static constexpr int kRowBufferBytes = kWidestScreen;

  // Reads the headers and colour tables of the picture at `offset` of
  // `fileName` (".gif" appended to a name without a dot). Never fails: a
  // problem is recorded in Status.
  void Open(const std::string& fileName, std::int32_t offset);
  // The same, over bytes in memory (tools, tests and fuzzing).
  void OpenBytes(std::span<const std::uint8_t> bytes, std::int32_t offset);

  // Enters graphics, loads the picture's palette and decodes and draws it.
  void Display();
  // The decoding and drawing alone, in graphics already started.
  void Decode();

  // Waits for Enter or Escape, leaves graphics for the start-up text mode
  // and closes the stream.
  void Close();

  std::int16_t Mode = 0;

  // The headers as read.
  char Signature[3] = {};
  char Version[3] = {};
  std::uint16_t ScreenWidth = 0;
  std::uint16_t ScreenHeight = 0;
  std::uint8_t ScreenFlags = 0;
  std::uint8_t BackgroundIndex = 0;
  std::uint8_t AspectRatio = 0;
  std::uint8_t GlobalColours[768] = {};
  std::uint8_t LocalColours[768] = {};
  std::uint8_t Separator = 0;
  std::uint16_t ImageLeft = 0;
  std::uint16_t ImageTop = 0;
  std::uint16_t ImageWidth = 0;
  std::uint16_t ImageHeight = 0;
  std::uint8_t ImageFlags = 0;
  bool HasLocalColours = false;
  bool Interlaced = false;
  std::uint8_t MinCodeSize = 0;
  std::int16_t ColourCount = 0;
  int Row = 0;
  std::int16_t Status = 0;
  std::uint8_t Pass = 0;
  // Extension blocks passed over between the colour tables and the image.
  int SkippedExtensions = 0;
  // The last status Open recorded (1 to 4), kept for tools and tests: Open
  // itself ends with Status 0.
  std::int16_t OpenStatus = 0;

 private:
  void ReadHeaders(std::int32_t offset);
  void SkipExtensions();
  void DrawRow();
  void SetStatus(int status) { Status = static_cast<std::int16_t>(status); }

  class RowAssembler;
  class SubBlockCodes;

  std::unique_ptr<BufferedStream> stream_;
  LzwDecoder lzw_;
  std::uint8_t rowBuffer_[kRowBufferBytes] = {};
};

// --- The picture archive -------------------------------------------------------

inline constexpr const char* kPictureArchive = "VLMA1VGA.DAT";

// A picture of the archive: where its GIF header starts and the largest
// graphics mode it is shown in.
struct PictureItem {
  int item;
  std::int32_t offset;
  std::int16_t largestMode;
};

inline constexpr std::array<PictureItem, 3> kPictureItems = {{{1, 0, 2}, {2, 20414, 3}, {3, 85685, 1}}};

// Shows the picture at `offset` of `fileName` in graphics mode `mode`, from
// the wait text to the key that closes it; returns in the start-up text mode.
void ShowGif(std::int16_t mode, std::int32_t offset, const std::string& fileName);

// Shows graphics item `item`: pictures 1 to 3 in the mode the command line
// asks for (capped at each picture's largest), the ANSI miniatures 4 to 20;
// waits for Enter or Esc and returns in text mode. Other numbers do nothing.
void ShowVgaItem(std::uint8_t item);

}  // namespace vlma1
