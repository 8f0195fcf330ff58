// vlma1-glyphs: rasterises the PC's two glyph faces from Debian's fonts-pc,
// once, at build time, into the tables the program compiles in
// (src/platform/pc_fonts.h), so that nothing at run time needs FreeType or a
// font file.
//
// Usage: vlma1-glyphs FONT_DIR OUT.cpp
//        vlma1-glyphs --help
// (the command line of every tool: tools/command_line.h)
//
// FONT_DIR is where fonts-pc put its faces (/usr/share/fonts/pc). Both faces
// go through the same loader: at their native pixel size their outlines sit
// on whole pixels (100 font units each), so monochrome rendering without
// hinting gives back the ROM bitmaps. Each glyph is placed against the face's
// baseline, its ascent in whole pixels (12 of 16 rows in the 9x16 face, 7 of
// 8 in the 8x8 one); ink outside the cell is dropped, as the hardware has
// nowhere to show it. Bytes 0 and FFh draw nothing; every other byte is
// looked up by its Unicode form and must be in the face. The ninth column
// that the VGA repeats for C0h-DFh is already drawn in the 9x16 face.
//
// OUT.cpp is written only when both faces rendered all their glyphs. A face
// that cannot be used is reported with its file, what went wrong and the
// package to install, the exit code is 1 and nothing is written.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "command_line.h"

#include "platform/cp437.h"     // header-only: this tool runs before the library is built
#include "platform/pc_fonts.h"  // only its cell sizes, the ones the tables are declared with

namespace {

struct FaceSource {
  const char* name;   // for messages
  const char* file;   // in FONT_DIR
  const char* table;  // as pc_fonts.h declares it
  const char* rows;   // the type of one glyph's rows there
  int width;          // columns of the cell, the native pixel size being its height
  int height;
};

constexpr std::array<FaceSource, 2> kFaces = {{
    {"VGA 9x16", "Px_IBM_VGA9.ttf", "kVgaGlyphs9x16", "VgaGlyphRows", vlma1::kGlyphWidth, vlma1::kGlyphHeight},
    {"8x8", "Px_IBM_CGA.ttf", "kBiosGlyphs8x8", "BiosGlyphRows", vlma1::kBiosGlyphSize, vlma1::kBiosGlyphSize},
}};

// Rows of one glyph, room for the taller face; bit (width - 1) is the leftmost column.
using Glyph = std::array<std::uint16_t, vlma1::kGlyphHeight>;
using Face = std::array<Glyph, 256>;

struct Fault {
  std::string message;
};

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

[[noreturn]] void FailFont(const FaceSource& source, const std::string& path, const std::string& what) {
  throw Fault{std::string("cannot use the ") + source.name + " font " + path + " (" + what + "); install the fonts-pc package"};
}

// Copies FreeType's one-bit bitmap into the cell, its top `baseline` rows above the baseline.
Glyph CellFromBitmap(const FT_GlyphSlot slot, int baseline, const FaceSource& source) {
  Glyph rows{};
  const FT_Bitmap& bitmap = slot->bitmap;
  const int top = baseline - slot->bitmap_top;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const int cellRow = top + static_cast<int>(y);
    if (cellRow < 0 || cellRow >= source.height) continue;
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const int cellColumn = slot->bitmap_left + static_cast<int>(x);
      if (cellColumn < 0 || cellColumn >= source.width) continue;
      if ((line[x / 8] >> (7 - x % 8)) & 1) {
        rows[cellRow] = static_cast<std::uint16_t>(rows[cellRow] | (1u << (source.width - 1 - cellColumn)));
      }
    }
  }
  return rows;
}

Face RasteriseFace(FT_Library library, const FaceSource& source, const std::string& fontDir) {
  const std::string path = fontDir + "/" + source.file;
  FT_Face rawFace = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &rawFace) != 0) FailFont(source, path, "the file cannot be loaded");
  FaceHandle face(rawFace);
  if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(source.height)) != 0) {
    FailFont(source, path, "the face has no " + std::to_string(source.height) + "-pixel size");
  }
  const int baseline = static_cast<int>(face->size->metrics.ascender / 64);

  Face glyphs{};
  for (int byte = 1; byte < 255; ++byte) {
    const FT_UInt index = FT_Get_Char_Index(face.get(), vlma1::Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    if (index == 0) FailFont(source, path, "the face lacks a code page 437 character");
    if (FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      FailFont(source, path, "a glyph does not render");
    }
    glyphs[byte] = CellFromBitmap(face->glyph, baseline, source);
  }
  return glyphs;
}

// One table as C++: a line per character, rows in hex, the byte in a comment.
void WriteTable(std::ostream& out, const FaceSource& source, const Face& glyphs) {
  const int digits = (source.width + 3) / 4;
  out << "\n// " << source.file << "\nconstexpr std::array<" << source.rows << ", 256> " << source.table << " = {{\n"
      << std::hex << std::uppercase << std::setfill('0');
  for (int byte = 0; byte < 256; ++byte) {
    out << "    {{";
    for (int row = 0; row < source.height; ++row) {
      out << (row == 0 ? "0x" : ", 0x") << std::setw(digits) << glyphs[byte][row];
    }
    out << "}},  // " << std::setw(2) << byte << "h\n";
  }
  out << std::dec << "}};\n";
}

constexpr const char* kUsage = "usage: vlma1-glyphs FONT_DIR OUT.cpp\n";
constexpr const char* kHelp =
    "usage: vlma1-glyphs FONT_DIR OUT.cpp\n"
    "    rasterises the PC glyph faces of fonts-pc in FONT_DIR into the tables written to OUT.cpp.\n";

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status =
          vlma1::tools::AnswerHelpOrRefuse(std::vector<std::string>(argv + 1, argv + argc), {}, "vlma1-glyphs", kHelp, kUsage)) {
    return *status;
  }
  if (argc != 3) {
    std::cerr << kUsage;
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by vlma1-glyphs from fonts-pc; rebuild rather than edit.\n"
      << "#include \"platform/pc_fonts.h\"\n\nnamespace vlma1 {\n";
  try {
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) throw Fault{"FreeType did not start"};
    LibraryHandle library(rawLibrary);
    for (const FaceSource& source : kFaces) WriteTable(out, source, RasteriseFace(library.get(), source, argv[1]));
  } catch (const Fault& fault) {
    std::cerr << "vlma1-glyphs: " << fault.message << "\n";
    return 1;
  }
  out << "\n}  // namespace vlma1\n";

  std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file) {
    std::cerr << "vlma1-glyphs: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
