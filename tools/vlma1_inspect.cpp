// vlma1-inspect: shows what an issue's data files hold, and takes texts out
// of them, so a reader can search and quote them outside the magazine.
//
//   vlma1-inspect [DIR]                          list every file's records
//   vlma1-inspect text KIND RECORD [DIR]         one text as UTF-8
//   vlma1-inspect export-text OUT_DIR [DIR]      every text as a UTF-8 file
//   vlma1-inspect export-html OUT.html [DIR]     every text on one HTML page
//   vlma1-inspect ansi ITEM|FILE.ans [DIR] [--txt OUT] [--png OUT] [--ice]
//                                                an ANSI piece of the archive, or
//                                                any .ans file, played through the
//                                                magazine's interpreter: every row of
//                                                it as UTF-8 text (to standard output
//                                                without --txt) and as one tall PNG
//                                                of VGA glyphs; --ice shows bit 7 as
//                                                bright backgrounds instead of blink
//   vlma1-inspect pictures [DIR]                 the pictures of the archive: size,
//                                                colours, interlace, bytes of the slot
//   vlma1-inspect picture ITEM [DIR] | FILE.gif --png OUT [--raw OUT] [--mode M]
//                                                what the screen shows of a picture in
//                                                graphics mode M (default: the item's
//                                                largest mode; for a file the smallest
//                                                mode that holds it), through the
//                                                magazine's own decoder
//   vlma1-inspect miniature ITEM [DIR] --png OUT [--raw OUT]
//                                                an ANSI piece's 320x200 miniature, as
//                                                "V" shows it, through the default palette
//   vlma1-inspect view ITEM [DIR] | FILE.gif [--mode M]
//   vlma1-inspect view ansi ITEM [DIR]
//   vlma1-inspect view KIND RECORD [DIR]
//                                                shows a picture, a piece or a text
//                                                with the reader's own viewer on the
//                                                display it would use (VLMA1_VIDEO),
//                                                until Enter or Esc, and again whenever
//                                                the issue is rebuilt (view_refresh.h)
//   vlma1-inspect screen FILE.screen --png OUT   a built-in screen's source as
//                                                the reader shows it
//   vlma1-inspect extract OUT_DIR [DIR]          every ANSI piece as .ans and every
//                                                picture as .gif
//   vlma1-inspect --help                         these forms, one line each
//                                                (tools/command_line.h)
//
// KIND is articles, poems or stories (or 1, 3, 4); DIR is the issue's folder
// (default: the current directory). Records are read through the same
// clamping view as the reader, so any bytes are shown safely; the listing
// says where that view clamped a count or a length, and when a file ends in
// a partial record. A missing or unreadable folder or data file ends the
// tool with status 2, and so does an option the form does not take or a
// missing option value (as in every tool); other wrong arguments and other
// failures end it with status 1.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ansi/ansi.h"
#include "picture/picture.h"
#include "platform/backends/headless.h"
#include "platform/drive.h"
#include "platform/png_writer.h"
#include "platform/text_renderer.h"
#include "reader/reader.h"
#include "shell/menu_labels.h"
#include "tools/ansi_import.h"
#include "tools/command_line.h"
#include "tools/gif_container.h"
#include "tools/screen_source.h"
#include "tools/view_refresh.h"

namespace fs = std::filesystem;
using namespace vlma1;

namespace {

struct KindName {
  ArticleKind kind;
  const char* name;
  const char* singular;
};
constexpr KindName kKindNames[] = {{kArticles, "articles", "Article"}, {kPoems, "poems", "Poem"}, {kFiction, "stories", "Story"}};

struct Failure {
  std::string message;
  int status = 1;
};

constexpr int kUnreadable = 2;

struct Command;

// One form of the command line, its options taken out: what a command is
// given to run.
struct Invocation {
  const Command* command = nullptr;
  std::vector<std::string> operands;
  std::map<std::string, std::string, std::less<>> options;  // a flag's value is empty

