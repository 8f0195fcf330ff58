// The GIF picture and its start-up: decoding edge cases on small pictures made
// here, interlace order, the palette, the wait text, the failure exits and
// damaged data, which must end cleanly with its status.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "picture/picture.h"
#include "platform_fixture.h"
#include "snapshot_json.h"
#include "test_gif.h"

namespace vlma1 {
namespace {

using testing::Bytes;
using testing::Clears;
using testing::EncodeLzw;
using testing::GifRecipe;
using testing::MakeGif;
using testing::PackCodes;

// Each test runs in the work folder PlatformTest sets up. The fixture keeps the picture it last
// showed in picture_, so a reference returned by Show stays valid only until the next Show
// replaces it. Tests that show several pictures call CloseGraph between them, so each Display
// starts graphics afresh.
class GifPictureTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Graphics start looks for this driver file in the work folder. The failure test removes it
    // and then writes it back.
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
  }

  // The picture is put `offset` bytes into the file, after filler bytes of 0xEE. A reader that
  // ignored the offset would meet filler instead of the GIF header.
  void WriteArchive(const Bytes& bytes, const std::string& name = "PICS.DAT", std::size_t offset = 0) {
    Bytes file(offset, 0xEE);
    file.insert(file.end(), bytes.begin(), bytes.end());
    std::ofstream(workDir_ / name, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }

  // Opens and displays a picture of the given bytes in `mode`; the picture
  // stays open for the test to look at.
  GifPicture& Show(const Bytes& gif, int mode = 0) {
    // Building a new picture destroys the previous one, along with any reference a test still
    // holds to it.
    picture_ = std::make_unique<GifPicture>();
    picture_->OpenBytes(gif, 0);
    // Mode is set after OpenBytes and before Display, which starts graphics in that mode.
    picture_->Mode = static_cast<std::int16_t>(mode);
    picture_->Display();
    return *picture_;
  }

  static std::uint8_t Pixel(int x, int y) { return GetPixel(x, y); }

  // The first `count` pixels of screen row y.
  static Bytes ScreenRow(int y, int count) {
    Bytes row;
    for (int x = 0; x < count; ++x) row.push_back(Pixel(x, y));
    return row;
  }

  std::unique_ptr<GifPicture> picture_;
};

// Pixels whose rows are easy to tell apart: row r holds colour r mod 4 then r+1 ...
Bytes RowPattern(int width, int height, int colours = 4) {
  Bytes pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<std::uint8_t>((y + x / 2) % colours));
  }
  return pixels;
}

// The colour table has 2^tableBits entries (4 bits gives 16 colours in the palette test). It
// follows the minimum code size, but never drops below 1 bit.
GifRecipe Encoded(const Bytes& pixels, int width, int height, int minCodeSize = 2, Clears clears = Clears::AtStartOnly) {
  GifRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  recipe.minCodeSize = minCodeSize;
  recipe.tableBits = std::max(1, minCodeSize);
  recipe.data = PackCodes(minCodeSize, EncodeLzw(pixels, minCodeSize, clears));
  return recipe;
}

TEST_F(GifPictureTest, DecodesRowsTopToBottomAtTheScreensCorner) {
  const Bytes pixels = RowPattern(10, 6);
  GifPicture& picture = Show(MakeGif(Encoded(pixels, 10, 6)));
  EXPECT_EQ(picture.Status, 0);
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(ScreenRow(y, 10), Bytes(pixels.begin() + y * 10, pixels.begin() + y * 10 + 10)) << "row " << y;
  }
}

// Interlace passes take rows 0, 8, 16, ..., then 4, 12, ..., then 2, 6, ..., then the odd rows.
// For height 5 this gives 0, then 4, then 2, then 1 and 3, which is the {0, 4, 2, 1, 3} case. For
// height 3 the second pass is empty.
TEST_F(GifPictureTest, InterlacedRowsLandInTheFourPassOrder) {
  struct Case {
    int height;
    std::vector<int> screenRows;  // where data rows 0, 1, 2, ... land
  };
  const Case cases[] = {
      {3, {0, 2, 1}},
      {20, {0, 8, 16, 4, 12, 2, 6, 10, 14, 18, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19}},
      {1, {0}},
      {5, {0, 4, 2, 1, 3}},
  };
  for (const Case& c : cases) {
    // Data row k is filled with colour k, so each screen row names its data row.
    Bytes pixels;
    for (int k = 0; k < c.height; ++k) pixels.insert(pixels.end(), 3, static_cast<std::uint8_t>(k));
    // A minimum code size of 5 gives 32 roots, enough for the colours 0 to 19 that height 20
    // needs.
    GifRecipe recipe = Encoded(pixels, 3, c.height, 5);
    recipe.interlaced = true;
    Show(MakeGif(recipe));
    for (std::size_t k = 0; k < c.screenRows.size(); ++k) {
      EXPECT_EQ(Pixel(1, c.screenRows[k]), k) << "height " << c.height << ", data row " << k;
    }
    CloseGraph();
  }
}

