// The starter kit. See starter_kit.h.
#include "tools/starter_kit.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "ansi/ansi.h"
#include "tools/music/protracker.h"
#include "tools/music/starter_score.h"
#include "picture/picture.h"
#include "platform/graphics.h"
#include "platform/pc_fonts.h"
#include "reader/reader.h"
#include "tools/gif_writer.h"
#include "tools/piece_limits.h"
#include "tools/starter_screens.h"
#include "tools/text_content.h"

namespace fs = std::filesystem;

namespace vlma1::tools {

namespace {

// ---- The slots ----

struct TextSlot {
  // Base name of the article's file under articles/; ArticleText and KitFiles add the folder and
  // the .txt extension.
  std::string_view file;  // without .txt
  std::string_view title;
  // Appended to "Slot: " and ended with a full stop in the placeholder body, so it is written as a
  // phrase.
  std::string_view where;  // where the reader shows it
};

// The Intro menu's labels and the Art menu's first label are the reader's
// own; the titles here only name the texts in the tools' listings.
constexpr TextSlot kArticleSlots[] = {
    {"01-introduction", "Introduction", "the Intro menu's 1st entry, \"Introduction\""},
    {"02-editorial", "Editorial", "the Intro menu's 2nd entry, \"Editorial\""},
    {"03-article-1", "Article 1", "the Intro menu's 4th entry, \"Article 1\""},
    {"04-contributions", "Contributions", "the Intro menu's 5th entry, \"Contributions\""},
    {"05-note-from-programmer", "Note from Programmer", "the Intro menu's 6th entry, \"Note from Programmer\""},
    {"06-art-selection-information", "Art selection information", "the Art menu's 1st entry, \"Art selection information\""},
};

// One ANSI placeholder: its item number is passed to FindAnsiPiece and written as the first field
// of its pieces.txt line.
struct PieceSlot {
  int item;
  std::string_view file;  // without .ans
  std::string_view title;
  std::string_view where;
  // Used dim as given and bright with bit 0x08 set, for the shaded bands and the frame.
  std::uint8_t colour;  // the placeholder's colour: one per menu
};

// Attribute values for the foreground nibble; each is below 8, so or-ing in 0x08 gives its bright
// form.
constexpr std::uint8_t kArtColour = 3, kLogoColour = 6, kFrameColour = 5, kMemberColour = 2;
constexpr PieceSlot kPieceSlots[] = {
    {2, "02-art-piece-1", "Art Piece 1", "the Art menu's 2nd entry", kArtColour},
    {3, "03-art-piece-2", "Art Piece 2", "the Art menu's 3rd entry", kArtColour},
    {4, "04-art-piece-3", "Art Piece 3", "the Art menu's 4th entry", kArtColour},
    {5, "05-art-piece-4", "Art Piece 4", "the Art menu's 5th entry", kArtColour},
    {6, "06-art-piece-5", "Art Piece 5", "the Art menu's 6th entry", kArtColour},
    {7, "07-art-piece-6", "Art Piece 6", "the Art menu's 7th entry", kArtColour},
    {9, "09-art-piece-7", "Art Piece 7", "the Art menu's 9th entry", kArtColour},
    {10, "10-art-piece-8", "Art Piece 8", "the Art menu's 10th entry", kArtColour},
    {11, "11-art-piece-9", "Art Piece 9", "the Art menu's 11th entry", kArtColour},
    {12, "12-art-piece-10", "Art Piece 10", "the Art menu's 12th entry", kArtColour},
    {13, "13-logo-1", "Logo 1", "the Logos menu's 1st entry", kLogoColour},
    {14, "14-logo-2", "Logo 2", "the Logos menu's 2nd entry", kLogoColour},
    {15, "15-logo-3", "Logo 3", "the Logos menu's 3rd entry", kLogoColour},
    {16, "16-logo-4", "Logo 4", "the Logos menu's 4th entry", kLogoColour},
    {17, "17-opening", "Opening", "the opening: after the sound menu, before the designs", kFrameColour},
    {18, "18-closing", "Closing", "the closing: on every way out of the magazine", kFrameColour},
    {19, "19-member-list", "Member List", "the Intro menu's 3rd entry, \"Memberlist\"", kMemberColour},
};

// One GIF placeholder: item is 1-based and picks kPictureItems[item - 1], which sets the picture's
// size and byte limit.
struct PictureSlot {
  int item;
  std::string_view file;  // without .gif
  std::string_view title;
  std::string_view where;
};

constexpr PictureSlot kPictureSlots[] = {
    {1, "01-logo-picture-1", "Picture 1", "the Logos menu's 5th entry"},
    {2, "02-logo-picture-2", "Picture 2", "the Logos menu's 6th entry"},
    {3, "03-art-picture", "Art Picture", "the Art menu's 8th entry"},
};

// Written into every placeholder's credits line and into the SAUCE artist and group fields.
constexpr std::string_view kArtist = "Your Artist";
constexpr std::string_view kGroup = "Your Group";
constexpr std::string_view kAuthor = "Your Name";

// Joins the lines with a newline after each one, the last included: {"a", ""} gives "a\n\n".
std::string Text(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

// ---- Texts ----

// What every placeholder text says about the limits of its kind.
std::string LimitLines(const RecordLayout& layout, std::string_view folder, std::string_view dataFile, int count) {
  // Every number in the notice comes from the layout, so the placeholder always quotes the same
  // limits the builder enforces.
  const std::string width = std::to_string(layout.lineWidth);
  return Text({
      "Write your own text in place of these lines. Everything below",
      "the three dashes is shown exactly as it stands; no line is",
      "wrapped for you:",
      "",
      std::string("  - at most ") + width + " characters a line, at most " + std::to_string(layout.lineCapacity) + " lines;",
      std::string("  - an author of at most ") + std::to_string(layout.authorCapacity) + " characters (the top line);",
      "  - code page 437 only: accented letters, box lines and blocks",
      "    (\xe2\x94\x80 \xe2\x94\x82 \xe2\x95\x94 \xe2\x96\x91 \xe2\x96\x92 \xe2\x96\x93 \xe2\x96\x88) are fine; no emoji, no tabs.",
      "",
      std::string("vlma1-build turns the ") + std::to_string(count) + " files of " + std::string(folder) + "/ into",
      std::string(dataFile) + ", one record each, in the order of their names.",
  });
}

// A placeholder text: its header, what its slot is, and the limits of its
// kind.
std::string PlaceholderText(ArticleKind kind, const std::string& title, const std::string& file, std::initializer_list<std::string> about,
                            std::string_view folder, int count) {
  // Dereferences LayoutOf's result without a check, so each kind passed here needs a layout. The
  // header lines follow the Title:, Author:, --- form that ReadTextContent requires, and the
  // notice below them becomes the text's body, checked against this same layout.
  const RecordLayout& layout = *LayoutOf(kind);
  std::string text = "Title: " + title + "\nAuthor: " + std::string(kAuthor) + "\n---\n";
  for (const std::string& line : about) text += line + "\n";
  return text + "\nThis file: " + file + "\n\n" + LimitLines(layout, folder, layout.fileName, count);
}

// The count of 6 is the number of entries in kArticleSlots; KitFiles writes one article per entry.
std::string ArticleText(const TextSlot& slot) {
  return PlaceholderText(kArticles, std::string(slot.title), "articles/" + std::string(slot.file) + ".txt",
                         {"Slot: " + std::string(slot.where) + ".", "The menu's label is the reader's own; the title above",
                          "names the text in the tools' listings."},
                         "articles", 6);
}

// The pattern receives the number twice, once for each conversion it has. For example,
// "stories/%02d-story-%d.txt" with 3 gives "stories/03-story-3.txt", and the poem pattern with 7
// gives "poems/07-poem-07.txt". The buffer holds at most 47 characters.
std::string Numbered(const char* pattern, int number) {
  char name[48];
  std::snprintf(name, sizeof name, pattern, number, number);
  return name;
}

// Built with the same Numbered pattern KitFiles uses for the path, so the "This file:" line names
// the file it stands in.
std::string PoemText(int number) {
  return PlaceholderText(kPoems, "Poem " + std::to_string(number), Numbered("poems/%02d-poem-%02d.txt", number),
                         {"Slot: entry " + std::to_string(number) + " of the Poetry 1 menu, which lists all",
                          "forty poems by their titles: the Title: line above, at most",
                          std::to_string(TitleCapacity(kPoems)) + " characters, is what the menu shows."},
                         "poems", 40);
}

std::string StoryText(int number) {
  return PlaceholderText(kFiction, "Story " + std::to_string(number), Numbered("stories/%02d-story-%d.txt", number),
                         {"Slot: entry " + std::to_string(number) + " of the Fiction menu,",
                          "which shows the Title: line above (at most " + std::to_string(TitleCapacity(kFiction)) + " characters)."},
                         "stories", 4);
}

// ---- ANSI pieces ----

// A text-mode canvas of 80 columns, written out as an ANSI file.
class Canvas {
 public:
  // Defaults to a blank cell with attribute 0x07, which is grey on black: background bits 4 to 6
  // are zero, so Ansi trims a run of these from the end of a row.
  struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t attribute = 0x07;
  };

  // Adds rows up to `row` first. Characters past column 79 are dropped rather than wrapped. The
  // string is taken as CP437 bytes, one cell each.
  void Put(int row, int column, std::string_view cp437, std::uint8_t attribute) {
    Grow(row);
    for (std::size_t i = 0; i < cp437.size() && column + static_cast<int>(i) < kWidth; ++i) {
      rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column) + i] = Cell{static_cast<std::uint8_t>(cp437[i]), attribute};
    }
  }
  // Fills columns from..to-1 by putting one character at a time; an empty range (to <= from)
  // writes nothing.
  void Fill(int row, int from, int to, std::uint8_t character, std::uint8_t attribute) {
    for (int column = from; column < to; ++column) Put(row, column, std::string(1, static_cast<char>(character)), attribute);
  }
  int Rows() const { return static_cast<int>(rows_.size()); }

