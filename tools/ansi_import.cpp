// Importing .ans files. See ansi_import.h.
#include "tools/ansi_import.h"

#include <array>
#include <optional>
#include <string_view>

#include "ansi/ansi.h"

namespace vlma1::tools {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kEndOfFile = '\x1a';
constexpr int kScreenColumns = 80;

// The fields of the 128-byte SAUCE record that matter here: its data type
// (1 is a character file), TInfo1 (a character file's width in columns,
// little-endian) and the number of 64-byte lines in the "COMNT" block that
// comes before it.
constexpr std::size_t kSauceSize = 128;
constexpr std::size_t kSauceDataType = 94;
constexpr std::size_t kSauceWidth = 96;
constexpr std::size_t kSauceComments = 104;
constexpr std::uint8_t kCharacterData = 1;

void StripSauce(std::string& bytes) {
  if (bytes.size() < kSauceSize || bytes.compare(bytes.size() - kSauceSize, 7, "SAUCE00") != 0) return;
  const std::size_t cut = bytes.size() - kSauceSize;
  const auto field = [&](std::size_t offset) { return static_cast<unsigned char>(bytes[cut + offset]); };
  const int width = field(kSauceWidth) | field(kSauceWidth + 1) << 8;
  if (field(kSauceDataType) == kCharacterData && width > kScreenColumns) {
    throw AnsiImportError("the SAUCE record gives a width of " + std::to_string(width) + " columns; the magazine shows at most " +
                          std::to_string(kScreenColumns));
  }
  const std::size_t comments = field(kSauceComments);
  const std::size_t commentBlock = 5 + comments * 64;
  std::size_t end = cut;
  if (comments > 0 && cut >= commentBlock && bytes.compare(cut - commentBlock, 5, "COMNT") == 0) end -= commentBlock;
  bytes.resize(end);
}

// Drops the end-of-file mark: the first 26 of the run of 26s, line ends and
// blanks that ends the file, and everything after it.
void StripEndOfFileMark(std::string& bytes) {
  const std::size_t tail = bytes.find_last_not_of(std::string_view("\x1a\r\n \t"));
  const std::size_t from = tail == std::string::npos ? 0 : tail + 1;
  if (const std::size_t mark = bytes.find(kEndOfFile, from); mark != std::string::npos) bytes.resize(mark);
}

// --- 24-bit colours -------------------------------------------------------------

// The 16 text colours as the default VGA palette shows them, in PC order.
struct Rgb {
  int r, g, b;
};
constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},   {170, 0, 0},     {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};

// The ANSI colour number (30 + n, 40 + n) of PC colours 0 to 7.
constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};

// The nearest of the first `count` PC colours, by squared distance in RGB.
int NearestPcColour(Rgb colour, std::size_t count) {
  int best = 0;
  long bestDistance = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const long dr = colour.r - kPcColours[i].r, dg = colour.g - kPcColours[i].g, db = colour.b - kPcColours[i].b;
    const long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) best = static_cast<int>(i), bestDistance = distance;
  }
  return best;
}

// A 24-bit colour sequence at `at`: ESC [ which ; R ; G ; B t, which 0 for
// the background and 1 for the foreground, each component 0 to 255.
struct TrueColour {
  std::size_t length;
  bool foreground;
  Rgb colour;
};

std::optional<TrueColour> ReadTrueColour(std::string_view bytes, std::size_t at) {
  if (bytes.substr(at, 2) != "\x1b[") return std::nullopt;
  std::array<int, 4> values{};
  std::size_t i = at + 2;
  for (std::size_t v = 0; v < values.size(); ++v) {
    std::size_t digits = 0;
    for (; i < bytes.size() && digits < 3 && bytes[i] >= '0' && bytes[i] <= '9'; ++i, ++digits) values[v] = values[v] * 10 + (bytes[i] - '0');
    if (digits == 0 || values[v] > 255) return std::nullopt;
    const char separator = v + 1 < values.size() ? ';' : 't';
    if (i >= bytes.size() || bytes[i] != separator) return std::nullopt;
    ++i;
  }
  if (values[0] > 1) return std::nullopt;
  return TrueColour{i - at, values[0] == 1, {values[1], values[2], values[3]}};
}

// Follows the colours the interpreter arrives at, so that a replacement can
// restate the half of the attribute the 24-bit sequence leaves alone.
class ColourFollower : public AnsiTarget {
 public:
  void PutChar(std::uint8_t) override {}
  void Command(char, int, const std::array<std::uint8_t, 51>&) override {}
  void SetColors(int shownForeground, int shownBackground) override { foreground = shownForeground, background = shownBackground % 8; }
  bool HonoursBlink() const override { return true; }

  int foreground = 7;  // with the blink mark, 128
  int background = 0;
};

// The ordinary sequence for a whole attribute. The interpreter has no code
// that turns bold or blink off alone, so it starts from a reset: 0, bold for
// colours 8 to 15, the foreground, blink after the foreground (a foreground
// code clears the mark), and always a background code (with no background
// code a short sequence would keep the old one).
std::string ColourSequence(int foreground, int background) {
  const int colour = foreground & 15;
  std::string sequence = "\x1b[0;";
  if (colour >= 8) sequence += "1;";
  sequence += std::to_string(30 + kAnsiOfPc[static_cast<std::size_t>(colour & 7)]) + ";";
  if (foreground & 128) sequence += "5;";
  sequence += std::to_string(40 + kAnsiOfPc[static_cast<std::size_t>(background & 7)]) + "m";
  return sequence;
}

// Rewrites every 24-bit sequence; blink mode (the magazine's) has only the
// eight dark backgrounds, so a background is the nearest of those eight.
std::string ReplaceTrueColours(const std::string& bytes) {
  ColourFollower follower;
  AnsiCollector collector(follower);
  std::string out;
  out.reserve(bytes.size());
  const auto emit = [&](std::string_view text) {
    out += text;
    for (char c : text) collector.FeedByte(static_cast<std::uint8_t>(c));
  };
  for (std::size_t i = 0; i < bytes.size();) {
    const std::optional<TrueColour> sequence = bytes[i] == kEsc ? ReadTrueColour(bytes, i) : std::nullopt;
    if (!sequence) {
      emit(std::string_view(bytes).substr(i, 1));
      ++i;
      continue;
    }
    int foreground = follower.foreground;
    int background = follower.background;
    if (sequence->foreground) {
      foreground = NearestPcColour(sequence->colour, 16) | (foreground & 128);
    } else {
      background = NearestPcColour(sequence->colour, 8);
    }
    emit(ColourSequence(foreground, background));
    i += sequence->length;
  }
  return out;
}

}  // namespace

std::string ImportAnsiPiece(std::string bytes) {
  StripSauce(bytes);
  StripEndOfFileMark(bytes);
  if (bytes.empty() || bytes.front() != kEsc) bytes.insert(0, "\x1b[0m");
  // Nothing after the end mark is ever read; left in the archive, its line
  // ends would move every later piece.
  if (std::size_t mark = bytes.find("\x1b\x02"); mark != std::string::npos) {
    bytes.resize(mark + 2);
  } else {
    bytes += "\x1b\x02";
  }
  return ReplaceTrueColours(bytes);
}

int AnsiLineCount(const std::string& piece) {
  std::size_t endMark = piece.find("\x1b\x02");
  std::size_t end = endMark == std::string::npos ? piece.size() : endMark;
  int lines = 1;
  for (std::size_t i = 0; i < end; ++i) lines += piece[i] == '\r';
  return lines;
}

}  // namespace vlma1::tools
