// The graphics library. See graphics.h.
//
// The driver file is read with the host's C library, not through DosFile: a
// missing or broken driver is a result code of the library, never a run-time
// error. Its name is the registered name upper-cased plus ".BGI"; a folder
// entry that matches without regard to case is taken, as on a DOS disk, and
// in the current folder a memory file of that name comes first. The folder is
// the program's: relative to the folder that the drive mounts.
#include "platform/graphics.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/drive.h"
#include "platform/files.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/trace.h"

namespace vlma1 {

GraphicsState Graphics;

namespace {

constexpr std::string_view kDriverMagic = "VLMA1BGI";
constexpr std::uint8_t kDriverVersion = 1;
constexpr std::size_t kDriverHeaderBytes = kDriverMagic.size() + 2;
constexpr std::size_t kDriverModeBytes = 5;
// The library's own work buffer, taken from the heap with the driver.
constexpr std::size_t kGraphBufferBytes = 4096;
// The largest driver file the library loads; ours is a few dozen bytes.
constexpr long kMaxDriverBytes = 64 * 1024;

struct LibraryState {
  std::array<std::string, kUserDriverSlots> names;
  int registered = 0;
  int result = kGrOk;
  std::string driverFile;   // the file the last initialisation looked for, for the messages
  HeapBuffer driverMemory;  // the loaded driver and the work buffer, while graphics are on
};

LibraryState Library;

// ---------------------------------------------------------------------------
// The default palette

// Five levels from a ramp's least to its greatest component.
using Ramp = std::array<std::uint8_t, 5>;

// Three intensities (high, medium, low), each in three saturations.
constexpr std::array<Ramp, 9> kPaletteRamps = {{
    {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
    {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
    {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10},
}};

// The hue walk of each ramp, as ramp positions of red, green and blue: from
// blue through magenta, red, yellow, green and cyan back towards blue.
constexpr std::array<std::array<std::uint8_t, 3>, 24> kHueWalk = {{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

constexpr std::array<std::uint8_t, 16> kGreyLevels = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                                      0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};

// The 16 text colours, as the EGA-compatible first entries.
constexpr std::array<std::array<std::uint8_t, 3>, 16> kTextColours = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x2A}, {0x00, 0x2A, 0x00}, {0x00, 0x2A, 0x2A},
    {0x2A, 0x00, 0x00}, {0x2A, 0x00, 0x2A}, {0x2A, 0x15, 0x00}, {0x2A, 0x2A, 0x2A},
    {0x15, 0x15, 0x15}, {0x15, 0x15, 0x3F}, {0x15, 0x3F, 0x15}, {0x15, 0x3F, 0x3F},
    {0x3F, 0x15, 0x15}, {0x3F, 0x15, 0x3F}, {0x3F, 0x3F, 0x15}, {0x3F, 0x3F, 0x3F},
}};

constexpr DacPalette MakeDefaultVgaPalette() {
  DacPalette dac{};
  std::size_t at = 0;
  for (const auto& colour : kTextColours) {
    for (std::uint8_t level : colour) dac[at++] = level;
  }
  for (std::uint8_t grey : kGreyLevels) {
    for (int k = 0; k < 3; ++k) dac[at++] = grey;
  }
  for (const Ramp& ramp : kPaletteRamps) {
    for (const auto& hue : kHueWalk) {
      for (std::uint8_t position : hue) dac[at++] = ramp[position];
    }
  }
  return dac;  // the last 8 entries stay black
}

constexpr DacPalette kDefaultVgaPalette = MakeDefaultVgaPalette();

// ---------------------------------------------------------------------------
// Driver files

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The entry of `folder` whose name equals `wanted` without regard to case.
std::optional<std::string> FindCaseless(const std::string& folder, const std::string& wanted) {
  const std::string where = PathToRead(folder.empty() ? "." : folder);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(where.c_str()), closedir);
  if (!dir) return std::nullopt;
  while (const dirent* entry = readdir(dir.get())) {
    if (strcasecmp(entry->d_name, wanted.c_str()) == 0) return where + "/" + entry->d_name;
  }
  return std::nullopt;
}

std::uint16_t Le16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// Reads the driver file in `folder`: a memory file of its name when the
// folder is the current one, else the folder's entry; nothing when neither
// can be read.
std::optional<std::string> ReadDriverFile(const std::string& folder, const std::string& name) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(folder.empty() ? OpenMemoryFile(name) : nullptr, std::fclose);
  if (!file) {
    const std::optional<std::string> found = FindCaseless(folder, name);
    if (!found) return std::nullopt;
    file.reset(std::fopen(found->c_str(), "rb"));
  }
  if (!file) return std::nullopt;
  std::string bytes;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) {
    bytes.append(chunk, got);
    if (bytes.size() > static_cast<std::size_t>(kMaxDriverBytes)) return bytes;  // too large: refused as invalid
  }
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