  // ESC[0;...m before every change of colour; blanks on black at the end of
  // a row are left out; rows end in CR LF.
  std::string Ansi() const {
    // current starts empty, so the first cell written always emits an SGR sequence, and after that
    // a sequence is emitted only when the attribute changes.
    std::string out;
    std::optional<std::uint8_t> current;
    for (const std::array<Cell, kWidth>& row : rows_) {
      // end drops trailing cells that are blanks with background bits (0x70) clear; a blank with a
      // coloured background is kept because its colour shows.
      int end = kWidth;
      while (end > 0 && row[static_cast<std::size_t>(end - 1)].character == ' ' && (row[static_cast<std::size_t>(end - 1)].attribute & 0x70) == 0) --end;
      for (int column = 0; column < end; ++column) {
        const Cell& cell = row[static_cast<std::size_t>(column)];
        if (current != cell.attribute) {
          out += Sgr(cell.attribute);
          current = cell.attribute;
        }
        out += static_cast<char>(cell.character);
      }
      // A row that fills all 80 columns wraps by itself: a line end after it
      // would leave an empty row.
      if (end < kWidth) out += "\r\n";
    }
    // The closing reset leaves a terminal that prints the file in its default colours.
    return out + "\x1b[0m";
  }

 private:
  static constexpr int kWidth = 80;
  // Bit 3 adds "1;" for the bright foreground; bits 0 to 2 and bits 4 to 6 go through kAnsiOrder
  // to the 30+ and 40+ codes. For example, 0x1E gives bold, foreground index 6 and background
  // index 1, each mapped by the table.
  static std::string Sgr(std::uint8_t attribute) {
    static constexpr int kAnsiOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // PC colour -> ANSI colour
    std::string sgr = "\x1b[0;";
    if ((attribute & 0x08) != 0) sgr += "1;";
    sgr += std::to_string(30 + kAnsiOrder[attribute & 7]) + ";" + std::to_string(40 + kAnsiOrder[(attribute >> 4) & 7]) + "m";
    return sgr;
  }
  void Grow(int row) {
    while (static_cast<int>(rows_.size()) <= row) rows_.emplace_back();
  }
  std::vector<std::array<Cell, kWidth>> rows_;
};