  bool Has(std::string_view option) const { return options.contains(option); }
  std::string Option(std::string_view option) const {
    const auto found = options.find(option);
    return found == options.end() ? std::string() : found->second;
  }
  // An output path, made absolute: the picture commands change folder.
  std::string PathOption(std::string_view option) const { return Has(option) ? fs::absolute(Option(option)).string() : std::string(); }
  // The issue folder given as operand `index`, or the current one.
  fs::path DirAt(std::size_t index) const { return index < operands.size() ? fs::path(operands[index]) : fs::path("."); }
  // The command's usage line, as the failure of a call it cannot take.
  Failure Usage() const;
};

// The issue folder itself must be there: without it every file would seem empty.
fs::path IssueFile(const fs::path& dir, const std::string& name) {
  std::error_code error;
  if (!fs::is_directory(dir, error)) throw Failure{dir.string() + ": no such issue folder", kUnreadable};
  return dir / name;
}

// The title the issue gives record `index` (0-based) of a kind, as UTF-8;
// empty past the issue's own count.
std::string TitleOf(ArticleKind kind, std::size_t index) {
  std::span<const std::string_view> titles = kind == kArticles ? std::span<const std::string_view>(kArticleTitles)
                                             : kind == kPoems  ? std::span<const std::string_view>(kPoemTitles)
                                                               : std::span<const std::string_view>(kStoryTitles);
  return index < titles.size() ? Cp437ToUtf8(titles[index]) : std::string();
}

const KindName& KindByName(const std::string& name) {
  for (const KindName& kind : kKindNames) {
    if (name == kind.name || name == std::to_string(kind.kind)) return kind;
  }
  throw Failure{"unknown kind " + name + " (articles, poems or stories)"};
}

struct RecordFile {
  std::vector<std::vector<std::uint8_t>> records;
  std::size_t partialBytes = 0;  // of a last record the file breaks off
};

// The whole records of one kind's file, and how much of a last one there is.
RecordFile ReadRecordFile(const fs::path& dir, const RecordLayout& layout) {
  const fs::path path = IssueFile(dir, layout.fileName);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path.string() + ": cannot read", kUnreadable};
  RecordFile file;
  std::vector<std::uint8_t> record(layout.recordSize);
  while (in.read(reinterpret_cast<char*>(record.data()), static_cast<std::streamsize>(record.size()))) file.records.push_back(record);
  file.partialBytes = static_cast<std::size_t>(in.gcount());
  if (in.bad()) throw Failure{path.string() + ": cannot read", kUnreadable};
  return file;
}

std::vector<std::vector<std::uint8_t>> ReadRecords(const fs::path& dir, const RecordLayout& layout) { return ReadRecordFile(dir, layout).records; }

// What the reader's view clamps in a record, as a note for the listing:
// the line count to the capacity (a negative one to 0), the author's and
// the counted lines' length bytes to their fields.
std::string ClampNotes(const RecordLayout& layout, const std::vector<std::uint8_t>& record, const RecordView& view) {
  std::vector<std::string> notes;
  const int count = layout.countField == CountField::Unsigned8
                        ? record[layout.countOffset]
                        : static_cast<std::int16_t>(record[layout.countOffset] | record[layout.countOffset + 1] << 8);
  if (count != view.LineCount()) notes.push_back("line count " + std::to_string(count) + " clamped to " + std::to_string(view.LineCount()));
  if (record[0] > layout.authorCapacity) {
    notes.push_back("author length " + std::to_string(record[0]) + " clamped to " + std::to_string(layout.authorCapacity));
  }
  int longLines = 0;
  for (int k = 1; k <= view.LineCount(); ++k) {
    longLines += record[layout.firstLineOffset + static_cast<std::size_t>(k - 1) * (layout.lineWidth + 1)] > layout.lineWidth;
  }
  if (longLines > 0) notes.push_back(std::to_string(longLines) + " line length" + (longLines == 1 ? "" : "s") + " clamped to " + std::to_string(layout.lineWidth));
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
  return text.empty() ? text : " [clamped: " + text + "]";
}

std::string TextOf(const RecordView& view) {
  std::string text;
  for (int k = 1; k <= view.LineCount(); ++k) text += Cp437ToUtf8(view.Line(k)) + "\n";
  return text;
}

std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void List(const fs::path& dir) {
  for (const KindName& kind : kKindNames) {
    const RecordLayout& layout = *LayoutOf(kind.kind);
    const RecordFile file = ReadRecordFile(dir, layout);
    const auto& records = file.records;
    std::cout << layout.fileName << ": " << records.size() << " " << kind.name;
    if (file.partialBytes > 0) {
      std::cout << " [partial last record: " << file.partialBytes << " of " << layout.recordSize << " bytes, not shown]";
    }
    std::cout << "\n";
    for (std::size_t r = 0; r < records.size(); ++r) {
      RecordView view(layout, records[r].data());
      std::cout << "  " << (r + 1) << "  " << TitleOf(kind.kind, r) << ", by " << Cp437ToUtf8(view.Author()) << ", " << view.LineCount()
                << " lines" << ClampNotes(layout, records[r], view) << "\n";
    }
  }
}

void PrintText(const fs::path& dir, const std::string& kindName, const std::string& recordText) {
  const KindName& kind = KindByName(kindName);
  const RecordLayout& layout = *LayoutOf(kind.kind);
  auto records = ReadRecords(dir, layout);
  std::size_t record = 0;
  try {
    record = std::stoul(recordText);
  } catch (const std::exception&) {
    throw Failure{"record " + recordText + " is not a number"};
  }
  if (record < 1 || record > records.size()) throw Failure{std::string(layout.fileName) + " has no record " + recordText};
  RecordView view(layout, records[record - 1].data());
  std::cout << TitleOf(kind.kind, record - 1) << "\nby " << Cp437ToUtf8(view.Author()) << "\n\n" << TextOf(view);
}