// A linear congruential sequence gives reproducible noise in 16 colours. Without further clears,
// the code table reaches its 12-bit limit long before the data ends.
TEST_F(GifPictureTest, FullTwelveBitTableWithoutClearKeepsDecodingCorrectly) {
  // Enough varied pixels to fill the table several times over.
  Bytes pixels(200 * 150);
  std::uint32_t seed = 12345;
  for (std::uint8_t& p : pixels) {
    seed = seed * 1103515245u + 12345u;
    p = static_cast<std::uint8_t>((seed >> 16) % 16);
  }
  GifPicture& picture = Show(MakeGif(Encoded(pixels, 200, 150, 4, Clears::AtStartOnly)));
  // The table-full status is expected even though every checked row is right. Decoding goes on
  // with the full table, and the status only records that it filled.
  EXPECT_EQ(picture.Status, kLzwTableFull);
  for (int y : {0, 74, 149}) EXPECT_EQ(ScreenRow(y, 200), Bytes(pixels.begin() + y * 200, pixels.begin() + (y + 1) * 200)) << y;

  CloseGraph();
  // The same pixels with a clear each time the table fills must also decode all the way to the
  // last row.
  Show(MakeGif(Encoded(pixels, 200, 150, 4, Clears::AtStartAndWhenFull)));
  EXPECT_EQ(ScreenRow(149, 200), Bytes(pixels.end() - 200, pixels.end()));
}

// In the first case, code 1 gives pixel 1 and code 2 gives pixel 2 while building slot 6 as "1 2";
// code 6 then repeats that pair. In the second case, code 6 is the slot still being made, so it
// reads as the previous string plus that string's first pixel: "3 3". The end-code case leaves the
// row empty, so only its status is checked.
TEST_F(GifPictureTest, HandMadeCodeStreams) {
  // Minimum code size 2: roots 0-3, clear 4, end 5, first free slot 6.
  struct Case {
    const char* what;
    std::vector<int> codes;
    Bytes row;  // the 4 pixels of the picture's single row
    int status;
  };
  const Case cases[] = {
      {"entries built and used", {4, 1, 2, 6, 5}, {1, 2, 1, 2}, 0},
      {"the code of the slot being made", {4, 3, 6, 2, 5}, {3, 3, 3, 2}, 0},
      {"several clears in a row", {4, 4, 4, 2, 4, 4, 3, 3, 3, 5}, {2, 3, 3, 3}, 0},
      {"a code at the free slot right after clears is 0", {4, 4, 6, 1, 1, 1, 5}, {0, 1, 1, 1}, 0},
      {"no clear at the start: the first code is a root", {1, 2, 6, 5}, {1, 2, 1, 2}, 0},
      {"a code above the free slot goes on with status 8", {4, 1, 1, 1, 1, 12, 5}, {1, 1, 1, 1}, kLzwBadCode},
      {"an end code right after a clear", {4, 2, 2, 4, 5}, {}, kLzwBadCode},
  };
  for (const Case& c : cases) {
    GifRecipe recipe;
    recipe.width = 4;
    recipe.height = 1;
    recipe.data = PackCodes(2, c.codes);
    GifPicture& picture = Show(MakeGif(recipe));
    EXPECT_EQ(picture.Status, c.status) << c.what;
    if (!c.row.empty()) {
      EXPECT_EQ(ScreenRow(0, 4), c.row) << c.what;
    }
    CloseGraph();
  }
}

