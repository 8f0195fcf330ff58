// Checks the graphics library of the stand-in PC: the table of user drivers,
// InitGraph's result codes and messages for every way the driver file can be
// missing or wrong, the five modes, the default 256-colour palette, clipped
// drawing, the 8x8 text face, the heap charged while graphics are on, the
// library's own failure for drawing without graphics, the graphics snapshot
// files and the trace lines.
//
// Every test starts from a fresh platform in its own current directory, which
// is also the snapshot folder; driver files are written there as a test needs
// them.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform_fixture.h"
#include "snapshot_json.h"

namespace vlma1 {
namespace {

using testing::EndOf;

// InitGraph looks for this name plus ".BGI". The cases below find it in upper, lower or mixed
// case.
constexpr const char* kDriverName = "SVGA256";
// The exact text, trailing newline included, with which each drawing call made without graphics
// ends the program.
constexpr const char* kNotInitialised = "BGI Error: Graphics not initialized (use InitGraph)\n";

using Rgb = std::array<std::uint8_t, 3>;

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Writes straight to the host's file system, in binary so the driver bytes arrive unchanged,
// without going through the program's own files.
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}


// The DAC is flat, three six-bit levels per entry, so entry 200 is bytes 600 to 602.
Rgb DacEntry(const DacPalette& dac, int entry) {
  const auto at = static_cast<std::size_t>(entry) * 3;
  return {dac[at], dac[at + 1], dac[at + 2]};
}

// Colours are compared as text so that a failure prints the levels as numbers and not as raw
// bytes.
std::string Describe(const Rgb& c) { return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")"; }

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

// Uses libpng's simplified reader. The format is set to RGB after the header is read, so
// PNG_IMAGE_SIZE gives width * height * 3. A stride of 0 asks for packed rows. Either step failing
// yields nullopt.
std::optional<PngImage> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  PngImage image{static_cast<int>(png.width), static_cast<int>(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return image;
}

class GraphicsTest : public testing::PlatformTest {
 protected:
  // Registers the driver and puts its file in the current directory.
  static int DriverReady() {
    // The current directory is the test's work folder, so a plain InitGraph with an empty path
    // finds this file.
    WriteHostFile(std::string(kDriverName) + ".BGI", DriverFileBytes(kDriverName));
    return RegisterDriver(kDriverName);
  }

  // Graphics on in `mode`; the result is read, so GraphResult is 0 afterwards.
  static void StartGraphics(int mode) {
    // Reading GraphResult here clears it, so the test's own later reads start from kGrOk.
    InitGraph(DriverReady(), mode, "");
    ASSERT_EQ(GraphResult(), kGrOk);
    ASSERT_TRUE(Graphics.active);
  }

  static std::uint8_t PixelAt(int x, int y) {
    // The framebuffer is one byte per pixel in rows of `Graphics.width`, so (3, 2) in mode 0 is
    // byte 2 * 320 + 3 = 643.
    return Graphics.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Graphics.width) + static_cast<std::size_t>(x)];
  }

  // The trace lines written so far, without their time stamps.
  std::vector<std::string> TraceLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadWhole(workDir_ / "trace.txt"));
    // Drops everything up to the first space, which is the time stamp. A line with no space gives
    // npos + 1 = 0 and is kept whole.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
};

// ---------------------------------------------------------------------------
// The driver table

TEST_F(GraphicsTest, ANameRegisteredAgainWithoutRegardToCaseKeepsItsNumber) {
  EXPECT_EQ(RegisterDriver("SVGA256"), kFirstUserDriver);
  EXPECT_EQ(RegisterDriver("other"), kFirstUserDriver + 1);
  // Registering the same name again, in any case, returns the first number and takes no new slot,
  // so "other" stays at the next one.
  EXPECT_EQ(RegisterDriver("SVGA256"), kFirstUserDriver);
  EXPECT_EQ(RegisterDriver("svga256"), kFirstUserDriver);
  EXPECT_EQ(GraphResult(), kGrOk);
}

TEST_F(GraphicsTest, TenDistinctNamesFillTheTableAndAnEleventhIsAGraphicsError) {
  // After the reset the table is empty, so the i-th new name takes kFirstUserDriver + i.
  for (int i = 0; i < kUserDriverSlots; ++i) {
    EXPECT_EQ(RegisterDriver("DRV" + std::to_string(i)), kFirstUserDriver + i) << i;
  }
  EXPECT_EQ(GraphResult(), kGrOk);
  // Once the table is full, the eleventh name returns kGrError as its driver number and also
  // leaves it for GraphResult.
  EXPECT_EQ(RegisterDriver("ELEVENTH"), kGrError);
  EXPECT_EQ(GraphResult(), kGrError);
  EXPECT_EQ(GraphErrorMsg(kGrError), "Graphics error");
  // A name already in the full table still gives its number.
  EXPECT_EQ(RegisterDriver("drv3"), kFirstUserDriver + 3);
  // GraphResult was already cleared by the read above, so kGrOk here shows that finding an
  // existing name sets no error.
  EXPECT_EQ(GraphResult(), kGrOk);
}

