// AnsiToGraphics: one piece of the archive drawn as a 320x200 miniature in
// graphics mode 0. Every cell is one pixel wide and two high; the screen
// holds four panels of 80x100 cells side by side, and the piece flows from
// the bottom of one panel to the top of the next (rows 1-100, 101-200, ...).
//
// The bytes go through the same collector as in text mode; only the target
// differs: DrawCell draws a cell by its character's shape class (full, lower
// or upper half, blank, or one of three shades blended through tables into
// the default 256-colour palette), and the cursor commands move the
// graphics position in cells of 1x2 pixels. Moves are not bounded: a cell
// drawn off the screen is clipped away.
//
// Readings chosen where the classic renderer had none or went wrong:
//   - the draw colours before the first colour command are light grey on
//     black;
//   - cursor up past a panel's top continues the flow backwards, n rows
//     higher in the piece on the previous panel's row grid; above the
//     piece's first row the position is off the screen;
//   - rows past the fourth panel are drawn nowhere: a carriage return there
//     keeps the position off the screen instead of jumping back over a
//     visible panel;
//   - a draw background above 7 indexes the shade tables with its low three
//     bits, the colour text mode shows with blinking on.
#include "ansi/ansi.h"

namespace vlma1 {

namespace {

constexpr int kPanelWidth = 80;
constexpr int kPanelRows = 100;
constexpr int kCellHeight = 2;
constexpr int kLastRowY = (kPanelRows - 1) * kCellHeight;  // 198
constexpr int kMiniatureMode = 0;
constexpr int kTableFullExitCode = 1;

constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kFormFeed = 12;
constexpr std::uint8_t kCarriageReturn = 13;

constexpr int kStartForeground = 7;
constexpr int kStartBackground = 0;

using ShadeTable = std::array<std::uint8_t, 128>;

// Palette entries nearest to each mix of draw foreground F (rows) and draw
// background K (columns, 0 to 7), at index F * 8 + K.
constexpr ShadeTable kLightShades = {
    0,   105, 118, 124, 111, 133, 114, 25,  176, 1,   119, 54,  112, 131, 114, 57,  189, 104, 2,   2,   113, 132,
    116, 50,  196, 1,   2,   3,   4,   131, 116, 3,   183, 104, 120, 124, 4,   5,   42,  65,  180, 1,   121, 149,
    4,   5,   12,  60,  187, 104, 2,   3,   4,   5,   6,   65,  22,  1,   2,   3,   4,   5,   115, 7,   21,  126,
    2,   3,   4,   5,   6,   26,  198, 1,   122, 79,  113, 35,  6,   79,  190, 127, 2,   51,  114, 132, 116, 72,
    220, 1,   2,   53,  4,   35,  116, 102, 208, 127, 119, 124, 4,   38,  6,   65,  205, 1,   2,   54,  39,  36,
    6,   61,  188, 127, 2,   51,  42,  13,  42,  93,  23,  1,   2,   52,  4,   5,   43,  28};

constexpr ShadeTable kMediumShades = {
    0,   199, 191, 148, 182, 108, 114, 22,  200, 1,   196, 9,   205, 34,  107, 56,  215, 220, 2,   2,   117, 8,
    119, 50,  149, 55,  2,   3,   8,   34,  123, 53,  112, 109, 118, 8,   4,   38,  4,   64,  108, 1,   8,   34,
    4,   5,   38,  60,  208, 180, 117, 119, 4,   38,  6,   66,  8,   34,  2,   3,   136, 35,  66,  7,   19,  127,
    122, 124, 113, 108, 115, 25,  127, 33,  149, 54,  108, 34,  35,  56,  121, 149, 48,  50,  121, 25,  2,   73,
    124, 54,  50,  52,  25,  56,  73,  76,  111, 109, 116, 25,  41,  37,  12,  64,  38,  34,  25,  56,  38,  36,
    64,  60,  117, 25,  49,  73,  42,  64,  43,  68,  25,  56,  50,  11,  65,  60,  66,  29};

constexpr ShadeTable kDenseShades = {
    0,   199, 194, 18,  208, 227, 208, 20,  105, 1,   127, 1,   106, 127, 106, 55,  121, 122, 2,   2,   122, 122,
    122, 2,   124, 125, 72,  3,   148, 124, 148, 3,   112, 110, 111, 111, 4,   38,  4,   4,   108, 107, 108, 131,
    38,  5,   37,  5,   137, 114, 115, 115, 42,  42,  6,   6,   25,  56,  123, 79,  64,  59,  66,  7,   21,  151,
    144, 124, 137, 132, 138, 24,  33,  55,  57,  54,  34,  34,  56,  54,  48,  51,  46,  50,  45,  72,  48,  47,
    78,  78,  52,  75,  53,  53,  52,  76,  64,  38,  6,   64,  39,  38,  42,  64,  61,  35,  35,  35,  37,  36,
    36,  62,  43,  69,  45,  45,  43,  66,  43,  68,  29,  103, 51,  99,  85,  88,  90,  30};

enum class CellClass : std::uint8_t { Full, Lower, Upper, Blank, LightShade, MediumShade, DenseShade, LineFeed, CarriageReturn, FormFeed };

struct ClassRange {
  std::uint8_t first;
  std::uint8_t last;
  CellClass cellClass;
};

// Every byte not listed is a full cell: upper-case letters, digits,
// punctuation, the full block, box strokes that reach the cell's top, and the
// other control bytes.
constexpr ClassRange kClassRanges[] = {
    {0, 0, CellClass::Lower},         {kLineFeed, kLineFeed, CellClass::LineFeed}, {kFormFeed, kFormFeed, CellClass::FormFeed},
    {kCarriageReturn, kCarriageReturn, CellClass::CarriageReturn}, {32, 32, CellClass::Blank},       {97, 122, CellClass::Lower},
    {169, 170, CellClass::Lower},     {176, 176, CellClass::LightShade},   {177, 177, CellClass::MediumShade},
    {178, 178, CellClass::DenseShade}, {183, 184, CellClass::Lower},       {187, 187, CellClass::Lower},
    {191, 191, CellClass::Lower},     {194, 194, CellClass::Lower},        {201, 201, CellClass::Lower},
    {203, 203, CellClass::Lower},     {209, 210, CellClass::Lower},        {213, 214, CellClass::Lower},
    {218, 218, CellClass::Lower},     {220, 220, CellClass::Lower},        {221, 222, CellClass::MediumShade},
    {223, 223, CellClass::Upper},     {255, 255, CellClass::Blank},
};

constexpr std::array<CellClass, 256> MakeClassTable() {
  std::array<CellClass, 256> table{};
  table.fill(CellClass::Full);
  for (const ClassRange& range : kClassRanges) {
    for (int b = range.first; b <= range.last; ++b) table[static_cast<std::size_t>(b)] = range.cellClass;
  }
  return table;
}

constexpr std::array<CellClass, 256> kCellClasses = MakeClassTable();

class GraphicsModeTarget final : public AnsiTarget {
 public:
  GraphicsModeTarget(const HeapBuffer& light, const HeapBuffer& medium, const HeapBuffer& dense)
      : light_(light), medium_(medium), dense_(dense) {}