// Converts with "the starter kit" as the location in any ContentError, because the placeholders
// have no file yet.
std::string Cp437(const std::string& utf8) { return Utf8ToCp437(utf8, "the starter kit"); }

// The 128-byte SAUCE record after the end-of-file byte, as art programs
// write it: the builder takes it off, other viewers show its credits.
std::string Sauce(std::string_view title, std::size_t dataSize, int rows) {
  // Cuts text to the field's size or pads it with blanks to that size, so each string field has a
  // fixed width.
  const auto field = [](std::string_view text, std::size_t size) {
    std::string padded(text.substr(0, size));
    padded.resize(size, ' ');
    return padded;
  };
  // Starts with the end-of-file byte and the SAUCE00 ID. The title, artist and group fields take
  // 35, 20 and 20 bytes, then an 8-character date field follows.
  std::string record = "\x1a" "SAUCE00" + field(title, 35) + field(kArtist, 20) + field(kGroup, 20) + "19940101";
  // The data size is written as four bytes, low byte first.
  for (int shift = 0; shift < 32; shift += 8) record += static_cast<char>((dataSize >> shift) & 0xFF);
  record += '\x01';  // a character file
  record += '\x01';  // ANSI
  // The width of 80 is written as a 16-bit value (low byte, then a zero high byte), and the row
  // count follows, also low byte first.
  record += static_cast<char>(80);
  record += '\0';
  record += static_cast<char>(rows & 0xFF);
  record += static_cast<char>(rows >> 8);
  // The record now totals 129 bytes: the end-of-file byte plus 128.
  record += std::string(4 + 1 + 1 + 22, '\0');  // no comments, no flags, no font name
  return record;
}