// ---------------------------------------------------------------------------
// InitGraph's results

struct InitCase {
  const char* name;
  // Each setup runs after the work folder is emptied, so it alone decides which driver files
  // exist.
  std::function<void()> setup;  // files in the current directory
  std::string path;
  int mode;
  int result;
  std::string message;
};

// Drops the last `drop` bytes; `drop` must not exceed the file's size. Dropping 1 cuts the final
// mode short.
std::string TruncatedDriver(std::size_t drop) {
  std::string bytes = DriverFileBytes(kDriverName);
  bytes.resize(bytes.size() - drop);
  return bytes;
}

// Overwrites one byte in place; `at` must lie inside the driver's bytes.
std::string DriverWithByte(std::size_t at, char value) {
  std::string bytes = DriverFileBytes(kDriverName);
  bytes[at] = value;
  return bytes;
}

// The fuzz targets start graphics with the driver in memory, no file on disk.
TEST_F(GraphicsTest, ADriverInAMemoryFileServesTheCurrentFolderOnlyWhileItLives) {
  // The driver is registered before the memory file exists, since only InitGraph looks for the
  // file.
  const int driver = RegisterDriver("svga256");
  {
    MemoryFile memory("svga256.bgi");
    const std::string bytes = DriverFileBytes(kDriverName);
    // While `memory` lives, its bytes answer for svga256.bgi in the current folder, and nothing is
    // written to disk.
    memory.Assign(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    InitGraph(driver, 4, "");
    EXPECT_EQ(GraphResult(), kGrOk);
    EXPECT_EQ(Graphics.width, 1024);
    // A non-empty path sends the search to a folder on disk, where the memory file does not count.
    InitGraph(driver, 0, "drivers");
    EXPECT_EQ(GraphResult(), kGrFileNotFound) << "a path names a folder on disk";
  }
  // `memory` has gone out of scope, so the same call now finds no file.
  InitGraph(driver, 0, "");
  EXPECT_EQ(GraphResult(), kGrFileNotFound);
}

TEST_F(GraphicsTest, InitGraphGivesTheResultCodeAndMessageOfEveryDriverFileProblem) {
  const std::string notFound = "Device driver file not found (SVGA256.BGI)";
  const std::string invalid = "Invalid device driver file (SVGA256.BGI)";
  const std::string badMode = "Invalid graphics mode for selected driver";
  const std::string good = DriverFileBytes(kDriverName);
  // Each lambda returns a setup that captures its name and bytes by value, so the strings outlive
  // the table's construction. `folder` writes into drivers/ under the current folder.
  auto file = [](const std::string& name, const std::string& bytes) { return [=] { WriteHostFile(name, bytes); }; };
  auto folder = [](const std::string& name, const std::string& bytes) {
    return [=] {
      std::filesystem::create_directories("drivers");
      WriteHostFile(std::filesystem::path("drivers") / name, bytes);
    };
  };
  const InitCase cases[] = {
      {"no driver file", [] {}, "", 0, kGrFileNotFound, notFound},
      {"another driver's file only", file("OTHER.BGI", good), "", 0, kGrFileNotFound, notFound},
      {"a folder of the driver's name", [] { std::filesystem::create_directory("SVGA256.BGI"); }, "", 0, kGrFileNotFound, notFound},
      {"an empty file", file("SVGA256.BGI", ""), "", 0, kGrInvalidDriver, invalid},
      {"bad magic", file("SVGA256.BGI", DriverWithByte(0, 'X')), "", 0, kGrInvalidDriver, invalid},
      {"another format version", file("SVGA256.BGI", DriverWithByte(8, 2)), "", 0, kGrInvalidDriver, invalid},
      {"header cut short", file("SVGA256.BGI", good.substr(0, 9)), "", 0, kGrInvalidDriver, invalid},
      {"last mode cut short", file("SVGA256.BGI", TruncatedDriver(1)), "", 0, kGrInvalidDriver, invalid},
      {"a byte too many", file("SVGA256.BGI", good + '\0'), "", 0, kGrInvalidDriver, invalid},
      {"a size the library cannot show", file("SVGA256.BGI", DriverWithByte(11, 0x41)), "", 0, kGrInvalidDriver, invalid},
      {"far too large", file("SVGA256.BGI", good + std::string(70000, '\0')), "", 0, kGrInvalidDriver, invalid},
      {"mode 5 not offered", file("SVGA256.BGI", good), "", 5, kGrInvalidMode, badMode},
      {"mode -1 not offered", file("SVGA256.BGI", good), "", -1, kGrInvalidMode, badMode},
      {"mode 256 not offered", file("SVGA256.BGI", good), "", 256, kGrInvalidMode, badMode},
      {"the file in upper case", file("SVGA256.BGI", good), "", 0, kGrOk, "No error"},
      {"the file in lower case", file("svga256.bgi", good), "", 0, kGrOk, "No error"},
      {"the file in mixed case", file("Svga256.Bgi", good), "", 4, kGrOk, "No error"},
      {"the file in the path's folder", folder("svga256.bgi", good), "drivers", 2, kGrOk, "No error"},
      {"the path's folder with a slash", folder("SVGA256.BGI", good), "drivers/", 3, kGrOk, "No error"},
      {"the path given, the file here", file("SVGA256.BGI", good), "drivers", 0, kGrFileNotFound, notFound},
      {"the file in a folder, no path", folder("SVGA256.BGI", good), "", 0, kGrFileNotFound, notFound},
  };
  // Each case gets a reset platform and an empty, freshly created work folder as the current
  // directory, so no file or registration from an earlier case remains.
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPlatform();
    std::filesystem::remove_all(workDir_);
    std::filesystem::create_directory(workDir_);
    std::filesystem::current_path(workDir_);
    c.setup();

    const int driver = RegisterDriver("svga256");
    // With the table emptied by the reset, the first registration must take the first user number.
    ASSERT_EQ(driver, kFirstUserDriver);
    // "DOS" is put on row 1 so that a failed start can be shown to leave the text screen
    // untouched.
    PlatformTest::Poke(1, 1, "DOS", 0x1E);
    const std::size_t heapBefore = Heap.Used();
    InitGraph(driver, c.mode, c.path);
    const int result = GraphResult();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(GraphErrorMsg(result), c.message);
    // Graphics come on exactly when the result is kGrOk.
    EXPECT_EQ(Graphics.active, c.result == kGrOk);
    if (c.result == kGrOk) {
      EXPECT_GT(Heap.Used(), heapBefore);
      // Only successful cases reach here, and their modes are 0 to 4, which index kSvgaModes.
      EXPECT_EQ(Graphics.width, kSvgaModes[static_cast<std::size_t>(c.mode)].width);
    } else {
      // A failed start leaves the text screen and the heap as they were.
      EXPECT_EQ(Heap.Used(), heapBefore);
      EXPECT_EQ(PlatformTest::RowText(1).substr(0, 3), "DOS");
      EXPECT_EQ(Video.dac, DefaultTextDac());
    }
  }
}