void ExportText(const fs::path& dir, const fs::path& outDir) {
  fs::create_directories(outDir);
  int written = 0;
  for (const KindName& kind : kKindNames) {
    const RecordLayout& layout = *LayoutOf(kind.kind);
    auto records = ReadRecords(dir, layout);
    for (std::size_t r = 0; r < records.size(); ++r) {
      RecordView view(layout, records[r].data());
      char name[64];
      std::snprintf(name, sizeof name, "%s-%02zu.txt", kind.name, r + 1);
      std::ofstream out(outDir / name, std::ios::binary);
      out << "by " << Cp437ToUtf8(view.Author()) << "\n\n" << TextOf(view);
      if (!out) throw Failure{(outDir / name).string() + ": cannot write"};
      ++written;
    }
  }
  std::cout << written << " texts written to " << outDir.string() << "\n";
}

void ExportHtml(const fs::path& dir, const fs::path& outFile) {
  std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Velmora Magazine #1: the texts</title>\n"
                     "<style>body{background:#000;color:#aaa;font-family:monospace;max-width:80ch;margin:auto}"
                     "h2{color:#fff}pre{white-space:pre}</style></head><body>\n<h1>Velmora Magazine #1</h1>\n";
  // The table of contents first, then every text under its title.
  std::string contents = "<nav><h2>Contents</h2>\n";
  std::string texts;
  for (const KindName& kind : kKindNames) {
    const RecordLayout& layout = *LayoutOf(kind.kind);
    auto records = ReadRecords(dir, layout);
    contents += "<h3>" + std::string(kind.singular) + (kind.kind == kFiction ? "" : "s") + "</h3>\n<ol>\n";
    for (std::size_t r = 0; r < records.size(); ++r) {
      RecordView view(layout, records[r].data());
      const std::string id = std::string(kind.name) + "-" + std::to_string(r + 1);
      const std::string title = HtmlEscape(TitleOf(kind.kind, r));
      const std::string author = HtmlEscape(Cp437ToUtf8(view.Author()));
      contents += "<li><a href=\"#" + id + "\">" + title + "</a>, by " + author + "</li>\n";
      texts += "<h2 id=\"" + id + "\">" + title + "</h2>\n<p>" + kind.singular + " " + std::to_string(r + 1) + ", by " + author +
               "</p>\n<pre>" + HtmlEscape(TextOf(view)) + "</pre>\n";
    }
    contents += "</ol>\n";
  }
  html += contents + "</nav>\n" + texts;
  html += "</body></html>\n";
  std::ofstream out(outFile, std::ios::binary);
  out << html;
  if (!out) throw Failure{outFile.string() + ": cannot write"};
  std::cout << "wrote " << outFile.string() << "\n";
}

// Plays a piece into the stand-in PC's text screen; the row store then holds it.
void PlayPiece(const std::string& source, const fs::path& dir) {
  ResetPlatform();
  ActiveBackend = std::make_unique<HeadlessBackend>(std::vector<ScriptItem>{});
  fs::path archive;
  int startLine = 0;
  fs::path temporary;
  if (!source.empty() && source.find_first_not_of("0123456789") == std::string::npos) {
    const AnsiPiece* piece = FindAnsiPiece(std::stoi(source));
    if (piece == nullptr) throw Failure{"no ANSI item " + source + " (2 to 7, 9 to 19)"};
    archive = IssueFile(dir, kAnsiArchive);
    if (!fs::is_regular_file(archive)) throw Failure{archive.string() + ": no such file", kUnreadable};
    startLine = piece->startLine;
  } else {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw Failure{source + ": cannot read", kUnreadable};
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string piece;
    try {
      piece = tools::ImportAnsiPiece(bytes);
    } catch (const tools::AnsiImportError& error) {
      throw Failure{source + ": " + error.what()};
    }
    temporary = fs::temp_directory_path() / ("vlma1-inspect-" + std::to_string(getpid()) + ".ans");
    std::ofstream(temporary, std::ios::binary) << piece;
    archive = temporary;
  }
  try {
    AnsiToScreen(archive.string(), startLine);
  } catch (const ProgramEnd& end) {
    if (!temporary.empty()) fs::remove(temporary);
    throw Failure{end.code == 203 ? "the piece is longer than the magazine's heap holds" : "cannot read " + archive.string() + " (error " + std::to_string(end.code) + ")"};
  }
  if (!temporary.empty()) fs::remove(temporary);
}

