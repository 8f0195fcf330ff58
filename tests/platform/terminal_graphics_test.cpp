// Checks graphics mode in the terminal: the protocol VLMA1_TERM_GRAPHICS and
// the environment choose; the 4:3 fitting of the picture in cells of either
// shape; symbols that replay, in libvterm, to the DAC's
// colours in 24-bit SGR (or xterm's 256) with no other control and only
// block glyphs; sixel pictures decoded back to their size, shape and
// colours; kitty pictures; a frame sent only when its version, mode or DAC
// changed or the terminal was resized; and the text screen repainted whole
// when graphics end.
//
// The framebuffer is made through the graphics library itself, with the
// driver file written into the test's own folder.
#include "platform/backends/terminal_graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/libvterm_terminal.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

using testing::PlatformTest;

using testing::Distance;
using testing::LibvtermTerminal;
using testing::Rgb;
using testing::Xterm256;

// The colour the monitor shows for DAC entry `entry`.
Rgb DacColour(const DacPalette& dac, int entry) {
  const auto at = static_cast<std::size_t>(entry) * 3;
  return {DacLevelTo8Bit(dac[at]), DacLevelTo8Bit(dac[at + 1]), DacLevelTo8Bit(dac[at + 2])};
}

// The glyphs symbols may use: space, full block, the halves, the quadrants.
const std::set<char32_t>& BlockGlyphs() {
  static const std::set<char32_t> glyphs = {U' ',      U'\u2588', U'\u2580', U'\u2584', U'\u258C', U'\u2590', U'\u2596', U'\u2597',
                                            U'\u2598', U'\u2599', U'\u259A', U'\u259B', U'\u259C', U'\u259D', U'\u259E', U'\u259F'};
  return glyphs;
}

// libvterm as the terminal (platform/libvterm_terminal.h), taking only what
// the picture painters send: CUP, SGR 0/5/25/38/48, ED 2, DECTCEM, DECSCUSR
// and UTF-8 text on the screen, sixel (DCS) and kitty (APC) pictures
// collected whole. Anything else, relative cursor moves too, is a problem.
LibvtermTerminal PictureTerminal(int columns, int rows) { return LibvtermTerminal(columns, rows, testing::CursorMoves::CupOnly); }

// ---------------------------------------------------------------------------
// A sixel decoder: raster attributes, RGB colour registers (percentages),
// colour selection, repeats, carriage return and next band.

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

std::optional<Picture> DecodeSixel(std::string_view body) {
  const std::size_t q = body.find('q');
  if (q == std::string_view::npos) return std::nullopt;
  std::size_t i = q + 1;
  auto numbers = [&] {
    std::vector<int> values;
    std::string number;
    while (i < body.size() && ((body[i] >= '0' && body[i] <= '9') || body[i] == ';')) {
      if (body[i] == ';') {
        values.push_back(number.empty() ? 0 : std::stoi(number));
        number.clear();
      } else {
        number += body[i];
      }
      ++i;
    }
    values.push_back(number.empty() ? 0 : std::stoi(number));
    return values;
  };
  Picture picture;
  std::map<int, Rgb> registers;
  int colour = 0, x = 0, band = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '"') {
      ++i;
      const std::vector<int> raster = numbers();
      if (raster.size() < 4) return std::nullopt;
      picture.width = raster[2];
      picture.height = raster[3];
      picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), Rgb{-1, -1, -1});
    } else if (c == '#') {
      ++i;
      const std::vector<int> values = numbers();
      colour = values[0];
      if (values.size() == 5) {
        if (values[1] != 2) return std::nullopt;
        auto level = [](int percent) { return (percent * 255 + 50) / 100; };
        registers[colour] = Rgb{level(values[2]), level(values[3]), level(values[4])};
      }
    } else if (c == '!' || (c >= '?' && c <= '~')) {
      int repeat = 1;
      if (c == '!') {
        ++i;
        repeat = numbers()[0];
      }
      if (i >= body.size()) return std::nullopt;
      const int bits = body[i++] - '?';
      for (int k = 0; k < repeat; ++k, ++x) {
        for (int bit = 0; bit < 6; ++bit) {
          const int y = band * 6 + bit;
          if ((bits >> bit & 1) != 0 && x < picture.width && y < picture.height) {
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = registers[colour];
          }
        }
      }
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return picture;
}