TEST_F(GraphicsTest, InitGraphWithADriverNumberNotRegisteredIsAnInvalidDeviceNumber) {
  WriteHostFile("SVGA256.BGI", DriverFileBytes(kDriverName));
  // The numbers tried are 0, one below the user range, the first user number with nothing
  // registered since the reset, and one past the last slot.
  for (int driver : {0, kFirstUserDriver - 1, kFirstUserDriver, kFirstUserDriver + kUserDriverSlots}) {
    InitGraph(driver, 0, "");
    EXPECT_EQ(GraphResult(), kGrInvalidDeviceNum) << driver;
  }
  EXPECT_EQ(GraphErrorMsg(kGrInvalidDeviceNum), "Invalid device number");
  EXPECT_FALSE(Graphics.active);
}

TEST_F(GraphicsTest, InitGraphWithoutRoomOnTheHeapIsNotEnoughMemory) {
  const int driver = DriverReady();
  // Leaves only 64 bytes free, too few for the driver's charge.
  HeapBuffer filler(Heap.Free() - 64, "filler");
  const std::size_t used = Heap.Used();
  InitGraph(driver, 0, "");
  EXPECT_EQ(GraphResult(), kGrNoLoadMem);
  EXPECT_EQ(GraphErrorMsg(kGrNoLoadMem), "Not enough memory to load driver");
  EXPECT_FALSE(Graphics.active);
  // A start refused for lack of memory charges nothing.
  EXPECT_EQ(Heap.Used(), used);
}