  void PutChar(std::uint8_t byte) override { DrawCell(byte); }

  void Command(char letter, int count, const std::array<std::uint8_t, 51>& p) override {
    const int x = GetX();
    const int y = GetY();
    const int n = p[1] == 0 ? 1 : p[1];
    switch (letter) {
      case 'A': MoveUp(x, y, n); break;
      case 'B': MoveTo(x, y + kCellHeight * n); break;
      case 'C': MoveTo(x + n, y); break;
      case 'D': MoveTo(x - n, y); break;
      case 'H':
      case 'F': {
        // Always in the first panel; row 25 is not special here.
        const int row = p[1] == 0 ? 1 : p[1];
        const int column = count == 1 || p[2] == 0 ? 1 : p[2];
        MoveTo(column - 1, kCellHeight * (row - 1));
        break;
      }
      case 'J':
        if (count == 1 && p[1] == 2) ClearDevice();
        break;
      case 'S':
        savedX_ = x;
        savedY_ = y;
        break;
      case 'U': MoveTo(savedX_, savedY_); break;
      default: break;  // "K" and the rest draw nothing
    }
  }

  void SetColors(int foreground, int background) override {
    foreground_ = foreground & 0x0F;
    background_ = background & 0x0F;
  }

  bool HonoursBlink() const override { return false; }