TEST_F(GifPictureTest, DamagedDataEndsCleanlyWithItsStatus) {
  const Bytes pixels = RowPattern(8, 8);
  // The truncated and early-end cases below are cut from this whole encoding of an 8x8 pattern.
  const Bytes whole = PackCodes(2, EncodeLzw(pixels, 2), 4);

  // The data cut inside a sub-block, and cut by an early zero-length block.
  Bytes truncated(whole.begin(), whole.begin() + 7);
  Bytes earlyEnd(whole.begin(), whole.begin() + 5);
  earlyEnd.push_back(0);
  struct Case {
    const char* what;
    int minCodeSize;
    Bytes data;
    int status;
  };
  const Case cases[] = {
      {"the file ends inside the data", 2, truncated, kLzwDataEnded},
      {"a zero-length block while codes are wanted", 2, earlyEnd, kLzwDataEnded},
      {"no data at all", 2, {}, kLzwDataEnded},
      {"a minimum code size of 12 decodes nothing", 12, whole, kLzwBadCodeSize},
      {"a minimum code size of 10 is flagged but decoded", 10, PackCodes(10, EncodeLzw(pixels, 10)), kLzwBadCodeSize},
  };
  // An empty data list and too-large minimum code sizes must each end with their own status
  // instead of crashing. A size of 10 sets the status but the picture is still decoded; a size of
  // 12 decodes nothing.
  for (const Case& c : cases) {
    GifRecipe recipe;
    recipe.width = 8;
    recipe.height = 8;
    recipe.minCodeSize = c.minCodeSize;
    recipe.data = c.data;
    Bytes gif = MakeGif(recipe);
    if (c.data.empty()) gif.pop_back();  // nothing after the code size byte
    GifPicture& picture = Show(gif);
    EXPECT_EQ(picture.Status, c.status) << c.what;
    CloseGraph();
  }
}

TEST_F(GifPictureTest, WidthZeroDrawsNothingAndWideRowsAreCutAtTheScreenEdge) {
  // Twelve pixels of colour 3 are encoded for a picture 0 pixels wide. Not a single screen pixel
  // may take that colour.
  GifRecipe empty = Encoded(Bytes(12, 3), 0, 4);
  Show(MakeGif(empty));
  const Bytes& screen = Graphics.pixels;
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 3), 0);
  CloseGraph();

  // 1100 pixels a row: wider than the row buffer and than every screen.
  Bytes wide(1100 * 3);
  // In each row the first 1024 columns hold colour 1 plus the row number, and the rest hold 3. For
  // example, i = 1100 is row 1, column 0, so colour 2.
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<std::uint8_t>(i % 1100 < 1024 ? 1 + (i / 1100) : 3);
  GifPicture& picture = Show(MakeGif(Encoded(wide, 1100, 3)), 4);
  EXPECT_EQ(picture.Status, 0);
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(Pixel(0, y), 1 + y);
    EXPECT_EQ(Pixel(1023, y), 1 + y);
  }
}

// A 400x250 picture in mode 0: the screen shows the first 320 pixels of row 199. Status 0 shows
// the decoder read the data to its end rather than stopping at the screen's edge.
TEST_F(GifPictureTest, LargerPicturesShowTheirTopLeftPartAndDecodeToTheEnd) {
  const Bytes pixels = RowPattern(400, 250, 16);
  GifPicture& picture = Show(MakeGif(Encoded(pixels, 400, 250, 4)), 0);
  EXPECT_EQ(picture.Status, 0);
  EXPECT_EQ(ScreenRow(199, 320), Bytes(pixels.begin() + 199 * 400, pixels.begin() + 199 * 400 + 320));
}

// The DAC holds three bytes per entry at 6 bits each, hence the shift by 2. For entry 15, green is
// (255 - 15) >> 2 = 60. Bytes from 48 on, that is entries 16 and up, must equal the default
// palette.
TEST_F(GifPictureTest, PaletteComesFromTheTableInUseWithItsCount) {
  // 16 global colours: entries 0-15 change, 16 on keep the mode's defaults.
  GifRecipe global = Encoded(RowPattern(4, 4), 4, 4);
  global.tableBits = 4;
  GifPicture& first = Show(MakeGif(global));
  EXPECT_EQ(first.ColourCount, 16);
  EXPECT_EQ(Video.dac[15 * 3 + 1], (255 - 15) >> 2);
  EXPECT_EQ(std::vector<std::uint8_t>(Video.dac.begin() + 48, Video.dac.end()),
            std::vector<std::uint8_t>(DefaultVgaPalette().begin() + 48, DefaultVgaPalette().end()));
  CloseGraph();

  // A local table of 3 bits, 8 colours, takes over from the global one. Entry 8 onward then keeps
  // the default colours.
  GifRecipe local = global;
  local.localTableBits = 3;
  GifPicture& second = Show(MakeGif(local));
  EXPECT_TRUE(second.HasLocalColours);
  EXPECT_EQ(second.ColourCount, 8);
  EXPECT_EQ(Video.dac[7 * 3], (7 + 7) >> 2);  // the local table's own first level
  EXPECT_EQ(Video.dac[8 * 3 + 2], DefaultVgaPalette()[8 * 3 + 2]);
}