// The keys of a kitty command's control data ("a=T,f=32,...").
std::map<std::string, std::string> KittyKeys(std::string_view body) {
  std::map<std::string, std::string> keys;
  std::string_view control = body.substr(1, body.find(';') == std::string_view::npos ? std::string_view::npos : body.find(';') - 1);
  while (!control.empty()) {
    const std::size_t comma = control.find(',');
    const std::string_view pair = control.substr(0, comma);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos) keys[std::string(pair.substr(0, equals))] = std::string(pair.substr(equals + 1));
    control = comma == std::string_view::npos ? std::string_view() : control.substr(comma + 1);
  }
  return keys;
}

std::vector<std::uint8_t> Base64(std::string_view text) {
  std::vector<std::uint8_t> out;
  int bits = 0, value = 0;
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    else if (c >= '0' && c <= '9') v = c - '0' + 52;
    else if (c == '+') v = 62;
    else if (c == '/') v = 63;
    else continue;
    value = (value << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((value >> bits) & 0xFF));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------

TEST(TerminalGraphicsChoice, TheVariableForcesAProtocolAndABadValueIsRefused) {
  const std::vector<std::string> kitty = {"TERM=xterm-kitty", "KITTY_WINDOW_ID=1"};
  EXPECT_EQ(ChooseGraphicsProtocol("sixel", kitty), GraphicsProtocol::Sixel);
  EXPECT_EQ(ChooseGraphicsProtocol("kitty", {}), GraphicsProtocol::Kitty);
  EXPECT_EQ(ChooseGraphicsProtocol("symbols", kitty), GraphicsProtocol::Symbols);
  EXPECT_EQ(ChooseGraphicsProtocol("auto", kitty), GraphicsProtocol::Kitty);
  EXPECT_EQ(ChooseGraphicsProtocol("", kitty), GraphicsProtocol::Kitty);
  for (const char* bad : {"SIXEL", "Kitty", "sixels", " sixel", "none", "1", "auto "}) {
    EXPECT_EQ(ChooseGraphicsProtocol(bad, kitty), std::nullopt) << bad;
  }
  EXPECT_EQ(kGraphicsSettings, "auto, sixel, kitty, symbols");
}

TEST(TerminalGraphicsChoice, AutoLooksAtTheEnvironment) {
  using Env = std::vector<std::string>;
  auto detect = [](const Env& env) { return ChooseGraphicsProtocol("auto", env); };
  EXPECT_EQ(detect({"TERM=xterm-kitty"}), GraphicsProtocol::Kitty);
  EXPECT_EQ(detect({"TERM=xterm-256color", "KITTY_WINDOW_ID=3"}), GraphicsProtocol::Kitty);
  // Terminals chafa knows to take sixels.
  EXPECT_EQ(detect({"TERM=foot"}), GraphicsProtocol::Sixel);
  EXPECT_EQ(detect({"TERM=mlterm"}), GraphicsProtocol::Sixel);
  EXPECT_EQ(detect({"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}), GraphicsProtocol::Sixel);
  // Multiplexers pass no pictures, whatever the terminal outside.
  EXPECT_EQ(detect({"TERM=xterm-kitty", "TMUX=/tmp/tmux-0/default,1,0"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({"TERM=foot", "STY=1.pts-0.host"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({"TERM=screen-256color"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({"TERM=tmux-256color", "KITTY_WINDOW_ID=3"}), GraphicsProtocol::Symbols);
  // Plain terminals, xterm included (it takes sixels only as a VT340).
  EXPECT_EQ(detect({"TERM=xterm"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({"TERM=xterm-256color", "COLORTERM=truecolor", "VTE_VERSION=6003"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({"TERM=linux"}), GraphicsProtocol::Symbols);
  EXPECT_EQ(detect({}), GraphicsProtocol::Symbols);
  // A name that only starts like a variable does not count.
  EXPECT_EQ(detect({"TMUXX=1", "TERM=xterm-kitty"}), GraphicsProtocol::Kitty);
}

// The terminal backend asks no multiplexer to resize: it would not pass it on.
TEST(TerminalGraphicsChoice, MultiplexersAreKnownByTheirVariablesOrTerm) {
  struct Case {
    std::vector<std::string> environment;
    bool inside;
  };
  const Case cases[] = {
      {{"TERM=xterm-256color", "TMUX=/tmp/tmux-0/default,1,0"}, true},
      {{"TERM=xterm-256color", "STY=1.pts-0.host"}, true},
      {{"TERM=screen"}, true},
      {{"TERM=screen-256color"}, true},
      {{"TERM=tmux-256color"}, true},
      {{"TERM=xterm-256color"}, false},
      {{"TERM=xterm-kitty", "TMUXX=1", "XSTY=2"}, false},
      {{"TERM=linux"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const std::string& entry : c.environment) described += entry + " ";
    EXPECT_EQ(InsideMultiplexer(c.environment), c.inside) << described;
  }
}

// ---------------------------------------------------------------------------

double Shape(const GraphicsPlacement& place, CellPixels cell) {
  return static_cast<double>(place.columns * cell.width) / (place.rows * cell.height);
}

TEST(TerminalGraphicsFit, AnEightyByTwentyFiveTerminalShowsFourByThree) {
  const CellPixels tall{10, 20};
  EXPECT_EQ(FitGraphics({80, 25}, tall, 25), (GraphicsPlacement{6, 0, 67, 25}));
  // Pixel pictures keep off the last row.
  EXPECT_EQ(FitGraphics({80, 25}, tall, 24), (GraphicsPlacement{8, 0, 64, 24}));
  EXPECT_DOUBLE_EQ(Shape(FitGraphics({80, 25}, tall, 24), tall), 4.0 / 3.0);
  EXPECT_EQ(FitGraphics({200, 50}, tall, 50), (GraphicsPlacement{33, 0, 133, 50}));
}

TEST(TerminalGraphicsFit, ANarrowTerminalIsFilledAcrossAndCentredDown) {
  const CellPixels tall{10, 20};
  EXPECT_EQ(FitGraphics({40, 50}, tall, 50), (GraphicsPlacement{0, 17, 40, 15}));
  // Centred in the whole height, yet above the last row when it must be.
  const GraphicsPlacement place = FitGraphics({40, 16}, tall, 15);
  EXPECT_EQ(place.rows, 15);
  EXPECT_LE(place.row + place.rows, 15);
}

TEST(TerminalGraphicsFit, TheTerminalsPixelSizeGivesTheCellShape) {
  EXPECT_EQ(CellPixelsOf({80, 25}, {}), (CellPixels{10, 20}));
  EXPECT_EQ(CellPixelsOf({80, 25}, {640, 0}), (CellPixels{10, 20}));
  EXPECT_EQ(CellPixelsOf({80, 25}, {720, 400}), (CellPixels{9, 16}));
  EXPECT_EQ(CellPixelsOf({100, 40}, {1000, 1000}), (CellPixels{10, 25}));
  // Square cells: the picture is as many rows as three quarters of its columns.
  EXPECT_EQ(FitGraphics({80, 70}, CellPixels{8, 8}, 70), (GraphicsPlacement{0, 5, 80, 60}));
  EXPECT_EQ(FitGraphics({80, 50}, CellPixels{8, 8}, 50), (GraphicsPlacement{6, 0, 67, 50}));
  EXPECT_EQ(FitGraphics({80, 25}, CellPixels{9, 16}, 24), (GraphicsPlacement{11, 0, 57, 24}));
}

TEST(TerminalGraphicsFit, EverySizeGivesTheNearestShapeInsideTheTerminal) {
  for (const CellPixels cell : {CellPixels{10, 20}, CellPixels{9, 16}, CellPixels{8, 8}, CellPixels{7, 15}}) {
    for (int columns = 1; columns <= 240; columns += 7) {
      for (int rows = 1; rows <= 80; rows += 3) {
        for (const int usable : {rows, std::max(rows - 1, 1)}) {
          const GraphicsPlacement place = FitGraphics({columns, rows}, cell, usable);
          SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows) + " usable " + std::to_string(usable));
          ASSERT_GE(place.columns, 1);
          ASSERT_GE(place.rows, 1);
          ASSERT_GE(place.column, 0);
          ASSERT_GE(place.row, 0);
          ASSERT_LE(place.column + place.columns, columns);
          ASSERT_LE(place.row + place.rows, usable);
          // One side fills the terminal...
          ASSERT_TRUE(place.columns == columns || place.rows == usable);
          // ...and the other is the nearest to 4:3 that fits.
          const double error = std::abs(Shape(place, cell) - 4.0 / 3.0);
          if (place.columns == columns) {
            for (const int other : {place.rows - 1, place.rows + 1}) {
              if (other >= 1 && other <= usable) {
                ASSERT_LE(error, std::abs(Shape({0, 0, columns, other}, cell) - 4.0 / 3.0) + 1e-9);
              }
            }
          } else {
            for (const int other : {place.columns - 1, place.columns + 1}) {
              if (other >= 1 && other <= columns) {
                ASSERT_LE(error, std::abs(Shape({0, 0, other, usable}, cell) - 4.0 / 3.0) + 1e-9);
              }
            }
          }
          // Centred: the margins differ by at most one cell.
          ASSERT_LE(std::abs((columns - place.columns - place.column) - place.column), 1);
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------

class TerminalGraphicsTest : public PlatformTest {
 protected:
  // Graphics mode `mode` of the 256-colour driver, through the library.
  static void StartGraphics(int mode) {
    const int driver = RegisterDriver("svga256");
    std::ofstream("SVGA256.BGI", std::ios::binary) << DriverFileBytes("svga256");
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), kGrOk);
  }

  // The left half in colour `left`, the right half in `right`.
  static void FillHalves(std::uint8_t left, std::uint8_t right) {
    for (int y = 0; y < Graphics.height; ++y) {
      for (int x = 0; x < Graphics.width; ++x) PutPixel(x, y, x < Graphics.width / 2 ? left : right);
    }
  }
};

TEST_F(TerminalGraphicsTest, SymbolsShowTheDacColoursIn24BitSgrWithBlockGlyphsOnly) {
  StartGraphics(0);
  SetRgbPalette(1, 63, 0, 21);
  SetRgbPalette(2, 0, 42, 63);
  FillHalves(1, 2);
  TerminalGraphicsPainter painter(GraphicsProtocol::Symbols, ColourDepth::TrueColour);
  painter.Resize({80, 25}, {});
  LibvtermTerminal vt = PictureTerminal(80, 25);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  EXPECT_TRUE(vt.pictures.empty());
  EXPECT_TRUE(vt.sawTrueColour);
  EXPECT_FALSE(vt.sawIndexed);
  EXPECT_EQ(vt.clears, 1);
  EXPECT_FALSE(vt.CursorVisible());
  for (char32_t glyph : vt.glyphsWritten) EXPECT_TRUE(BlockGlyphs().contains(glyph)) << "U+" << std::hex << static_cast<int>(glyph);

  // 67 columns from column 6; the halves meet in column 6 + 33.
  const Rgb left = DacColour(Video.dac, 1);
  const Rgb right = DacColour(Video.dac, 2);
  EXPECT_EQ(left, (Rgb{255, 0, 85}));
  EXPECT_EQ(vt.cellsWritten, 67 * 25);
  for (int row = 0; row < 25; ++row) {
    for (int column = 6; column < 73; ++column) {
      if (column == 39) continue;
      EXPECT_EQ(vt.Shown(column, row), std::set<Rgb>{column < 39 ? left : right}) << column << "," << row;
    }
    // The cell the halves share shows both, as near as chafa's averaging keeps them.
    const std::set<Rgb> shared = vt.Shown(39, row);
    ASSERT_EQ(shared.size(), 2u) << "row " << row;
    EXPECT_LE(Distance(*shared.begin(), right), 24 * 24) << *shared.begin();
    EXPECT_LE(Distance(*shared.rbegin(), left), 24 * 24) << *shared.rbegin();
    for (int column : {0, 5, 73, 79}) EXPECT_FALSE(vt.At(column, row).background.has_value()) << "margin " << column;
  }
}

TEST_F(TerminalGraphicsTest, NoPixelOrDacValueBecomesAControlByte) {
  StartGraphics(1);
  // Every palette index, the control-like ones too, in every DAC colour.
  for (int entry = 0; entry < 256; ++entry) SetRgbPalette(entry, entry % 64, (entry * 7) % 64, (entry * 13) % 64);
  for (int y = 0; y < Graphics.height; ++y) {
    for (int x = 0; x < Graphics.width; ++x) PutPixel(x, y, static_cast<std::uint8_t>((x * 3 + y * 5) & 0xFF));
  }
  for (const ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
    TerminalGraphicsPainter painter(GraphicsProtocol::Symbols, depth);
    painter.Resize({137, 41}, {});
    LibvtermTerminal vt = PictureTerminal(137, 41);
    const std::string bytes = painter.Paint(Graphics, Video.dac);
    vt.Replay(bytes);
    EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
    for (char32_t glyph : vt.glyphsWritten) EXPECT_TRUE(BlockGlyphs().contains(glyph));
    for (char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "byte " << int{byte};
    }
  }
}

TEST_F(TerminalGraphicsTest, XtermColoursStandForTheDacIn256ColourMode) {
  StartGraphics(0);
  SetRgbPalette(1, 63, 0, 21);
  SetRgbPalette(2, 10, 42, 63);
  FillHalves(1, 2);
  TerminalGraphicsPainter painter(GraphicsProtocol::Symbols, ColourDepth::Xterm256);
  painter.Resize({80, 25}, {});
  LibvtermTerminal vt = PictureTerminal(80, 25);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  EXPECT_TRUE(vt.sawIndexed);
  EXPECT_FALSE(vt.sawTrueColour);
  for (const auto& [column, entry] : {std::pair{10, 1}, std::pair{60, 2}}) {
    const std::set<Rgb> shown = vt.Shown(column, 12);
    ASSERT_EQ(shown.size(), 1u);
    const Rgb dac = DacColour(Video.dac, entry);
    const Rgb nearest =
        Xterm256(NearestXterm256(static_cast<std::uint8_t>(dac.r), static_cast<std::uint8_t>(dac.g), static_cast<std::uint8_t>(dac.b)));
    // The xterm colour shown is as near to the DAC's as the nearest one, give or take a step.
    EXPECT_LE(Distance(*shown.begin(), dac), Distance(nearest, dac) + 40 * 40) << *shown.begin() << " for " << dac;
  }
}

TEST_F(TerminalGraphicsTest, OnlyAChangedFrameIsSentAndOnlyItsChangedCells) {
  StartGraphics(0);
  FillHalves(1, 4);
  TerminalGraphicsPainter painter(GraphicsProtocol::Symbols, ColourDepth::TrueColour);
  painter.Resize({80, 25}, {});
  LibvtermTerminal vt = PictureTerminal(80, 25);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "") << "an unchanged frame sends nothing";

  // A block of pixels in a new colour: a new version, a few cells.
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) PutPixel(x, y, 14);
  }
  vt.cellsWritten = 0;
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  EXPECT_EQ(vt.clears, 0);
  EXPECT_GT(vt.cellsWritten, 0);
  EXPECT_LT(vt.cellsWritten, 67 * 25 / 4);
  EXPECT_EQ(vt.Shown(7, 1), std::set<Rgb>{DacColour(Video.dac, 14)});
  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "");

  // A DAC change alone repaints: a fade shows.
  SetRgbPalette(4, 20, 20, 20);
  vt.cellsWritten = 0;
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_GT(vt.cellsWritten, 0);
  EXPECT_EQ(vt.Shown(60, 20), std::set<Rgb>{DacColour(Video.dac, 4)});
  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "");

  // So does a new mode, and a resize repaints everything.
  StartGraphics(1);
  EXPECT_NE(painter.Paint(Graphics, Video.dac), "");
  painter.Resize({100, 30}, {});
  LibvtermTerminal big = PictureTerminal(100, 30);
  big.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_EQ(big.clears, 1);
  EXPECT_EQ(big.cellsWritten, 80 * 30);
  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "");
}

TEST_F(TerminalGraphicsTest, LeavingGraphicsRepaintsTheWholeTextScreen) {
  TerminalPainter text(ColourDepth::TrueColour, CursorShapes::Decscusr);
  TerminalGraphicsPainter pictures(GraphicsProtocol::Symbols, ColourDepth::TrueColour);
  text.Resize({80, 25});
  pictures.Resize({80, 25}, {});
  LibvtermTerminal vt = PictureTerminal(80, 25);
  Poke(1, 1, "before", 0x1E);
  vt.Replay(PaintTerminal(text, pictures, Video, Graphics));
  EXPECT_EQ(PaintTerminal(text, pictures, Video, Graphics), "");

  StartGraphics(0);
  FillHalves(9, 12);
  vt.Replay(PaintTerminal(text, pictures, Video, Graphics));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  EXPECT_EQ(vt.clears, 1);
  EXPECT_NE(vt.RowText(0).substr(0, 6), U"before");
  EXPECT_EQ(PaintTerminal(text, pictures, Video, Graphics), "");

  // CloseGraph sets the text mode: a blank screen, then the program writes.
  CloseGraph();
  Poke(1, 1, "after", 0x1E);
  vt.Replay(PaintTerminal(text, pictures, Video, Graphics));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  EXPECT_GE(vt.clears, 1);
  EXPECT_EQ(vt.RowText(0), U"after" + std::u32string(75, U' '));
  for (int row = 1; row < 25; ++row) EXPECT_EQ(vt.RowText(row), std::u32string(80, U' ')) << "row " << row;
  EXPECT_EQ(vt.At(0, 0).background, (Rgb{0, 0, 170}));
  EXPECT_EQ(PaintTerminal(text, pictures, Video, Graphics), "");
}

TEST_F(TerminalGraphicsTest, LeavingKittyGraphicsDeletesTheImages) {
  TerminalPainter text(ColourDepth::TrueColour, CursorShapes::Decscusr);
  TerminalGraphicsPainter pictures(GraphicsProtocol::Kitty, ColourDepth::TrueColour);
  StartGraphics(0);
  const std::string shown = PaintTerminal(text, pictures, Video, Graphics);
  EXPECT_NE(shown.find("\x1b_Ga=T"), std::string::npos);
  CloseGraph();
  const std::string back = PaintTerminal(text, pictures, Video, Graphics);
  EXPECT_EQ(back.find("\x1b_Ga=d,d=A,q=2\x1b\\"), back.find("\x1b_G")) << "the first kitty command deletes";
  EXPECT_NE(back.find("\x1b_Ga=d"), std::string::npos);
  EXPECT_NE(back.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(pictures.Leave(), "") << "nothing left to take away";
}

TEST_F(TerminalGraphicsTest, SixelPicturesAreFourByThreeAtTheTerminalsPixelSizeInTheDacColours) {
  StartGraphics(0);
  SetRgbPalette(1, 63, 0, 0);
  SetRgbPalette(2, 0, 0, 63);
  SetRgbPalette(3, 63, 63, 0);
  FillHalves(1, 2);
  PutPixel(0, 0, 3);  // one pixel, stretched to a block of its own
  TerminalGraphicsPainter painter(GraphicsProtocol::Sixel, ColourDepth::TrueColour);
  painter.Resize({80, 25}, {720, 400});  // 9x16 cells
  LibvtermTerminal vt = PictureTerminal(80, 25);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  ASSERT_EQ(vt.pictures.size(), 1u);
  const testing::VtPicture& sixel = vt.pictures[0];
  EXPECT_EQ(sixel.kind, 'P');
  EXPECT_EQ(sixel.column, 11);  // 57 columns, centred
  EXPECT_EQ(sixel.row, 0);
  const std::optional<Picture> picture = DecodeSixel(sixel.body);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 57 * 9);
  EXPECT_EQ(picture->height, 24 * 16);
  EXPECT_NEAR(static_cast<double>(picture->width) / picture->height, 4.0 / 3.0, 0.01);
  auto near = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3; };
  // 513 / 320 columns and 384 / 200 rows a pixel: pixel (0,0) covers (0..1, 0..1).
  EXPECT_TRUE(near(picture->At(0, 0), {255, 255, 0})) << picture->At(0, 0);
  EXPECT_TRUE(near(picture->At(1, 1), {255, 255, 0})) << picture->At(1, 1);
  EXPECT_TRUE(near(picture->At(2, 2), {255, 0, 0})) << picture->At(2, 2);
  EXPECT_TRUE(near(picture->At(100, 300), {255, 0, 0})) << picture->At(100, 300);
  EXPECT_TRUE(near(picture->At(400, 100), {0, 0, 255})) << picture->At(400, 100);
  EXPECT_TRUE(near(picture->At(512, 383), {0, 0, 255}));
  // The halves meet at the picture's middle, sharply.
  EXPECT_TRUE(near(picture->At(255, 50), {255, 0, 0}));
  EXPECT_TRUE(near(picture->At(257, 50), {0, 0, 255}));

  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "");
  PutPixel(300, 150, 3);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_EQ(vt.clears, 0);
  ASSERT_EQ(vt.pictures.size(), 1u) << "a changed frame is sent whole";
  EXPECT_EQ(vt.pictures[0].column, 11);
  SetRgbPalette(2, 0, 63, 0);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  ASSERT_EQ(vt.pictures.size(), 1u);
  const std::optional<Picture> faded = DecodeSixel(vt.pictures[0].body);
  ASSERT_TRUE(faded.has_value());
  EXPECT_TRUE(near(faded->At(400, 100), {0, 255, 0})) << faded->At(400, 100);
}

TEST_F(TerminalGraphicsTest, KittyPicturesCoverTheirCellsWithTheModesPixels) {
  StartGraphics(0);
  SetRgbPalette(1, 63, 0, 0);
  SetRgbPalette(2, 0, 0, 63);
  FillHalves(1, 2);
  TerminalGraphicsPainter painter(GraphicsProtocol::Kitty, ColourDepth::TrueColour);
  painter.Resize({80, 25}, {});
  LibvtermTerminal vt = PictureTerminal(80, 25);
  vt.Replay(painter.Paint(Graphics, Video.dac));
  EXPECT_TRUE(vt.problems.empty()) << vt.problems.front();
  ASSERT_FALSE(vt.pictures.empty());
  std::map<std::string, std::string> keys = KittyKeys(vt.pictures[0].body);
  EXPECT_EQ(keys["a"], "d") << "a clear deletes what kitty showed";
  std::string data;
  std::optional<std::map<std::string, std::string>> image;
  for (const testing::VtPicture& command : vt.pictures) {
    keys = KittyKeys(command.body);
    if (keys["a"] == "T") {
      image = keys;
      EXPECT_EQ(command.column, 8);
      EXPECT_EQ(command.row, 0);
    }
    const std::size_t semicolon = command.body.find(';');
    if (semicolon != std::string::npos) data += command.body.substr(semicolon + 1);
  }
  ASSERT_TRUE(image.has_value());
  const std::vector<std::uint8_t> rgb = Base64(data);
  // 64x24 cells; the terminal tells no pixel size, so the mode's pixels,
  // for the terminal to stretch; the cursor stays; no answer comes back.
  EXPECT_EQ((*image)["c"], "64");
  EXPECT_EQ((*image)["r"], "24");
  EXPECT_EQ((*image)["s"], "320");
  EXPECT_EQ((*image)["v"], "200");
  EXPECT_EQ((*image)["f"], "24");
  EXPECT_EQ((*image)["C"], "1");
  EXPECT_EQ((*image)["q"], "2");
  ASSERT_EQ(rgb.size(), 320u * 200u * 3u);
  for (int y : {0, 100, 199}) {
    for (int x : {0, 159, 160, 319}) {
      const std::size_t at = (static_cast<std::size_t>(y) * 320 + static_cast<std::size_t>(x)) * 3;
      EXPECT_EQ((Rgb{rgb[at], rgb[at + 1], rgb[at + 2]}), x < 160 ? (Rgb{255, 0, 0}) : (Rgb{0, 0, 255})) << x << "," << y;
    }
  }
  for (std::size_t k = 0; k + 1 < vt.pictures.size(); ++k) {
    if (KittyKeys(vt.pictures[k].body).contains("m")) {
      EXPECT_EQ(KittyKeys(vt.pictures[k].body)["m"], KittyKeys(vt.pictures[k + 1].body).contains("m") ? "1" : "0");
    }
  }

  // With the terminal's pixel size, the picture is made at it, sharp.
  painter.Resize({80, 25}, {800, 500});
  vt.Replay(painter.Paint(Graphics, Video.dac));
  ASSERT_GE(vt.pictures.size(), 2u);
  keys = KittyKeys(vt.pictures[1].body);
  EXPECT_EQ(keys["s"], "640");
  EXPECT_EQ(keys["v"], "480");

  EXPECT_EQ(painter.Paint(Graphics, Video.dac), "");
  PutPixel(5, 5, 2);
  const std::string again = painter.Paint(Graphics, Video.dac);
  EXPECT_TRUE(again.starts_with("\x1b_Ga=d,d=A,q=2\x1b\\")) << "the old image goes first";
}

}  // namespace
}  // namespace vlma1