 private:
  // n rows higher in the flow of the piece, which may be on an earlier panel.
  static void MoveUp(int x, int y, int n) {
    if (y - kCellHeight * n >= 0) return MoveTo(x, y - kCellHeight * n);
    const int panel = x >= 0 ? x / kPanelWidth : 0;
    const int pieceRow = panel * kPanelRows + y / kCellHeight - n;
    if (pieceRow < 0) return MoveTo(x - panel * kPanelWidth, pieceRow * kCellHeight);  // above the piece: off the screen
    const int targetPanel = pieceRow / kPanelRows;
    MoveTo(x - (panel - targetPanel) * kPanelWidth, (pieceRow % kPanelRows) * kCellHeight);
  }

  std::uint8_t Shade(const HeapBuffer& table) const {
    return table[static_cast<std::size_t>(foreground_ * 8 + (background_ & 7))];
  }

  void DrawCell(std::uint8_t byte) {
    const int x = GetX();
    const int y = GetY();
    const auto f = static_cast<std::uint8_t>(foreground_);
    const auto k = static_cast<std::uint8_t>(background_);
    switch (kCellClasses[byte]) {
      case CellClass::FormFeed: return ClearDevice();
      case CellClass::LineFeed:
        if (y >= kLastRowY) return MoveTo(x + kPanelWidth, 0);
        return MoveTo(x, y + kCellHeight);
      case CellClass::CarriageReturn: {
        // The first column of the panel holding x; past the last panel the
        // position stays off the screen.
        const int panel = x < kPanelWidth ? 0 : x / kPanelWidth;
        return MoveTo(panel * kPanelWidth, y);
      }
      case CellClass::Full: Put(x, y, f, f); break;
      case CellClass::Lower: Put(x, y, k, f); break;
      case CellClass::Upper: Put(x, y, f, k); break;
      case CellClass::Blank:
        if (k != 0) Put(x, y, k, k);
        break;
      case CellClass::LightShade: Put(x, y, Shade(light_), Shade(light_)); break;
      case CellClass::MediumShade: Put(x, y, Shade(medium_), Shade(medium_)); break;
      case CellClass::DenseShade: Put(x, y, Shade(dense_), Shade(dense_)); break;
    }
    Advance(x, y);
  }

  static void Put(int x, int y, std::uint8_t top, std::uint8_t bottom) {
    PutPixel(x, y, top);
    PutPixel(x, y + 1, bottom);
  }

  static void Advance(int x, int y) {
    if ((x + 1) % kPanelWidth != 0) return MoveTo(x + 1, y);
    if (y < kLastRowY) return MoveTo(x - (kPanelWidth - 1), y + kCellHeight);
    MoveTo(x + 1, 0);
  }

  const HeapBuffer& light_;
  const HeapBuffer& medium_;
  const HeapBuffer& dense_;
  int foreground_ = kStartForeground;
  int background_ = kStartBackground;
  int savedX_ = 0;
  int savedY_ = 0;
};

HeapBuffer ShadeTableOnHeap(const ShadeTable& values, const std::string& place) {
  HeapBuffer table(values.size(), place);
  std::copy(values.begin(), values.end(), table.data());
  return table;
}

}  // namespace

void AnsiToGraphics(const std::string& fileName, int startLine) {
  const std::string place = "AnsiToGraphics(\"" + fileName + "\", " + std::to_string(startLine) + ")";
  const HeapBuffer light = ShadeTableOnHeap(kLightShades, place);
  const HeapBuffer medium = ShadeTableOnHeap(kMediumShades, place);
  const HeapBuffer dense = ShadeTableOnHeap(kDenseShades, place);

  const int driver = RegisterDriver("svga256");
  if (driver == kGrError) FailWithMessage(kTableFullExitCode, "Graphics Table Full");
  InitGraph(driver, kMiniatureMode, "");
  // Not examined: without graphics the first drawing ends the program with
  // the library's own message.
  GraphResult();

  AnsiArchiveReader archive(fileName, startLine, place);
  GraphicsModeTarget target(light, medium, dense);
  AnsiCollector collector(target);
  while (!collector.Finished()) {
    const std::optional<std::uint8_t> byte = archive.Next();
    if (!byte) break;
    collector.FeedByte(*byte);
  }
}

}  // namespace vlma1