TEST_F(GifPictureTest, WaitTextIsCentredInColourFifteen) {
  // A one-pixel picture leaves the wait text in view.
  GifPicture& picture = Show(MakeGif(Encoded({0}, 1, 1)), 2);
  (void)picture;
  // Mode 2: x = (639 - 128) div 2 = 255, y = (479 - 8) div 2 = 235; "P" has ink in its first column.
  int inkLeft = 640, inkTop = 480;
  // This scan finds the leftmost column and topmost row of colour 15 anywhere on the 640x480
  // screen, which is where the wait text starts.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (Pixel(x, y) == 15) {
        inkLeft = std::min(inkLeft, x);
        inkTop = std::min(inkTop, y);
      }
    }
  }
  EXPECT_EQ(inkLeft, 255);
  EXPECT_EQ(inkTop, 235);
  // After the text is drawn, the drawing position is back at the corner.
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
}

TEST_F(GifPictureTest, ExtensionBlocksBeforeTheImageArePassedOver) {
  const Bytes pixels = RowPattern(6, 2);
  GifRecipe recipe = Encoded(pixels, 6, 2);
  // A graphic control block and a two-block comment.
  recipe.betweenTablesAndImage = {'!', 0xF9, 4, 0, 0, 0, 0, 0, '!', 0xFE, 3, 'a', 'b', 'c', 2, 'd', 'e', 0};
  // The graphic control block carries 4 data bytes and a terminator. The comment block has two
  // sub-blocks of 3 and 2 bytes, then 0. Both are counted as skipped.
  GifPicture& picture = Show(MakeGif(recipe));
  EXPECT_EQ(picture.SkippedExtensions, 2);
  EXPECT_EQ(picture.OpenStatus, 0);
  EXPECT_EQ(ScreenRow(1, 6), Bytes(pixels.begin() + 6, pixels.end()));
}

// Each header problem is recorded in OpenStatus, while Status, which the decoding sets, stays 0.
TEST_F(GifPictureTest, OpenRecordsHeaderProblemsThenStartsAfresh) {
  struct Case {
    const char* what;
    Bytes bytes;
    int openStatus;
  };
  Bytes notGif = MakeGif(Encoded({1}, 1, 1));
  notGif[0] = 'X';
  GifRecipe noTable = Encoded({1}, 1, 1);
  noTable.globalTable = false;
  Bytes noDescriptor = MakeGif(Encoded({1}, 1, 1));
  // Byte 25 follows the 6-byte signature, the 7-byte screen descriptor and a 4-colour global table
  // of 12 bytes. That is where the image separator sits, and it is overwritten here.
  noDescriptor[13 + 12] = '#';
  const Case cases[] = {
      {"not a GIF", notGif, kGifNotGif},
      {"no global colour table", MakeGif(noTable), kGifNoGlobalColours},
      {"no image descriptor", noDescriptor, kGifNoImageDescriptor},
      {"cut in the headers", Bytes(notGif.begin(), notGif.begin() + 9), kGifNoStream},
  };
  for (const Case& c : cases) {
    GifPicture picture;
    picture.OpenBytes(c.bytes, 0);
    EXPECT_EQ(picture.OpenStatus, c.openStatus) << c.what;
    EXPECT_EQ(picture.Status, 0) << c.what;
  }
}