std::string PiecePlaceholder(const PieceSlot& slot) {
  // Dereferences FindAnsiPiece's result unchecked, so every item in kPieceSlots must be a known
  // piece. No slot line count means the piece is the last one, whose rows are limited only by
  // kMostPieceRows.
  const AnsiPiece& piece = *FindAnsiPiece(slot.item);
  const std::optional<int> slotLines = AnsiSlotLines(piece);
  const std::uint8_t dim = slot.colour, bright = static_cast<std::uint8_t>(slot.colour | 0x08);
  const std::string holds = slotLines ? "Its slot holds " + std::to_string(*slotLines) + " lines of 80 columns."
                                      : "The last piece: it may run to " + std::to_string(kMostPieceRows) + " rows of 80 columns.";
  // Seven lines. Their count decides whether the bands fit, and each line is drawn three columns
  // inside the frame, so its length must stay below 72 or Put clips it.
  const std::vector<std::string> lines = {
      "ANSI piece " + std::to_string(slot.item) + ": " + std::string(slot.title),
      "",
      "Shown by " + std::string(slot.where) + ".",
      "This file: ansi/" + std::string(slot.file) + ".ans.",
      holds,
      "Draw it in any ANSI editor (16 colours, code page 437) and save it over",
      "this file; its title and artist go in ansi/pieces.txt for the menus.",
  };
  // The placeholder is drawn as rows of cells and written out by Ansi.
  Canvas canvas;
  // A shaded band, the framed notice, and the band again.
  const std::string shades = Cp437("\u2591\u2592\u2593\u2588");
  const auto band = [&](int row, bool mirrored) {
    // Columns 1 to 78: a row reaching column 80 would wrap, and the last
    // row of a piece must not.
    for (int column = 1; column < 79; ++column) {
      // The step grows toward the middle: column 1 gives 1*4/40 = 0, column 10 gives 1, and column
      // 30 and above gives 3. It picks one of the four bytes of shades; a mirrored band reverses
      // the order.
      const int step = std::min(column, 79 - column) * 4 / 40;
      const int shade = mirrored ? 3 - std::min(step, 3) : std::min(step, 3);
      canvas.Put(row, column, shades.substr(static_cast<std::size_t>(shade), 1), dim);
    }
  };
  // The bands need four lines more than the frame; the smallest slot (12
  // lines) has room for the frame alone.
  const bool roomy = !slotLines || *slotLines >= static_cast<int>(lines.size()) + 7;

  // A roomy layout puts a band on row 0, a gap, the frame from row 2 to row 10, a gap, and a band
  // on row 12: 13 rows. The plain layout is the frame alone on rows 0 to 8.
  if (roomy) band(0, false);
  // The frame spans columns 2 to 77, which keeps every row short of the 80-column wrap.
  const int top = roomy ? 2 : 0, left = 2, right = 77;
  canvas.Put(top, left, Cp437("\u2554"), bright);
  // Byte 0xCD is passed straight to Fill as a CP437 byte, with no conversion.
  canvas.Fill(top, left + 1, right, 0xCD, bright);
  canvas.Put(top, right, Cp437("\u2557"), bright);
  int row = top + 1;
  for (std::size_t i = 0; i < lines.size(); ++i, ++row) {
    canvas.Put(row, left, Cp437("\u2551"), bright);
    canvas.Put(row, left + 3, Cp437(lines[i]), i == 0 ? static_cast<std::uint8_t>(0x0F) : static_cast<std::uint8_t>(0x07));
    canvas.Put(row, right, Cp437("\u2551"), bright);
  }
  canvas.Put(row, left, Cp437("\u255a"), bright);
  canvas.Fill(row, left + 1, right, 0xCD, bright);
  canvas.Put(row, right, Cp437("\u255d"), bright);
  if (roomy) band(row + 2, true);
  const std::string data = canvas.Ansi();
  // The SAUCE size counts only the ANSI data, not the record appended after it.
  return data + Sauce(slot.title, data.size(), canvas.Rows());
}