TEST_F(GraphicsTest, GraphResultIsZeroAgainOnceRead) {
  // No driver file exists in the fresh folder, so this start fails with kGrFileNotFound.
  InitGraph(RegisterDriver(kDriverName), 0, "");
  EXPECT_EQ(GraphResult(), kGrFileNotFound);
  EXPECT_EQ(GraphResult(), kGrOk);
  EXPECT_EQ(GraphResult(), kGrOk);
  EXPECT_EQ(GraphErrorMsg(kGrOk), "No error");
  // A code with no message of its own gets the generic text with the number in brackets.
  EXPECT_EQ(GraphErrorMsg(-99), "Graphics error (-99)");
}

// ---------------------------------------------------------------------------
// Modes and palette

TEST_F(GraphicsTest, EachModeHasItsSizeABlankScreenTheDefaultPaletteAndWhiteAtTheOrigin) {
  const GraphicsModeSize sizes[] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
  for (int mode = 0; mode < 5; ++mode) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Mode n is the n-th size, from 320x200 up to 1024x768.
    const auto [width, height] = sizes[mode];
    StartGraphics(mode);
    EXPECT_EQ(Graphics.mode, mode);
    EXPECT_EQ(Graphics.width, width);
    EXPECT_EQ(Graphics.height, height);
    EXPECT_EQ(GetMaxX(), width - 1);
    EXPECT_EQ(GetMaxY(), height - 1);
    // One byte per pixel, all zero after the start.
    ASSERT_EQ(Graphics.pixels.size(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    EXPECT_EQ(std::count(Graphics.pixels.begin(), Graphics.pixels.end(), 0), static_cast<std::ptrdiff_t>(Graphics.pixels.size()));
    EXPECT_EQ(Video.dac, DefaultVgaPalette());
    EXPECT_EQ(Graphics.colour, 255);
    EXPECT_EQ(GetX(), 0);
    EXPECT_EQ(GetY(), 0);
    // Graphics are closed before the next mode so that each start is a fresh one.
    CloseGraph();
  }
}

TEST_F(GraphicsTest, TheDefaultPaletteIsTheVgaBiosOne) {
  const DacPalette& dac = DefaultVgaPalette();
  struct Entry {
    int entry;
    Rgb levels;
  };
  const Entry entries[] = {
      // The 16 text colours; brown is 6.
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {6, {42, 21, 0}},    {7, {42, 42, 42}},   {8, {21, 21, 21}},
      {9, {21, 21, 63}},   {14, {63, 63, 21}},  {15, {63, 63, 63}},
      // The greys.
      {16, {0, 0, 0}},     {17, {5, 5, 5}},     {18, {8, 8, 8}},     {19, {11, 11, 11}},  {23, {24, 24, 24}},
      {28, {45, 45, 45}},  {30, {56, 56, 56}},  {31, {63, 63, 63}},
      // High intensity: blue, magenta, red, yellow, green, cyan; then less saturated.
      {32, {0, 0, 63}},    {33, {16, 0, 63}},   {36, {63, 0, 63}},   {40, {63, 0, 0}},    {44, {63, 63, 0}},
      {48, {0, 63, 0}},    {52, {0, 63, 63}},   {55, {0, 16, 63}},   {56, {31, 31, 63}},  {80, {45, 45, 63}},
      {103, {45, 49, 63}},
      // Medium and low intensity.
      {104, {0, 0, 28}},   {112, {28, 0, 0}},   {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},
      {184, {16, 0, 0}},   {200, {8, 8, 16}},   {224, {11, 11, 16}}, {247, {11, 12, 16}},
      // Black to the end.
      {248, {0, 0, 0}},    {251, {0, 0, 0}},    {255, {0, 0, 0}},
  };
  // Spot checks across the table's bands, compared as text so that failures read as numbers.
  for (const Entry& e : entries) EXPECT_EQ(Describe(DacEntry(dac, e.entry)), Describe(e.levels)) << "entry " << e.entry;
  // Every level fits in six bits.
  for (std::uint8_t level : dac) EXPECT_LE(level, 63);
}

TEST_F(GraphicsTest, SetRgbPaletteSetsOneEntryFromSixBitLevels) {
  StartGraphics(0);
  SetRgbPalette(200, 1, 2, 3);
  EXPECT_EQ(Describe(DacEntry(Video.dac, 200)), Describe({1, 2, 3}));
  // Levels keep only their low six bits: 74 gives 10, 255 gives 63 and 191 gives 63. Since 74
  // gives 10 and not 63, they are masked, not clamped.
  SetRgbPalette(7, 64 + 10, 255, 128 + 63);
  EXPECT_EQ(Describe(DacEntry(Video.dac, 7)), Describe({10, 63, 63}));
  // The neighbouring entry 8 keeps its default.
  EXPECT_EQ(Describe(DacEntry(Video.dac, 8)), Describe(DacEntry(DefaultVgaPalette(), 8)));
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(GraphicsTest, PutPixelSetsOnePixelAndClipsEverythingOffTheScreen) {
  StartGraphics(0);
  PutPixel(0, 0, 1);
  PutPixel(319, 199, 2);
  PutPixel(10, 20, 3);
  EXPECT_EQ(PixelAt(0, 0), 1);
  EXPECT_EQ(PixelAt(319, 199), 2);
  EXPECT_EQ(PixelAt(10, 20), 3);
  EXPECT_EQ(GetPixel(10, 20), 3);

  const std::vector<std::uint8_t> before = Graphics.pixels;
  const std::uint64_t version = Graphics.version;
  // These include points one past each edge and points far outside, such as -100000.
  const std::array<std::array<int, 2>, 8> outside = {{{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {320, 200}, {-1, -1}, {-100000, 5}, {5, 100000}}};
  for (const auto& [x, y] : outside) {
    PutPixel(x, y, 9);
    // Reading any pixel off the screen gives 0.
    EXPECT_EQ(GetPixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(Graphics.pixels, before);
  // The version counts framebuffer changes, so drawing that was wholly clipped must leave it
  // alone.
  EXPECT_EQ(Graphics.version, version) << "a clipped pixel changed nothing, so the frame is the same";
}

TEST_F(GraphicsTest, PutPixelRowDrawsWhatPutPixelWouldAndClipsTheRest) {
  StartGraphics(0);
  const std::array<std::uint8_t, 6> colours = {1, 2, 3, 4, 5, 6};
  PutPixelRow(10, 5, colours.data(), 6);
  // x starts at -3, so colours 4, 5 and 6 land at x = 0, 1 and 2.
  PutPixelRow(-3, 6, colours.data(), 6);   // the first three off the left edge
  // x starts at 317, so colours 1, 2 and 3 land at 317 to 319, and the rest is dropped.
  PutPixelRow(317, 7, colours.data(), 6);  // the last three off the right edge
  for (int i = 0; i < 6; ++i) EXPECT_EQ(PixelAt(10 + i, 5), colours[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(PixelAt(9, 5), 0);
  EXPECT_EQ(PixelAt(16, 5), 0);
  EXPECT_EQ(PixelAt(0, 6), 4);
  EXPECT_EQ(PixelAt(2, 6), 6);
  EXPECT_EQ(PixelAt(3, 6), 0);
  EXPECT_EQ(PixelAt(317, 7), 1);
  EXPECT_EQ(PixelAt(319, 7), 3);
  EXPECT_EQ(PixelAt(0, 8), 0) << "nothing wraps to the next row";

  const std::vector<std::uint8_t> before = Graphics.pixels;
  const std::uint64_t version = Graphics.version;
  // Rows above or below the screen, rows entirely left or right of it, and a count of 0 all draw
  // nothing.
  PutPixelRow(0, -1, colours.data(), 6);
  PutPixelRow(0, 200, colours.data(), 6);
  PutPixelRow(-6, 0, colours.data(), 6);
  PutPixelRow(320, 0, colours.data(), 6);
  PutPixelRow(0, 0, colours.data(), 0);
  EXPECT_EQ(Graphics.pixels, before);
  EXPECT_EQ(Graphics.version, version);
}

TEST_F(GraphicsTest, EveryFramebufferChangeGivesANewVersion) {
  // Taken before graphics start; starting graphics must itself give a new version.
  const std::uint64_t start = Graphics.version;
  StartGraphics(0);
  std::uint64_t last = Graphics.version;
  EXPECT_NE(last, start);
  // Reports whether the version moved since the last call, and remembers the current one.
  auto changed = [&] {
    const bool isNew = Graphics.version != last;
    last = Graphics.version;
    return isNew;
  };
  PutPixel(1, 1, 5);
  EXPECT_TRUE(changed());
  const std::uint8_t row[2] = {1, 2};
  PutPixelRow(0, 2, row, 2);
  EXPECT_TRUE(changed());
  OutText("x");
  EXPECT_TRUE(changed());
  ClearDevice();
  EXPECT_TRUE(changed());
  // Colour, position and palette are not the framebuffer.
  SetColor(4);
  MoveTo(3, 3);
  SetRgbPalette(1, 2, 3, 4);
  // Setting the colour, moving the position and changing the palette leave the version as it was.
  EXPECT_FALSE(changed());
  CloseGraph();
  // Closing and starting again each count as framebuffer changes.
  EXPECT_TRUE(changed());
  StartGraphics(0);
  EXPECT_TRUE(changed());
}

TEST_F(GraphicsTest, ClearDeviceBlanksTheScreenAndGoesHome) {
  StartGraphics(1);
  PutPixel(5, 5, 7);
  MoveTo(100, 50);
  ClearDevice();
  // Every pixel is 0 again, and the position is back at (0, 0).
  EXPECT_EQ(std::count(Graphics.pixels.begin(), Graphics.pixels.end(), 0), static_cast<std::ptrdiff_t>(Graphics.pixels.size()));
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
}

TEST_F(GraphicsTest, OutTextDrawsTheRomGlyphInTheCurrentColourAndMovesOnByItsWidth) {
  constexpr std::array<std::uint8_t, 8> kRomA = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
  EXPECT_EQ(BiosGlyph8x8('A'), kRomA);
  StartGraphics(0);
  SetColor(14);
  MoveTo(16, 24);
  OutText("A");
  // One character moves x on by 8 and leaves y as it is.
  EXPECT_EQ(GetX(), 24);
  EXPECT_EQ(GetY(), 24);
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      // Bit 7 of each row byte is the leftmost column; shifting left by `column` brings that
      // column's bit to 0x80.
      const bool set = ((kRomA[static_cast<std::size_t>(row)] << column) & 0x80) != 0;
      EXPECT_EQ(PixelAt(16 + column, 24 + row), set ? 14 : 0) << "row " << row << " column " << column;
    }
  }
  // Nothing around the cell is touched.
  for (int x = 14; x < 26; ++x) {
    EXPECT_EQ(PixelAt(x, 23), 0);
    EXPECT_EQ(PixelAt(x, 32), 0);
  }
  for (int y = 24; y < 32; ++y) {
    EXPECT_EQ(PixelAt(15, y), 0);
    EXPECT_EQ(PixelAt(24, y), 0);
  }

  // A string moves on by all its characters; the second starts where the first ended.
  SetColor(3);
  // Drawn from x = 24, two characters end at 24 + 16 = 40. The pixel checked next sits at the same
  // place in each new cell, at 24 and at 32.
  OutText("AA");
  EXPECT_EQ(GetX(), 40);
  EXPECT_EQ(PixelAt(24 + 2, 24), 3);
  EXPECT_EQ(PixelAt(32 + 2, 24), 3);
}

// Whether a glyph partly off the screen shows in part or not at all is left
// open; it never draws outside its own cell and the position moves on.
TEST_F(GraphicsTest, OutTextAtTheScreenEdgeDrawsNothingOutsideItsCellAndStillMovesOn) {
  StartGraphics(0);
  SetColor(9);
  struct Corner {
    int x, y;
  };
  // The corners are partly off the bottom-right, partly off the top-left, wholly off the left and
  // wholly off the right.
  for (const Corner& at : {Corner{316, 196}, Corner{-4, -4}, Corner{-8, 100}, Corner{320, 0}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    ClearDevice();
    MoveTo(at.x, at.y);
    OutText("A");
    // The position moves on by 8 even when nothing of the glyph could be drawn.
    EXPECT_EQ(GetX(), at.x + 8);
    EXPECT_EQ(GetY(), at.y);
    // After ClearDevice, any non-zero pixel outside the cell means the glyph drew beyond its own
    // cell.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const bool inCell = x >= at.x && x < at.x + 8 && y >= at.y && y < at.y + 8;
        if (!inCell) {
          ASSERT_EQ(PixelAt(x, y), 0) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(GraphicsTest, TextIsEightPixelsPerCharacterAndEightHigh) {
  StartGraphics(0);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("A"), 8);
  // Seven characters at 8 pixels each give 56.
  EXPECT_EQ(TextWidth("Velmora"), 56);
  EXPECT_EQ(TextHeight("Velmora"), 8);
}

// ---------------------------------------------------------------------------
// Closing, and drawing without graphics

TEST_F(GraphicsTest, CloseGraphGivesTheHeapBackAndSetsTheTextMode) {
  // Taken before graphics start, so closing must give back exactly what starting charged.
  const std::size_t before = Heap.Used();
  // "DOS" is put on the text screen before graphics, so the blank row checked after closing shows
  // that the text mode was set afresh.
  PlatformTest::Poke(1, 1, "DOS", 0x1E);
  StartGraphics(4);
  EXPECT_GT(Heap.Used(), before);
  CloseGraph();
  EXPECT_EQ(Heap.Used(), before);
  EXPECT_FALSE(Graphics.active);
  EXPECT_TRUE(Graphics.pixels.empty());
  EXPECT_EQ(Video.dac, DefaultTextDac());
  EXPECT_EQ(PlatformTest::RowText(1), std::string(80, ' '));
  EXPECT_EQ(CellAttr(1, 1), 0x07);
  EXPECT_TRUE(CursorVisible());
  // Closing again does nothing; graphics can start again.
  CloseGraph();
  EXPECT_EQ(Heap.Used(), before);
  StartGraphics(0);
  CloseGraph();
  EXPECT_EQ(Heap.Used(), before);
}

TEST_F(GraphicsTest, InitGraphWhileGraphicsAreOnChangesModeWithoutChargingTwice) {
  const std::size_t before = Heap.Used();
  StartGraphics(0);
  const std::size_t charged = Heap.Used();
  PutPixel(1, 1, 5);
  // A second InitGraph while graphics are on switches to mode 2 without a second charge. It also
  // blanks the screen, which is why (1, 1) reads 0 again.
  StartGraphics(2);
  EXPECT_EQ(Heap.Used(), charged);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(PixelAt(1, 1), 0);
  CloseGraph();
  EXPECT_EQ(Heap.Used(), before);
}

TEST_F(GraphicsTest, EveryDrawingCallWithoutGraphicsEndsTheProgramWithTheLibrarysMessage) {
  struct Call {
    const char* name;
    std::function<void()> call;
  };
  const Call calls[] = {
      {"ClearDevice", [] { ClearDevice(); }},
      {"PutPixel", [] { PutPixel(0, 0, 1); }},
      {"PutPixel off the screen", [] { PutPixel(-1, -1, 1); }},
      {"PutPixelRow", [] {
         const std::uint8_t row[1] = {1};
         PutPixelRow(0, 0, row, 1);
       }},
      {"GetPixel", [] { GetPixel(0, 0); }},
      {"SetColor", [] { SetColor(1); }},
      {"MoveTo", [] { MoveTo(1, 1); }},
      {"GetX", [] { GetX(); }},
      {"GetY", [] { GetY(); }},
      {"GetMaxX", [] { GetMaxX(); }},
      {"GetMaxY", [] { GetMaxY(); }},
      {"OutText", [] { OutText("A"); }},
      {"TextWidth", [] { TextWidth("A"); }},
      {"TextHeight", [] { TextHeight("A"); }},
      {"SetRgbPalette", [] { SetRgbPalette(1, 2, 3, 4); }},
  };
  // The same calls are tried before any InitGraph and again after a start and close.
  for (const bool afterClose : {false, true}) {
    if (afterClose) {
      StartGraphics(0);
      CloseGraph();
    }
    for (const Call& c : calls) {
      SCOPED_TRACE(std::string(c.name) + (afterClose ? " after CloseGraph" : " before InitGraph"));
      // Taken before the call, to show that a failing call leaves the palette alone.
      const DacPalette dac = Video.dac;
      const ProgramEnd end = EndOf(c.call);
      EXPECT_EQ(end.kind, EndKind::Failure);
      EXPECT_EQ(end.code, 1);
      EXPECT_EQ(end.message, kNotInitialised);
      EXPECT_EQ(Video.dac, dac);
    }
  }
  // The end's exit code is 1.
  ::testing::internal::CaptureStdout();
  // FinishProgram turns the failure into exit code 1 and prints the message to standard output.
  EXPECT_EQ(FinishProgram(EndOf([] { PutPixel(0, 0, 1); })), 1);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("BGI Error: Graphics not initialized (use InitGraph)"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Pictures of the framebuffer

TEST_F(GraphicsTest, RenderGraphicsScreenShowsEachIndexThroughTheDac) {
  StartGraphics(0);
  PutPixel(0, 0, 15);
  PutPixel(1, 0, 32);
  PutPixel(2, 0, 200);
  SetRgbPalette(200, 63, 32, 1);
  // Indexes 15 and 32 keep their default entries; entry 200 is changed after it was drawn, so the
  // picture reads the DAC as it stands now.
  const RgbImage image = RenderGraphicsScreen(Graphics, Video.dac);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  ASSERT_EQ(image.pixels.size(), 320u * 200u * 3u);
  auto at = [&](int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 3;
    return Rgb{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
  };
  // Entry 15's levels of 63 become 255.
  EXPECT_EQ(Describe(at(0, 0)), Describe({255, 255, 255}));
  // Entry 32, at (0, 0, 63), gives pure blue.
  EXPECT_EQ(Describe(at(1, 0)), Describe({0, 0, 255}));
  EXPECT_EQ(Describe(at(2, 0)), Describe({255, DacLevelTo8Bit(32), DacLevelTo8Bit(1)}));
  // An untouched pixel is index 0, which is black.
  EXPECT_EQ(Describe(at(3, 0)), Describe({0, 0, 0}));
}

TEST_F(GraphicsTest, ASnapshotInGraphicsWritesThePictureTheIndexesThePaletteAndTheMode) {
  StartGraphics(1);
  // The cast wraps x to its low byte, so the 640 pixels of the bottom row run through every index
  // from 0 to 255 and then start again.
  for (int x = 0; x < 640; ++x) PutPixel(x, 399, static_cast<std::uint8_t>(x));
  PutPixel(3, 2, 40);
  SetRgbPalette(40, 10, 20, 30);
  MoveTo(123, 45);
  WriteSnapshot("pic");

  std::optional<PngImage> png = ReadPng(workDir_ / "pic.png");
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 400);
  const RgbImage expected = RenderGraphicsScreen(Graphics, Video.dac);
  EXPECT_TRUE(png->rgb == expected.pixels) << "the PNG is not the framebuffer through the DAC";

  const std::string raw = ReadWhole(workDir_ / "pic.raw");
  ASSERT_EQ(raw.size(), 640u * 400u);
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), Graphics.pixels.begin(), [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  // This byte is pixel (3, 2), the one set to 40 above.
  EXPECT_EQ(static_cast<std::uint8_t>(raw[2 * 640 + 3]), 40);

  const std::string pal = ReadWhole(workDir_ / "pic.pal");
  // 256 entries of three levels each make 768 bytes.
  ASSERT_EQ(pal.size(), 768u);
  EXPECT_TRUE(std::equal(pal.begin(), pal.end(), Video.dac.begin(), [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
  // Levels are stored as six-bit values, not scaled: 10, 20 and 30 are the bytes 0x0A, 0x14 and
  // 0x1E.
  EXPECT_EQ(pal.substr(40 * 3, 3), std::string("\x0A\x14\x1E"));

  const testing::Json json = testing::ReadSnapshotJson(workDir_ / "pic.json");
  EXPECT_EQ(json.at("mode"), 1);
  EXPECT_EQ(json.at("width"), 640);
  EXPECT_EQ(json.at("height"), 400);
  EXPECT_EQ(json.at("position"), (testing::Json{{"x", 123}, {"y", 45}}));
  EXPECT_TRUE(json.at("time").is_number_unsigned()) << json;
  // None of the text snapshot's files.
  for (const char* name : {"pic.txt", "pic.scr"}) EXPECT_FALSE(std::filesystem::exists(workDir_ / name)) << name;

  // Back in text mode a snapshot is a text one again.
  CloseGraph();
  // After CloseGraph the same call writes the text snapshot's files, with mode "text".
  WriteSnapshot("text");
  EXPECT_TRUE(std::filesystem::exists(workDir_ / "text.scr"));
  EXPECT_EQ(testing::ReadSnapshotJson(workDir_ / "text.json").at("mode"), "text");
}

// ---------------------------------------------------------------------------
// The trace

TEST_F(GraphicsTest, RegisteringStartingAndClosingAreTraced) {
  OpenTrace((workDir_ / "trace.txt").string());
  WriteHostFile("SVGA256.BGI", DriverFileBytes(kDriverName));
  const int driver = RegisterDriver("svga256");
  // Mode 7 is not offered, so this start is traced with a failing result and the next one with 0.
  // The first user number is 11 in these lines.
  InitGraph(driver, 7, "");
  InitGraph(driver, 2, "");
  // Drawing writes no trace line.
  PutPixel(1, 1, 1);
  // Closing writes two lines, one for the close and one for the return to text mode.
  CloseGraph();
  // These nine names fill the table after svga256. Their lines are removed below, so FULL is
  // traced with the table-full number.
  for (int i = 1; i < kUserDriverSlots; ++i) RegisterDriver("D" + std::to_string(i));
  RegisterDriver("FULL");
  CloseTrace();

  std::vector<std::string> lines = TraceLines();
  std::erase_if(lines, [](const std::string& line) { return line.starts_with("graph register D"); });
  const std::vector<std::string> expected = {
      "graph register svga256 driver=11",
      "graph init driver=11 mode=7 result=-10",
      "graph init driver=11 mode=2 result=0",
      "graph close",
      "textmode",
      "graph register FULL driver=-11",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace vlma1