TEST_F(GifPictureTest, ShowGifReadsItsOffsetAndWaitsForEnterOrEscape) {
  const Bytes pixels = RowPattern(5, 5);
  WriteArchive(MakeGif(Encoded(pixels, 5, 5)), "PICS.DAT", 1234);
  // Other keys, and an extended key whose scan code is not 13 or 27, are dropped.
  UseScript("snap:shown 'x' up #0 #28 snap:still enter");
  const std::size_t heapBefore = Heap.Used();
  // On return, graphics are closed, the heap is back to its earlier use, and the console has its
  // start attribute again.
  ShowGif(0, 1234, "PICS.DAT");
  EXPECT_FALSE(Graphics.active);
  EXPECT_EQ(Heap.Used(), heapBefore);
  EXPECT_EQ(Console.Attribute(), TextConsole::kStartAttribute);
  std::ifstream raw(workDir_ / "still.raw", std::ios::binary);
  Bytes screen((std::istreambuf_iterator<char>(raw)), {});
  // The still snapshot is taken while the picture waits for a key. Screen row 4 must hold the last
  // 5x5 row, pixels 20 to 24.
  ASSERT_EQ(screen.size(), 320u * 200u);
  EXPECT_EQ(Bytes(screen.begin() + 320 * 4, screen.begin() + 320 * 4 + 5), Bytes(pixels.begin() + 20, pixels.end()));
}

TEST_F(GifPictureTest, AMissingArchiveShowsNothingAndEnterStillReturns) {
  UseScript("snap:blank esc");
  ShowGif(1, 0, "NOSUCH");  // looked for as NOSUCH.gif
  EXPECT_FALSE(Graphics.active);
  // The snapshot taken during the wait records a 640-wide screen, so the wait for a key happens in
  // graphics even with no file to decode.
  EXPECT_EQ(testing::ReadSnapshotJson(workDir_ / "blank.json").at("width"), 640);
}

TEST_F(GifPictureTest, FileNamesWithoutADotGetTheGifExtension) {
  WriteArchive(MakeGif(Encoded({2}, 1, 1)), "logo.gif");
  GifPicture plain;
  plain.Open("logo", 0);
  EXPECT_EQ(plain.OpenStatus, 0);
  GifPicture dotted;
  dotted.Open("logo.", 0);  // used as it stands: no such file
  EXPECT_EQ(dotted.OpenStatus, kGifNoStream);
}

TEST_F(GifPictureTest, GraphicsStartFailuresEndWithTheirOwnMessages) {
  struct Case {
    const char* what;
    int mode;
    bool driverPresent;
    int code;
    std::string message;
  };
  const Case cases[] = {
      {"no driver file", 0, false, 99, "Graphics Error: Device driver file not found (SVGA256.BGI)\n"},
      {"a mode the driver lacks", 5, true, 99, "Graphics Error: Invalid graphics mode for selected driver\n"},
      {"a negative mode", -1, true, 99, "Graphics Error: Invalid graphics mode for selected driver\n"},
  };
  for (const Case& c : cases) {
    // Only the no-driver case removes the file. It is written back at the end of each case for the
    // next one.
    if (!c.driverPresent) std::filesystem::remove(workDir_ / "SVGA256.BGI");
    try {
      Show(MakeGif(Encoded({1}, 1, 1)), c.mode);
      ADD_FAILURE() << c.what << ": graphics started";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, EndKind::Failure) << c.what;
      EXPECT_EQ(end.code, c.code) << c.what;
      EXPECT_EQ(end.message, c.message) << c.what;
    }
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
  }
}

TEST_F(GifPictureTest, RepeatedPicturesNeverFillTheDriverTable) {
  // Showing many pictures in turn must not use up more driver slots each time, or later
  // registrations would fail.
  for (int i = 0; i < 3 * kUserDriverSlots; ++i) {
    Show(MakeGif(Encoded({1}, 1, 1)));
    CloseGraph();
  }
  // svga256 already holds one slot, so kUserDriverSlots - 1 further names fill the table and the
  // next one is refused.
  for (int i = 0; i < kUserDriverSlots - 1; ++i) RegisterDriver("other" + std::to_string(i));
  EXPECT_EQ(RegisterDriver("another"), kGrError);
  try {
    Show(MakeGif(Encoded({1}, 1, 1)));  // svga256 is in the table: no failure
  } catch (const ProgramEnd&) {
    ADD_FAILURE() << "a registered driver was refused";
  }
  CloseGraph();
  ResetGraphics();
  // After ResetGraphics these names take every slot before any picture is shown, so graphics start
  // ends the program with code 1.
  for (int i = 0; i < kUserDriverSlots; ++i) RegisterDriver("full" + std::to_string(i));
  try {
    Show(MakeGif(Encoded({1}, 1, 1)));
    ADD_FAILURE() << "graphics started with a full driver table";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code, 1);
    EXPECT_EQ(end.message, "Graphics Table Full");
  }
}

}  // namespace
}  // namespace vlma1