std::string PiecesList() {
  std::string list =
      "# The credits of the ANSI pieces, one line each: item|file|title|artist|group|tag\n"
      "# The Logos menu shows \"title by artist (group)\", the Art menu \"title by artist\"\n"
      "# and the tag; each label at most 35 characters. Group and tag may be empty.\n";
  // One line per piece with the group and tag left empty, hence the trailing "||".
  for (const PieceSlot& slot : kPieceSlots) {
    list += std::to_string(slot.item) + "|" + std::string(slot.file) + ".ans|" + std::string(slot.title) + "|" + std::string(kArtist) + "||\n";
  }
  return list;
}

// ---- Pictures ----

constexpr GifColour kPicturePalette[] = {
    {0x00, 0x00, 0x00}, {0x10, 0x18, 0x40}, {0x18, 0x28, 0x60}, {0x20, 0x38, 0x80},
    {0x30, 0x50, 0xA0}, {0xF0, 0xF0, 0xF0}, {0xF0, 0xC0, 0x40}, {0x80, 0x90, 0xB0},
};
// Indices into kPicturePalette. Entries 1 to 4 are used for the background bands and entry 0 for
// any pixel nothing is drawn on.
constexpr std::uint8_t kInk = 5, kGold = 6, kGrey = 7;

class Picture {
 public:
  // Holds one palette index per pixel, row by row, all starting at 0.
  Picture(int width, int height) : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {}