// The size of `mode` as the driver file lists it; the result code otherwise.
int CheckDriver(const std::string& bytes, int mode, GraphicsModeSize& size) {
  if (bytes.size() < kDriverHeaderBytes || bytes.size() > static_cast<std::size_t>(kMaxDriverBytes) ||
      bytes.compare(0, kDriverMagic.size(), kDriverMagic) != 0 ||
      static_cast<std::uint8_t>(bytes[kDriverMagic.size()]) != kDriverVersion) {
    return kGrInvalidDriver;
  }
  const std::size_t count = static_cast<std::uint8_t>(bytes[kDriverMagic.size() + 1]);
  if (bytes.size() != kDriverHeaderBytes + count * kDriverModeBytes) return kGrInvalidDriver;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kDriverHeaderBytes + i * kDriverModeBytes;
    if (static_cast<std::uint8_t>(bytes[at]) != mode) continue;
    size = {Le16(bytes, at + 1), Le16(bytes, at + 3)};
    // Only the sizes this library can show are taken.
    // (std::any_of, not a ranges algorithm: the web edition's libc++ lacks it.)
    const bool shown = std::any_of(kSvgaModes.begin(), kSvgaModes.end(),
                                   [&](const GraphicsModeSize& s) { return s.width == size.width && s.height == size.height; });
    if (!shown) return kGrInvalidDriver;
    return kGrOk;
  }
  return kGrInvalidMode;
}

void SetResult(int code) { Library.result = code; }

// Drawing without graphics: the library's own complaint, as its unit did.
void RequireGraphics() {
  if (!Graphics.active) FailWithMessage(1, "BGI Error: Graphics not initialized (use InitGraph)\n");
}

void Touch() { ++Graphics.version; }

}  // namespace

const DacPalette& DefaultVgaPalette() { return kDefaultVgaPalette; }

std::string DriverFileBytes(std::string_view driverName) {
  (void)driverName;  // one driver exists; the name is for the file's reader
  std::string bytes(kDriverMagic);
  bytes += static_cast<char>(kDriverVersion);
  bytes += static_cast<char>(kSvgaModes.size());
  for (std::size_t mode = 0; mode < kSvgaModes.size(); ++mode) {
    bytes += static_cast<char>(mode);
    for (int value : {kSvgaModes[mode].width, kSvgaModes[mode].height}) {
      bytes += static_cast<char>(value & 0xFF);
      bytes += static_cast<char>(value >> 8);
    }
  }
  return bytes;
}

int RegisterDriver(const std::string& name) {
  const std::string upper = UpperCase(name);
  int number = kGrError;
  for (int i = 0; i < Library.registered; ++i) {
    if (Library.names[static_cast<std::size_t>(i)] == upper) number = kFirstUserDriver + i;
  }
  if (number == kGrError && Library.registered < kUserDriverSlots) {
    Library.names[static_cast<std::size_t>(Library.registered)] = upper;
    number = kFirstUserDriver + Library.registered++;
  }
  if (number == kGrError) SetResult(kGrError);
  TraceEvent("graph register " + name + " driver=" + std::to_string(number));
  return number;
}

void InitGraph(int driver, int mode, const std::string& path) {
  auto finish = [&](int result) {
    SetResult(result);
    TraceEvent("graph init driver=" + std::to_string(driver) + " mode=" + std::to_string(mode) + " result=" + std::to_string(result));
  };
  const int slot = driver - kFirstUserDriver;
  if (slot < 0 || slot >= Library.registered) return finish(kGrInvalidDeviceNum);
  if (Graphics.active) CloseGraph();

  Library.driverFile = Library.names[static_cast<std::size_t>(slot)] + ".BGI";
  const std::optional<std::string> bytes = ReadDriverFile(path, Library.driverFile);
  if (!bytes) return finish(kGrFileNotFound);
  GraphicsModeSize size{};
  if (const int checked = CheckDriver(*bytes, mode, size); checked != kGrOk) return finish(checked);

  const std::size_t needed = bytes->size() + kGraphBufferBytes;
  if (Heap.Free() < AccountedHeap::Charge(needed)) return finish(kGrNoLoadMem);
  Library.driverMemory = HeapBuffer(needed, "InitGraph");

  Graphics.active = true;
  Graphics.mode = mode;
  Graphics.width = size.width;
  Graphics.height = size.height;
  Graphics.pixels.assign(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), 0);
  Graphics.colour = 255;
  Graphics.x = Graphics.y = 0;
  Touch();
  Video.dac = kDefaultVgaPalette;
  finish(kGrOk);
}

int GraphResult() { return std::exchange(Library.result, kGrOk); }