std::string StoredRowsAsText() {
  std::string text;
  for (int k = 1; k <= RowCount; ++k) {
    const RowNode* node = RowStoreRow(k);
    std::string row;
    for (std::size_t c = 0; c < 80; ++c) row += static_cast<char>(node->cells[c * 2]);
    row.erase(row.find_last_not_of(' ') + 1);
    text += Cp437ToUtf8(row) + "\n";
  }
  return text;
}

// The stored rows drawn as one paletted image of the 16 text colours.
IndexedImage StoredRowsAsImage(BlinkMode blink) {
  std::vector<std::uint8_t> cells;
  cells.reserve(static_cast<std::size_t>(RowCount) * 160);
  for (const RowNode* node = RowStoreRow(1); node != nullptr && cells.size() < static_cast<std::size_t>(RowCount) * 160; node = node->next.get()) {
    cells.insert(cells.end(), node->cells.begin(), node->cells.end());
  }
  return RenderTextRows(cells, Video.dac, blink);
}

int InspectAnsi(const Invocation& call) {
  const std::string txt = call.Option("--txt");
  const std::string png = call.Option("--png");
  const BlinkMode blink = call.Has("--ice") ? BlinkMode::BrightBackground : BlinkMode::Blink;
  PlayPiece(call.operands[0], call.DirAt(1));
  std::string text = StoredRowsAsText();
  if (txt.empty() && png.empty()) std::cout << text;
  if (!txt.empty() && !(std::ofstream(txt, std::ios::binary) << text)) throw Failure{txt + ": cannot write"};
  if (!png.empty() && !WritePng(png, StoredRowsAsImage(blink))) throw Failure{png + ": cannot write"};
  if (!txt.empty() || !png.empty()) std::cout << RowCount << " rows\n";
  ReleaseRowStore();
  return 0;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure{path.string() + ": cannot read", kUnreadable};
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

bool IsNumber(const std::string& text) { return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos; }

const PictureItem& PictureByNumber(const std::string& text) {
  for (const PictureItem& picture : kPictureItems) {
    if (IsNumber(text) && std::stoi(text) == picture.item) return picture;
  }
  throw Failure{"no picture " + text + " (1 to 3)"};
}

void ListPictures(const fs::path& dir) {
  const std::vector<std::uint8_t> archive = ReadBytes(IssueFile(dir, kPictureArchive));
  std::cout << kPictureArchive << ": " << archive.size() << " bytes\n";
  for (std::size_t i = 0; i < kPictureItems.size(); ++i) {
    const PictureItem& picture = kPictureItems[i];
    std::cout << "  " << picture.item << "  at " << picture.offset << ": ";
    try {
      const tools::GifLayout layout = tools::ReadGifLayout(archive, static_cast<std::size_t>(picture.offset));
      const std::size_t slot = i + 1 < kPictureItems.size() ? static_cast<std::size_t>(kPictureItems[i + 1].offset - picture.offset)
                                                            : archive.size() - static_cast<std::size_t>(picture.offset);
      std::cout << layout.width << "x" << layout.height << ", "
                << (layout.localColours ? std::to_string(layout.localColours) + " colours (local table)"
                                        : std::to_string(layout.globalColours) + " colours")
                << (layout.interlaced ? ", interlaced" : "") << ", " << layout.packed.size() << " of " << slot << " bytes, largest mode "
                << picture.largestMode << "\n";
    } catch (const tools::GifFormatError& error) {
      std::cout << "unreadable: " << error.what() << "\n";
    }
  }
}

// The smallest graphics mode whose screen holds a picture of this size.
int SmallestModeHolding(int width, int height) {
  for (std::size_t mode = 0; mode < kSvgaModes.size(); ++mode) {
    if (width <= kSvgaModes[mode].width && height <= kSvgaModes[mode].height) return static_cast<int>(mode);
  }
  return static_cast<int>(kSvgaModes.size()) - 1;
}

int ParseMode(const std::string& text) {
  if (text.size() != 1 || text[0] < '0' || text[0] > '4') throw Failure{"mode " + text + " is not one of 0 to 4"};
  return text[0] - '0';
}

// A picture to show: an item of an issue's archive, or a .gif file read into memory.
struct PictureSource {
  fs::path archive;                // the issue's archive, or empty for a file
  std::int32_t offset = 0;
  std::vector<std::uint8_t> file;  // the file's bytes
  int mode = 0;
};

// Works out the source and the mode from ITEM [DIR] | FILE.gif and --mode.
PictureSource ChoosePicture(const Invocation& call) {
  const std::vector<std::string>& args = call.operands;
  PictureSource source;
  if (IsNumber(args[0])) {
    const PictureItem& picture = PictureByNumber(args[0]);
    source.archive = fs::absolute(IssueFile(call.DirAt(1), kPictureArchive));
    if (!fs::exists(source.archive)) throw Failure{source.archive.string() + ": no such file", kUnreadable};
    source.offset = picture.offset;
    source.mode = picture.largestMode;
  } else {
    if (args.size() != 1) throw Failure{"a .gif file takes no issue folder"};
    source.file = ReadBytes(args[0]);
    try {
      const tools::GifLayout layout = tools::ReadGifLayout(source.file);
      source.mode = SmallestModeHolding(layout.width, layout.height);
    } catch (const tools::GifFormatError& error) {
      // The decoder shows what it can of a damaged file; the mode falls back to the largest.
      std::cerr << "vlma1-inspect: " << args[0] << ": " << error.what() << "\n";
      source.mode = static_cast<int>(kSvgaModes.size()) - 1;
    }
  }
  if (call.Has("--mode")) source.mode = ParseMode(call.Option("--mode"));
  return source;
}

// A private folder holding the graphics driver, the current directory while
// a picture is shown, removed afterwards: pictures are drawn exactly as the
// reader draws them, with the driver looked for where it looks.
class DriverFolder {
 public:
  DriverFolder() : previous_(fs::current_path()) {
    std::string pattern = (fs::temp_directory_path() / "vlma1-inspect-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw Failure{"cannot make a temporary folder"};
    folder_ = pattern;
    std::ofstream(folder_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
    fs::current_path(folder_);
  }
  ~DriverFolder() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(folder_, ignored);
  }
  DriverFolder(const DriverFolder&) = delete;
  DriverFolder& operator=(const DriverFolder&) = delete;

 private:
  fs::path previous_;
  fs::path folder_;
};

void OpenPicture(GifPicture& picture, const PictureSource& source) {
  if (source.archive.empty()) {
    picture.OpenBytes(source.file, 0);
  } else {
    picture.Open(source.archive.string(), source.offset);
  }
  picture.Mode = static_cast<std::int16_t>(source.mode);
}

int RenderPicture(const Invocation& call) {
  if (!call.Has("--png") && !call.Has("--raw")) throw call.Usage();
  const PictureSource source = ChoosePicture(call);
  const std::string png = call.PathOption("--png");
  const std::string raw = call.PathOption("--raw");

  ResetPlatform();
  ActiveBackend = std::make_unique<HeadlessBackend>(std::vector<ScriptItem>{});
  DriverFolder driver;
  HeapBox<GifPicture> picture(GifPicture::kChargeBytes, "vlma1-inspect");
  try {
    OpenPicture(*picture, source);
    picture->Display();
  } catch (const ProgramEnd& end) {
    throw Failure{end.message.empty() ? "the picture cannot be shown (error " + std::to_string(end.code) + ")" : end.message};
  }
  if (!png.empty() && !WritePng(png, GraphicsScreenIndexed(Graphics, Video.dac))) throw Failure{png + ": cannot write"};
  if (!raw.empty() && !(std::ofstream(raw, std::ios::binary) << std::string(Graphics.pixels.begin(), Graphics.pixels.end()))) {
    throw Failure{raw + ": cannot write"};
  }
  std::cout << picture->ImageWidth << "x" << picture->ImageHeight << " in mode " << source.mode << " (" << Graphics.width << "x"
            << Graphics.height << "), status " << picture->Status << "\n";
  CloseGraph();
  return 0;
}

// Draws a piece's miniature with the reader's own renderer, in the private
// driver folder, the archive read from the issue's folder.
int RenderMiniature(const Invocation& call) {
  if (!call.Has("--png") && !call.Has("--raw")) throw call.Usage();
  const std::string png = call.PathOption("--png");
  const std::string raw = call.PathOption("--raw");
  const std::string& item = call.operands[0];
  const AnsiPiece* piece = IsNumber(item) ? FindAnsiPiece(std::stoi(item)) : nullptr;
  if (piece == nullptr) throw Failure{"no ANSI item " + item + " (2 to 7, 9 to 19)"};
  const fs::path archive = fs::absolute(call.DirAt(1) / kAnsiArchive);
  if (!fs::exists(archive)) {
    std::cerr << "vlma1-inspect: " << archive.string() << ": no such file\n";
    std::exit(2);
  }

  ResetPlatform();
  ActiveBackend = std::make_unique<HeadlessBackend>(std::vector<ScriptItem>{});
  DriverFolder driver;
  try {
    AnsiToGraphics(archive.string(), piece->startLine);
  } catch (const ProgramEnd& end) {
    throw Failure{end.message.empty() ? "the piece cannot be drawn (error " + std::to_string(end.code) + ")" : end.message};
  }
  if (!png.empty() && !WritePng(png, GraphicsScreenIndexed(Graphics, Video.dac))) throw Failure{png + ": cannot write"};
  if (!raw.empty() && !(std::ofstream(raw, std::ios::binary) << std::string(Graphics.pixels.begin(), Graphics.pixels.end()))) {
    throw Failure{raw + ": cannot write"};
  }
  std::cout << "item " << piece->item << ": 320x200\n";
  CloseGraph();
  return 0;
}

// Runs `view` as the reader runs, on the display it would use, with the
// issue in `dir` mounted as VLMA1_ISSUE would mount it: the files a run
// creates go to a private folder, never into the issue's (which may be an
// installed, read-only one).
int RunView(const std::optional<fs::path>& dir, const std::function<void()>& view) {
  if (int status = StartPlatform({"VLMA1"}); status != 0) return status;
  if (dir) MountIssue(IssueLocation{IssueSource::Named, fs::absolute(*dir).lexically_normal().string()});
  return RunProgram(view);
}

bool IsKindName(const std::string& word) {
  return std::any_of(std::begin(kKindNames), std::end(kKindNames), [&](const KindName& kind) { return word == kind.name; });
}

// view ITEM [DIR] | FILE.gif: a picture with the reader's own viewer.
int ViewPicture(const Invocation& call) {
  if (call.operands.size() > 2) throw call.Usage();
  const PictureSource source = ChoosePicture(call);
  const std::vector<fs::path> watched = {source.archive.empty() ? fs::absolute(call.operands[0]) : source.archive};
  const std::optional<fs::path> dir = source.archive.empty() ? std::nullopt : std::optional<fs::path>(call.DirAt(1));
  return tools::ShowAgainOnRebuild(watched, [&] {
    // A file is read again from its path on every showing.
    PictureSource now = source.archive.empty() ? ChoosePicture(call) : source;
    return RunView(dir, [&] {
      DriverFolder driver;
      HeapBox<GifPicture> picture(GifPicture::kChargeBytes, "vlma1-inspect");
      OpenPicture(*picture, now);
      picture->Display();
      picture->Close();
    });
  });
}

// view ansi ITEM [DIR]: a piece in the reader's ANSI viewer (scrolling, "V").
int ViewPiece(const Invocation& call) {
  if (call.Has("--mode") || call.operands.size() < 2 || call.operands.size() > 3) throw Failure{"usage: vlma1-inspect view ansi ITEM [DIR]"};
  const std::string& item = call.operands[1];
  const AnsiPiece* piece = IsNumber(item) ? FindAnsiPiece(std::stoi(item)) : nullptr;
  if (piece == nullptr) throw Failure{"no ANSI item " + item + " (2 to 7, 9 to 19)"};
  const fs::path archive = IssueFile(call.DirAt(2), kAnsiArchive);
  if (!fs::exists(archive)) throw Failure{archive.string() + ": no such file", kUnreadable};
  return tools::ShowAgainOnRebuild({archive, call.DirAt(2) / "SVGA256.BGI"}, [&] {
    return RunView(call.DirAt(2), [&] { ViewAnsi(static_cast<std::uint8_t>(piece->item)); });
  });
}

// view KIND RECORD [DIR]: a text in the reader's article viewer.
int ViewText(const Invocation& call) {
  if (call.Has("--mode") || call.operands.size() < 2 || call.operands.size() > 3) throw Failure{"usage: vlma1-inspect view KIND RECORD [DIR]"};
  const KindName& kind = KindByName(call.operands[0]);
  const RecordLayout& layout = *LayoutOf(kind.kind);
  const std::size_t records = ReadRecords(call.DirAt(2), layout).size();
  const std::string& recordText = call.operands[1];
  if (!IsNumber(recordText) || std::stoul(recordText) < 1 || std::stoul(recordText) > records) {
    throw Failure{std::string(layout.fileName) + " has no record " + recordText};
  }
  const int record = std::stoi(recordText);
  return tools::ShowAgainOnRebuild({call.DirAt(2) / layout.fileName},
                                   [&] { return RunView(call.DirAt(2), [&] { ViewArticle(kind.kind, record); }); });
}

int View(const Invocation& call) {
  if (call.operands[0] == "ansi") return ViewPiece(call);
  if (IsKindName(call.operands[0])) return ViewText(call);
  return ViewPicture(call);
}

// The archive's pieces between their start lines, without the padding lines
// the build added, and its pictures up to their trailers.
void Extract(const fs::path& dir, const fs::path& outDir) {
  fs::create_directories(outDir);
  const std::vector<std::uint8_t> ansi = ReadBytes(IssueFile(dir, kAnsiArchive));
  std::vector<std::size_t> lineStarts = {0};
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\n') lineStarts.push_back(i + 1);
  }
  for (std::size_t p = 0; p < AnsiPieces.size(); ++p) {
    const auto lineAt = [&](int line) { return static_cast<std::size_t>(line) < lineStarts.size() ? lineStarts[static_cast<std::size_t>(line)] : ansi.size(); };
    const std::size_t from = lineAt(AnsiPieces[p].startLine);
    const std::size_t to = p + 1 < AnsiPieces.size() ? lineAt(AnsiPieces[p + 1].startLine) : ansi.size();
    std::string piece(ansi.begin() + static_cast<std::ptrdiff_t>(from), ansi.begin() + static_cast<std::ptrdiff_t>(std::max(from, to)));
    while (piece.size() >= 4 && piece.ends_with("\r\n\r\n")) piece.resize(piece.size() - 2);
    char name[32];
    std::snprintf(name, sizeof name, "ansi-%02d.ans", AnsiPieces[p].item);
    if (!(std::ofstream(outDir / name, std::ios::binary) << piece)) throw Failure{(outDir / name).string() + ": cannot write"};
  }
  const std::vector<std::uint8_t> pictures = ReadBytes(IssueFile(dir, kPictureArchive));
  for (const PictureItem& picture : kPictureItems) {
    char name[32];
    std::snprintf(name, sizeof name, "picture-%d.gif", picture.item);
    try {
      const tools::GifLayout layout = tools::ReadGifLayout(pictures, static_cast<std::size_t>(picture.offset));
      std::ofstream out(outDir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(layout.packed.data()), static_cast<std::streamsize>(layout.packed.size()));
      if (!out) throw Failure{(outDir / name).string() + ": cannot write"};
    } catch (const tools::GifFormatError& error) {
      throw Failure{std::string(kPictureArchive) + ": picture " + std::to_string(picture.item) + ": " + error.what()};
    }
  }
  std::cout << AnsiPieces.size() << " pieces and " << kPictureItems.size() << " pictures written to " << outDir.string() << "\n";
}

// screen FILE.screen --png OUT: a built-in screen's source drawn as the
// reader shows it, without building a reader for it.
int RenderScreen(const Invocation& call) {
  const std::string png = call.PathOption("--png");
  if (png.empty()) throw call.Usage();
  std::vector<std::uint8_t> resource;
  try {
    resource = tools::CompileScreen(call.operands[0]);
  } catch (const tools::ScreenFault& fault) {
    throw Failure{fault.what()};
  }
  // After the width, height and length words, the cells; bit 7 of an
  // attribute is a bright background, as the reader's frame sets it.
  const std::span<const std::uint8_t> cells(resource.data() + 6, resource.size() - 6);
  if (!WritePng(png, RenderTextRows(cells, DefaultTextDac(), BlinkMode::BrightBackground))) throw Failure{png + ": cannot write"};
  std::cout << "80x25\n";
  return 0;
}

// Every form of the command line: the help text, the usage lines and the
// dispatch all come from this table.
struct Command {
  std::string_view name;      // empty for the listing, which takes only [DIR]
  std::string_view operands;  // as the usage shows them
  std::span<const tools::KnownOption> options;
  std::string_view optionsText;
  std::size_t fewest = 0;  // operands
  std::size_t most = 0;
  std::string_view does;
  int (*run)(const Invocation&) = nullptr;

  std::string Synopsis() const {
    std::string synopsis = "vlma1-inspect";
    for (std::string_view part : {name, operands, optionsText}) {
      if (!part.empty()) synopsis += " " + std::string(part);
    }
    return synopsis;
  }
};

Failure Invocation::Usage() const { return Failure{"usage: " + command->Synopsis()}; }

constexpr tools::KnownOption kAnsiOptions[] = {{"--txt", true}, {"--png", true}, {"--ice", false}};
constexpr tools::KnownOption kPictureOptions[] = {{"--png", true}, {"--raw", true}, {"--mode", true}};
constexpr tools::KnownOption kMiniatureOptions[] = {{"--png", true}, {"--raw", true}};
constexpr tools::KnownOption kViewOptions[] = {{"--mode", true}};
constexpr tools::KnownOption kScreenOptions[] = {{"--png", true}};

const Command kCommands[] = {
    {"", "[DIR]", {}, "", 0, 1, "lists every text record of the issue in DIR", [](const Invocation& call) {
       List(call.DirAt(0));
       return 0;
     }},
    {"text", "KIND RECORD [DIR]", {}, "", 2, 3, "prints one text as UTF-8 (KIND: articles, poems, stories)", [](const Invocation& call) {
       PrintText(call.DirAt(2), call.operands[0], call.operands[1]);
       return 0;
     }},
    {"export-text", "OUT_DIR [DIR]", {}, "", 1, 2, "writes every text as a UTF-8 file", [](const Invocation& call) {
       ExportText(call.DirAt(1), call.operands[0]);
       return 0;
     }},
    {"export-html", "OUT.html [DIR]", {}, "", 1, 2, "writes every text on one HTML page", [](const Invocation& call) {
       ExportHtml(call.DirAt(1), call.operands[0]);
       return 0;
     }},
    {"ansi", "ITEM|FILE.ans [DIR]", kAnsiOptions, "[--txt OUT] [--png OUT] [--ice]", 1, 2,
     "plays an ANSI piece through the magazine's interpreter", InspectAnsi},
    {"pictures", "[DIR]", {}, "", 0, 1, "lists the pictures of the archive", [](const Invocation& call) {
       ListPictures(call.DirAt(0));
       return 0;
     }},
    {"picture", "ITEM [DIR]|FILE.gif", kPictureOptions, "--png OUT [--raw OUT] [--mode M]", 1, 2,
     "renders a picture as graphics mode M shows it", RenderPicture},
    {"miniature", "ITEM [DIR]", kMiniatureOptions, "--png OUT [--raw OUT]", 1, 2, "draws an ANSI piece's 320x200 miniature", RenderMiniature},
    {"screen", "FILE.screen", kScreenOptions, "--png OUT", 1, 1, "draws a built-in screen's source as the reader shows it", RenderScreen},
    {"view", "ITEM [DIR]|FILE.gif", kViewOptions, "[--mode M]", 1, 3, "shows a picture on the reader's display", View},
    {"view", "ansi ITEM [DIR]", {}, "", 2, 3, "shows an ANSI piece in the reader's viewer", View},
    {"view", "KIND RECORD [DIR]", {}, "", 2, 3, "shows a text in the reader's viewer", View},
    {"extract", "OUT_DIR [DIR]", {}, "", 1, 2, "writes every ANSI piece as .ans, every picture as .gif", [](const Invocation& call) {
       Extract(call.DirAt(1), call.operands[0]);
       return 0;
     }},
};

// The form a command line names: the command its first word names, else the
// listing. A first word that only looks like a command's is no folder.
const Command& CommandOf(const std::vector<std::string>& args) {
  if (!args.empty()) {
    for (const Command& command : kCommands) {
      if (!command.name.empty() && args[0] == command.name) return command;
    }
  }
  return kCommands[0];
}

std::string HelpText() {
  constexpr std::size_t kColumn = 44;
  std::string help;
  const auto line = [&](const std::string& synopsis, std::string_view does) {
    help += synopsis;
    if (synopsis.size() < kColumn) {
      help += std::string(kColumn - synopsis.size(), ' ');
    } else {
      help += "\n" + std::string(kColumn, ' ');
    }
    help += std::string(does) + "\n";
  };
  for (const Command& command : kCommands) line(command.Synopsis(), command.does);
  line("vlma1-inspect --help", "prints this text");
  help +=
      "A view stays until Enter or Esc and shows itself again whenever DIR's files are rebuilt.\n"
      "DIR defaults to the current directory. Exit status: 0 done, 1 wrong arguments or a failure,\n"
      "2 an unknown option or one without its value, or a missing or unreadable folder or data file.\n";
  return help;
}

std::string UsageText() {
  std::string usage = "usage:";
  const char* separator = " ";
  for (const Command& command : kCommands) {
    usage += separator + command.Synopsis().substr(command.name.empty() ? 0 : std::string_view("vlma1-inspect ").size());
    separator = " | ";
  }
  return usage + "\n";
}

// The command's operands and options; nothing when the count is wrong.
std::optional<Invocation> Parse(const Command& command, const std::vector<std::string>& args) {
  Invocation call{&command, {}, {}};
  for (std::size_t i = command.name.empty() ? 0 : 1; i < args.size(); ++i) {
    const auto option = std::find_if(command.options.begin(), command.options.end(),
                                     [&](const tools::KnownOption& known) { return known.name == args[i]; });
    if (option == command.options.end()) {
      call.operands.push_back(args[i]);
    } else if (option->takesValue && i + 1 < args.size()) {
      call.options[args[i]] = args[i + 1];
      ++i;
    } else {
      call.options[args[i]] = "";
    }
  }
  if (call.operands.size() < command.fewest || call.operands.size() > command.most) return std::nullopt;
  // "export-txt" is a mistyped command, not a folder.
  if (command.name.empty() && !call.operands.empty() && call.operands[0].starts_with("export")) return std::nullopt;
  return call;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const Command& command = CommandOf(args);
  if (const std::optional<int> status = tools::AnswerHelpOrRefuse(args, command.options, "vlma1-inspect", HelpText(), UsageText())) {
    return *status;
  }
  try {
    const std::optional<Invocation> call = Parse(command, args);
    if (!call) throw Failure{command.name.empty() ? UsageText().substr(0, UsageText().size() - 1) : "usage: " + command.Synopsis()};
    return command.run(*call);
  } catch (const Failure& failure) {
    std::cerr << "vlma1-inspect: " << failure.message << "\n";
    return failure.status;
  }
}