  void Rectangle(int x, int y, int w, int h, std::uint8_t colour) {
    // Rows and columns are clipped to the picture. For example, x = -2 with w = 5 fills columns 0
    // to 2, and a rectangle wholly outside writes nothing, because the count is clamped at zero.
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row) {
      std::fill_n(pixels_.begin() + row * width_ + std::max(0, x), std::max(0, std::min(width_, x + w) - std::max(0, x)), colour);
    }
  }
  // Text in the VGA face, each dot `scale` pixels square, centred on `y`.
  void Words(const std::string& utf8, int y, int scale, std::uint8_t colour) {
    const std::string text = Cp437(utf8);
    // Centred horizontally on the string's CP437 byte count. A line too wide gives a negative x0,
    // and Rectangle then clips the overflow on both sides.
    const int x0 = (width_ - static_cast<int>(text.size()) * kGlyphWidth * scale) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = VgaGlyph9x16(static_cast<std::uint8_t>(text[i]));
      // The glyph is drawn downward from row y; each glyph row is a bit mask read from its highest
      // used bit at the left.
      for (int gy = 0; gy < kGlyphHeight; ++gy) {
        for (int gx = 0; gx < kGlyphWidth; ++gx) {
          if ((glyph[static_cast<std::size_t>(gy)] >> (kGlyphWidth - 1 - gx) & 1) != 0) {
            Rectangle(x0 + (static_cast<int>(i) * kGlyphWidth + gx) * scale, y + gy * scale, scale, scale, colour);
          }
        }
      }
    }
  }
  // Encodes the pixels as indices into kPicturePalette.
  std::vector<std::uint8_t> Gif() const { return EncodeGif(width_, height_, pixels_, kPicturePalette); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

std::vector<std::uint8_t> PicturePlaceholder(const PictureSlot& slot) {
  // slot.item is 1-based. The picture takes the size of the item's largest SVGA mode.
  const PictureItem& item = kPictureItems[static_cast<std::size_t>(slot.item - 1)];
  const GraphicsModeSize size = kSvgaModes[static_cast<std::size_t>(item.largestMode)];
  Picture picture(size.width, size.height);
  // Four bands of blue from dark to light, a frame, and the notice.
  for (int band = 0; band < 4; ++band) picture.Rectangle(0, picture.Height() * band / 4, picture.Width(), picture.Height() / 4 + 1, static_cast<std::uint8_t>(1 + band));
  // A margin of one thirty-second of the width is used on all four sides, and the gold frame bars
  // are 4 pixels thick.
  const int margin = picture.Width() / 32;
  picture.Rectangle(margin, margin, picture.Width() - 2 * margin, 4, kGold);
  picture.Rectangle(margin, picture.Height() - margin - 4, picture.Width() - 2 * margin, 4, kGold);
  picture.Rectangle(margin, margin, 4, picture.Height() - 2 * margin, kGold);
  picture.Rectangle(picture.Width() - margin - 4, margin, 4, picture.Height() - 2 * margin, kGold);
  // The title scale: each glyph dot becomes 5 pixels when the width is 800 or more, otherwise 4.
  const int big = picture.Width() >= 800 ? 5 : 4;
  int y = picture.Height() / 6;
  picture.Words(std::string(slot.title), y, big, kInk);
  y += kGlyphHeight * big + picture.Height() / 16;
  // The address comparison detects the last item. For the others, the byte limit is the gap to the
  // next item's offset; kPictureItems[slot.item] is that next item, because slot.item is one past
  // item's index.
  const std::string limit = &item == &kPictureItems.back()
                                ? "the last picture: any size in bytes"
                                : "at most " + std::to_string(kPictureItems[static_cast<std::size_t>(slot.item)].offset - item.offset) +
                                      " bytes, packed";
  for (const std::string& line : {std::string("Shown by ") + std::string(slot.where), std::to_string(size.width) + "x" + std::to_string(size.height) +
                                                                                         ", up to 256 colours, GIF",
                                  limit, "pictures/" + std::string(slot.file) + ".gif"}) {
    // Only the file-path line is drawn in gold; the other lines use grey at scale 2, each 16 * 2 +
    // 12 = 44 pixels below the previous one.
    picture.Words(line, y, 2, line.starts_with("pictures/") ? kGold : kGrey);
    y += kGlyphHeight * 2 + 12;
  }
  return picture.Gif();
}

std::string PicturesList() {
  std::string list =
      "# The credits of the pictures, one line each: item|file|title|artist|group\n"
      "# The Logos menu shows \"title by artist (group) -SVGA\" for pictures 1 and 2,\n"
      "# the Art menu \"title by artist\" for picture 3; each label at most 35 characters.\n";
  // The fifth field, the group, is left empty, hence the trailing "|".
  for (const PictureSlot& slot : kPictureSlots) {
    list += std::to_string(slot.item) + "|" + std::string(slot.file) + ".gif|" + std::string(slot.title) + "|" + std::string(kArtist) + "|\n";
  }
  return list;
}

// ---- The rest ----

constexpr std::string_view kIssueFile =
    "# The issue's name, number and date. The web page's title is \"Name #Number\";\n"
    "# the Debian package is called Package, or without that line the name and\n"
    "# number in lower case joined by hyphens (\"untitled-magazine-1\").\n"
    "Name: Untitled Magazine\n"
    "Number: 1\n"
    "Date: Spring 1994\n";

constexpr std::string_view kReadme =
    "This folder is an issue: every slot of the magazine's menus holds a\n"
    "placeholder that says where the reader shows it and what it may hold.\n"
    "\n"
    "  issue.txt        the issue's name, number and date: change these first\n"
    "  articles/        six texts: the Intro menu and the Art menu's first entry\n"
    "  poems/           forty poems: the Poetry 1 menu\n"
    "  stories/         four stories: the Fiction menu\n"
    "  ansi/            seventeen ANSI pieces and pieces.txt, their credits\n"
    "  pictures/        three GIF pictures and pictures.txt, their credits\n"
    "  screens/         the seven built-in screens: the sound and design menus,\n"
    "                   the four designs' main menus and the reader's frame\n"
    "  music.mod        the background music, a 4-channel ProTracker module\n"
    "\n"
    "Build and read it from the source tree:  make run CONTENT=path/to/this/folder\n"
    "Rebuild as you edit:  vlma1-build --watch path/to/this/folder build/issue\n"
    "Look at one piece:  vlma1-inspect view ansi 13 build/issue\n"
    "The guide, docs/authoring.md, walks through every file and limit.\n";

struct KitFile {
  std::string path;  // relative to the kit's folder
  std::string bytes;
};

// Builds all 82 files in memory: 2 fixed files, 6 articles, 40 poems, 4 stories, 17 pieces and
// their list, 3 pictures and their list, 7 screens and the module. Nothing is written here, so a
// conversion error stops before any disk access.
std::vector<KitFile> KitFiles() {
  std::vector<KitFile> files = {{"issue.txt", std::string(kIssueFile)}, {"README.txt", std::string(kReadme)}};
  for (const TextSlot& slot : kArticleSlots) files.push_back({"articles/" + std::string(slot.file) + ".txt", ArticleText(slot)});
  for (int number = 1; number <= 40; ++number) files.push_back({Numbered("poems/%02d-poem-%02d.txt", number), PoemText(number)});
  for (int number = 1; number <= 4; ++number) files.push_back({Numbered("stories/%02d-story-%d.txt", number), StoryText(number)});
  for (const PieceSlot& slot : kPieceSlots) files.push_back({"ansi/" + std::string(slot.file) + ".ans", PiecePlaceholder(slot)});
  files.push_back({"ansi/pieces.txt", PiecesList()});
  for (const PictureSlot& slot : kPictureSlots) {
    const std::vector<std::uint8_t> gif = PicturePlaceholder(slot);
    // GIF and module bytes are carried in a std::string so every entry has the same shape; the
    // bytes are binary, not text.
    files.push_back({"pictures/" + std::string(slot.file) + ".gif", std::string(gif.begin(), gif.end())});
  }
  files.push_back({"pictures/pictures.txt", PicturesList()});
  for (const EmbeddedFile& screen : kStarterScreens) files.push_back({"screens/" + std::string(screen.name), std::string(screen.text)});
  const std::vector<std::uint8_t> module = music::WriteModule(music::StarterSong());
  files.push_back({"music.mod", std::string(module.begin(), module.end())});
  return files;
}

// Creates missing parent folders. The stream's state is checked after close, so a write that fails
// while flushing is also reported as a ContentError.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  if (!out) throw ContentError(path.string() + ": cannot write");
}

}  // namespace