std::string GraphErrorMsg(int code) {
  const std::string& driverFile = Library.driverFile;
  switch (code) {
    case kGrOk: return "No error";
    case kGrNoInitGraph: return "(BGI) graphics not installed";
    case kGrNotDetected: return "Graphics hardware not detected";
    case kGrFileNotFound: return "Device driver file not found (" + driverFile + ")";
    case kGrInvalidDriver: return "Invalid device driver file (" + driverFile + ")";
    case kGrNoLoadMem: return "Not enough memory to load driver";
    case kGrInvalidMode: return "Invalid graphics mode for selected driver";
    case kGrError: return "Graphics error";
    case kGrInvalidDeviceNum: return "Invalid device number";
    default: return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  if (!Graphics.active) return;
  Graphics.active = false;
  // The framebuffer keeps its memory, so the next mode set only clears it.
  Graphics.pixels.clear();
  Touch();
  Library.driverMemory.Release();
  TraceEvent("graph close");
  SetTextMode();
}

void ClearDevice() {
  RequireGraphics();
  // A fill of bytes is one memset, where a ranges fill can go byte by byte.
  std::fill(Graphics.pixels.begin(), Graphics.pixels.end(), std::uint8_t{0});
  Graphics.x = Graphics.y = 0;
  Touch();
}

void PutPixel(int x, int y, std::uint8_t colour) {
  RequireGraphics();
  if (x < 0 || y < 0 || x >= Graphics.width || y >= Graphics.height) return;
  Graphics.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Graphics.width) + static_cast<std::size_t>(x)] = colour;
  Touch();
}

void PutPixelRow(int x, int y, const std::uint8_t* colours, int count) {
  RequireGraphics();
  if (y < 0 || y >= Graphics.height || count <= 0) return;
  const int from = std::max(x, 0);
  const int to = std::min(x + count, Graphics.width);  // one past the last
  if (from >= to) return;
  std::copy(colours + (from - x), colours + (to - x),
            Graphics.pixels.begin() + static_cast<std::ptrdiff_t>(y) * Graphics.width + from);
  Touch();
}

std::uint8_t GetPixel(int x, int y) {
  RequireGraphics();
  if (x < 0 || y < 0 || x >= Graphics.width || y >= Graphics.height) return 0;
  return Graphics.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Graphics.width) + static_cast<std::size_t>(x)];
}

void SetColor(int colour) {
  RequireGraphics();
  Graphics.colour = static_cast<std::uint8_t>(colour & 0xFF);
}

void MoveTo(int x, int y) {
  RequireGraphics();
  Graphics.x = x;
  Graphics.y = y;
}

int GetX() {
  RequireGraphics();
  return Graphics.x;
}

int GetY() {
  RequireGraphics();
  return Graphics.y;
}

int GetMaxX() {
  RequireGraphics();
  return Graphics.width - 1;
}

int GetMaxY() {
  RequireGraphics();
  return Graphics.height - 1;
}

void OutText(std::string_view cp437Text) {
  RequireGraphics();
  for (char c : cp437Text) {
    const BiosGlyphRows& glyph = BiosGlyph8x8(static_cast<std::uint8_t>(c));
    for (int row = 0; row < kBiosGlyphSize; ++row) {
      for (int column = 0; column < kBiosGlyphSize; ++column) {
        if ((glyph[static_cast<std::size_t>(row)] << column) & 0x80) PutPixel(Graphics.x + column, Graphics.y + row, Graphics.colour);
      }
    }
    Graphics.x += kBiosGlyphSize;
  }
}

int TextWidth(std::string_view cp437Text) {
  RequireGraphics();
  return static_cast<int>(cp437Text.size()) * kBiosGlyphSize;
}

int TextHeight(std::string_view) {
  RequireGraphics();
  return kBiosGlyphSize;
}

void SetRgbPalette(int entry, int red, int green, int blue) {
  RequireGraphics();
  const std::uint8_t levels[3] = {static_cast<std::uint8_t>(red & 0x3F), static_cast<std::uint8_t>(green & 0x3F),
                                  static_cast<std::uint8_t>(blue & 0x3F)};
  WriteDacBlock(entry & 0xFF, 1, levels);
}

RgbImage RenderGraphicsScreen(const GraphicsState& graphics, const DacPalette& dac) {
  RgbImage image;
  image.width = graphics.width;
  image.height = graphics.height;
  image.pixels.resize(graphics.pixels.size() * 3);
  std::array<std::array<std::uint8_t, 3>, 256> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    for (std::size_t k = 0; k < 3; ++k) colours[i][k] = DacLevelTo8Bit(dac[i * 3 + k]);
  }
  std::uint8_t* out = image.pixels.data();
  for (std::uint8_t index : graphics.pixels) {
    const auto& colour = colours[index];
    out[0] = colour[0];
    out[1] = colour[1];
    out[2] = colour[2];
    out += 3;
  }
  return image;
}

IndexedImage GraphicsScreenIndexed(const GraphicsState& graphics, const DacPalette& dac) {
  IndexedImage image{graphics.width, graphics.height, std::vector<std::uint8_t>(dac.size()), graphics.pixels};
  for (std::size_t i = 0; i < dac.size(); ++i) image.palette[i] = DacLevelTo8Bit(dac[i]);
  return image;
}

void ResetGraphics() {
  Graphics = GraphicsState{};
  Library.names = {};
  Library.registered = 0;
  Library.result = kGrOk;
  Library.driverFile.clear();
  Library.driverMemory.Release();
}

}  // namespace vlma1