std::vector<std::string> WriteStarterKit(const fs::path& folder) {
  std::error_code error;
  // The error_code overloads keep these checks from throwing. A folder that exists and is an empty
  // directory is accepted; anything else that exists is refused.
  if (fs::exists(folder, error) && !(fs::is_directory(folder, error) && fs::is_empty(folder, error))) {
    throw ContentError(folder.string() + ": already holds something; --new writes a new folder, or into an empty one");
  }
  // All content is built before anything touches the disk.
  const std::vector<KitFile> files = KitFiles();
  // Made complete beside its place, then renamed: a failure leaves nothing.
  const fs::path absolute = fs::absolute(folder).lexically_normal();
  // A path ending in a separator has no filename after normalising: for "/a/out/", the parent
  // becomes "/a" and the target "/a/out". Either form gives a sibling such as "/a/.out.part-PID",
  // so the final rename stays within one parent folder.
  const fs::path parent = absolute.has_filename() ? absolute.parent_path() : absolute.parent_path().parent_path();
  const fs::path target = absolute.has_filename() ? absolute : absolute.parent_path();
  const fs::path partial = parent / ("." + target.filename().string() + ".part-" + std::to_string(getpid()));
  try {
    fs::create_directories(parent);
    for (const KitFile& file : files) WriteFile(partial / file.path, file.bytes);
    // An existing target has passed the emptiness check above, so remove on a single directory
    // succeeds only for that empty folder.
    if (fs::exists(target)) fs::remove(target);  // the empty folder the kit takes the place of
    fs::rename(partial, target);
  } catch (const fs::filesystem_error& failure) {
    // The error_code overload keeps cleanup from throwing over the error being reported.
    // WriteFile's ContentError reaches the catch-all below, which cleans up and rethrows it
    // unchanged.
    fs::remove_all(partial, error);
    throw ContentError(failure.path1().string() + ": " + failure.code().message());
  } catch (...) {
    fs::remove_all(partial, error);
    throw;
  }
  std::vector<std::string> written;
  // Paths are returned in KitFiles order, relative to the folder.
  for (const KitFile& file : files) written.push_back(file.path);
  return written;
}

}  // namespace vlma1::tools
