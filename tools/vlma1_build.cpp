// vlma1-build: turns the editors' content into the issue's data files.
//
// Usage: vlma1-build CONTENT_DIR OUT_DIR [--music MODULE]
//        vlma1-build --watch CONTENT_DIR OUT_DIR [--music MODULE]
//        vlma1-build --new DIR
//        vlma1-build --help
// (the command line of every tool: tools/command_line.h)
//
// Reads CONTENT_DIR/issue.txt (tools/issue_file.h) and writes into OUT_DIR:
//   VLMA1ART.DAT  the articles, one record per file of CONTENT_DIR/articles
//   VLMA1POE.DAT  the poems, from CONTENT_DIR/poems
//   VLMA1FIC.DAT  the stories, from CONTENT_DIR/stories
//   VLMA1ANS.DAT  the ANSI pieces, from CONTENT_DIR/ansi/NN-name.ans, NN the
//                 piece's item number; each is placed at its start line by
//                 padding with empty lines and refused when longer than its
//                 slot. Ordinary .ans files are imported as they come
//                 (see ansi_import.h); a piece whose rows would not fit the
//                 reader's heap while the viewer plays it is refused.
//   VLMA1VGA.DAT  the three pictures, from CONTENT_DIR/pictures/NN-name.gif,
//                 each packed as the reader reads it (extensions dropped,
//                 first image only) at its item's offset; a picture that
//                 would run past the next one's offset is refused
//   SVGA256.BGI   the graphics driver file the pictures are shown with
//   VLMA1MUS.DAT  the module CONTENT_DIR/music.mod, or MODULE when --music
//                 names one: a 4-channel ProTracker module the player can
//                 hold
// Texts are taken in file-name order and must number exactly what the
// section menus list (6, 40 and 4). Content that breaks a limit of the file
// formats is refused with a message naming the file, the line and the
// limit, and so is a content folder, or one of its folders, that is not
// there, and a folder found where a file is wanted; then nothing is
// written. Every file is written as OUT_DIR/NAME.part first and renamed
// only when all of them are complete; a write or a rename that fails ends
// the build naming the file and the reason, and removes every .part file
// the build wrote. (A rename that fails after others succeeded leaves those
// others in place: the files they replaced are gone.) The summary lines are
// printed once every file is in place. Refusals and failures end with
// status 1, a wrong command line with status 2.
//
// --watch builds, then builds again after every change to the content
// (tools/content_watch.h); --new writes a starter content folder
// (tools/starter_kit.h).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "ansi/ansi.h"
#include "picture/picture.h"
#include "platform/backends/headless.h"
#include "platform/graphics.h"
#include "platform/mod_player.h"
#include "tools/ansi_import.h"
#include "tools/command_line.h"
#include "tools/content_watch.h"
#include "tools/gif_container.h"
#include "tools/issue_file.h"
#include "tools/menu_labels_source.h"
#include "tools/piece_limits.h"
#include "tools/screen_source.h"
#include "tools/starter_kit.h"
#include "tools/text_content.h"

namespace fs = std::filesystem;
using namespace vlma1;
using namespace vlma1::tools;

namespace {

struct TextKind {
  ArticleKind kind;
  const char* folder;
  std::size_t records;  // as many as the section menu lists
};

constexpr TextKind kTextKinds[] = {{kArticles, "articles", 6}, {kPoems, "poems", 40}, {kFiction, "stories", 4}};

struct Output {
  fs::path finalPath;
  std::vector<std::uint8_t> bytes;
  std::string summary;  // the line printed once everything is written
};

// A folder the content must have.
void NeedFolder(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  if (!fs::exists(status)) throw ContentError(folder.string() + ": no such folder");
  if (!fs::is_directory(status)) throw ContentError(folder.string() + ": not a folder");
}

Output BuildRecordFile(const fs::path& content, const TextKind& kind) {
  const RecordLayout& layout = *LayoutOf(kind.kind);
  NeedFolder(content / kind.folder);
  std::vector<fs::path> files = TextFilesIn(content / kind.folder);
  if (files.size() != kind.records) {
    throw ContentError((content / kind.folder).string() + ": " + std::to_string(files.size()) + " texts; the menu lists " +
                       std::to_string(kind.records));
  }
  Output output{layout.fileName, {}, {}};
  for (const fs::path& file : files) {
    std::vector<std::uint8_t> record = EncodeRecord(ReadTextContent(file, layout), layout);
    output.bytes.insert(output.bytes.end(), record.begin(), record.end());
  }
  output.summary = std::string(layout.fileName) + ": " + std::to_string(files.size()) + " records of " + std::to_string(layout.recordSize) + " bytes";
  return output;
}

// A file's bytes. Opening a folder succeeds and only its reading fails, so a
// folder is refused by name first, and a read that fails says why.
std::vector<std::uint8_t> ReadWhole(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (fs::is_directory(status)) throw ContentError(path.string() + ": a folder, where a file is wanted");
  if (!fs::is_regular_file(status)) throw ContentError(path.string() + ": cannot read: " + (error ? error.message() : "not a regular file"));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path.string() + ": cannot read");
  try {
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), {});
  } catch (const std::ios_base::failure& failure) {
    throw ContentError(path.string() + ": cannot read: " + failure.code().message());
  }
}

// The content file of an item: FOLDER/NN-*.EXTENSION.
fs::path ItemFile(const fs::path& folder, int item, const std::string& extension, const std::string& what) {
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d-", item);
  std::vector<fs::path> found;
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) == 0 && entry.path().extension() == extension) found.push_back(entry.path());
    }
  }
  if (found.size() != 1) {
    throw ContentError(folder.string() + ": needs exactly one " + prefix + "*" + extension + " for " + what + " " + std::to_string(item));
  }
  return found.front();
}

fs::path PieceFile(const fs::path& folder, int item) { return ItemFile(folder, item, ".ans", "ANSI item"); }

// Plays the piece through the reader's own interpreter, headless, so its
// rows are counted exactly as the viewer will store them; a piece that
// overflows the heap ends that play with run-time error 203. A piece the
// viewer shows without scrolling (a logo, the opening, the closing) must
// end within one screen: rows it scrolls off the top are never seen.
void CheckPieceRows(const fs::path& file, const std::string& piece, int item) {
  const fs::path temporary = fs::temp_directory_path() / ("vlma1-build-" + std::to_string(getpid()) + ".ans");
  std::ofstream(temporary, std::ios::binary) << piece;
  ResetPlatform();
  ActiveBackend = std::make_unique<HeadlessBackend>(std::vector<ScriptItem>{});
  std::optional<ProgramEnd> failed;
  try {
    AnsiToScreen(temporary.string(), 0);
  } catch (const ProgramEnd& end) {
    failed = end;
  }
  const int rows = RowCount;
  ReleaseRowStore();
  fs::remove(temporary);
  if (failed && failed->code == 203) {
    throw ContentError(file.string() + ": more than " + std::to_string(rows - 1) + " rows; the reader's heap holds at most " +
                       std::to_string(kMostPieceRows) + " rows of a piece");
  }
  if (failed) throw ContentError(file.string() + ": cannot be played (error " + std::to_string(failed->code) + ")");
  if (!ViewerScrolls(item) && rows > kTextRows) {
    throw ContentError(file.string() + ": " + std::to_string(rows) + " rows; the reader shows item " + std::to_string(item) +
                       " without scrolling, so it must end within one screen of " + std::to_string(kTextRows) + " rows");
  }
}

Output BuildAnsiArchive(const fs::path& content) {
  Output output{kAnsiArchive, {}, {}};
  for (const AnsiPiece& piece : AnsiPieces) {
    fs::path file = PieceFile(content / "ansi", piece.item);
    std::vector<std::uint8_t> raw = ReadWhole(file);
    std::string bytes;
    try {
      bytes = ImportAnsiPiece(std::string(raw.begin(), raw.end()));
    } catch (const AnsiImportError& error) {
      throw ContentError(file.string() + ": " + error.what());
    }
    int lines = AnsiLineCount(bytes);
    std::optional<int> slot = AnsiSlotLines(piece);
    if (slot && lines > *slot) {
      throw ContentError(file.string() + ": " + std::to_string(lines) + " lines; its slot holds " + std::to_string(*slot));
    }
    // Byte 26 would end the skip to every later piece.
    if (slot && bytes.find('\x1a') != std::string::npos) {
      throw ContentError(file.string() + ": byte 26 (end of file) inside a piece that is not the last");
    }
    CheckPieceRows(file, bytes, piece.item);
    bytes += "\r\n";
    for (int line = lines; slot && line < *slot; ++line) bytes += "\r\n";
    output.bytes.insert(output.bytes.end(), bytes.begin(), bytes.end());
  }
  output.summary = std::string(kAnsiArchive) + ": " + std::to_string(AnsiPieces.size()) + " pieces, " + std::to_string(output.bytes.size()) + " bytes";
  return output;
}

// The pictures one after another at their offsets, the gaps filled with zeros.
Output BuildPictureArchive(const fs::path& content) {
  Output output{kPictureArchive, {}, {}};
  for (std::size_t i = 0; i < kPictureItems.size(); ++i) {
    const PictureItem& picture = kPictureItems[i];
    fs::path file = ItemFile(content / "pictures", picture.item, ".gif", "picture");
    std::vector<std::uint8_t> packed;
    try {
      packed = ReadGifLayout(ReadWhole(file)).packed;
    } catch (const GifFormatError& error) {
      throw ContentError(file.string() + ": " + error.what());
    }
    if (i + 1 < kPictureItems.size()) {
      const std::size_t slot = static_cast<std::size_t>(kPictureItems[i + 1].offset - picture.offset);
      if (packed.size() > slot) {
        throw ContentError(file.string() + ": " + std::to_string(packed.size()) + " bytes as packed; picture " + std::to_string(picture.item) +
                           " must end before the next picture's offset, " + std::to_string(slot) + " bytes on");
      }
    }
    output.bytes.resize(static_cast<std::size_t>(picture.offset), 0);
    output.bytes.insert(output.bytes.end(), packed.begin(), packed.end());
  }
  output.summary = std::string(kPictureArchive) + ": " + std::to_string(kPictureItems.size()) + " pictures, " + std::to_string(output.bytes.size()) + " bytes";
  return output;
}

// The module, checked as the reader's player will take it.
Output BuildMusicFile(const fs::path& module) {
  std::vector<std::uint8_t> bytes = ReadWhole(module);
  if (bytes.size() > kModuleMemoryBudget) {
    throw ContentError(module.string() + ": " + std::to_string(bytes.size()) + " bytes; the player holds a module of at most " +
                       std::to_string(kModuleMemoryBudget) + " bytes");
  }
  if (const std::optional<std::size_t> size = ModuleSize(bytes); !size || *size > bytes.size()) {
    throw ContentError(module.string() + ": not a 4-channel, 31-instrument ProTracker module, or cut short");
  }
  std::string summary = "VLMA1MUS.DAT: " + std::to_string(bytes.size()) + " bytes of " + module.filename().string();
  return Output{"VLMA1MUS.DAT", std::move(bytes), std::move(summary)};
}

Output BuildDriverFile() {
  const std::string bytes = DriverFileBytes(kPictureDriver);
  return Output{"SVGA256.BGI", std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}};
}

std::string SystemError(int number) { return std::generic_category().message(number); }

// The temporary files of one build, OUT_DIR/NAME.part, from the moment each
// is opened until all are renamed into place. Whatever ends the build before
// that (a write that fails, a full disk, a rename that fails) leaves through
// the destructor, which removes every one not yet renamed.
class PartFiles {
 public:
  explicit PartFiles(fs::path outDir) : outDir_(std::move(outDir)) {}
  PartFiles(const PartFiles&) = delete;
  PartFiles& operator=(const PartFiles&) = delete;
  ~PartFiles() {
    for (const Part& part : parts_) {
      std::error_code ignored;
      if (!part.renamed) fs::remove(part.path, ignored);
    }
  }

  // Writes `bytes` as NAME.part, checking every write and the close, which
  // is where a full disk may show.
  void Write(const fs::path& name, std::span<const std::uint8_t> bytes) {
    const fs::path path = outDir_ / (name.string() + ".part");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw ContentError(path.string() + ": cannot write: " + SystemError(errno));
    parts_.push_back({name, path, false});
    for (std::size_t done = 0; done < bytes.size();) {
      const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        const int number = wrote < 0 ? errno : ENOSPC;
        close(fd);
        throw ContentError(path.string() + ": cannot write: " + SystemError(number));
      }
      done += static_cast<std::size_t>(wrote);
    }
    if (close(fd) != 0) throw ContentError(path.string() + ": cannot write: " + SystemError(errno));
  }

  // Renames every part to its name, in the order written.
  void RenameAll() {
    for (Part& part : parts_) {
      std::error_code error;
      fs::rename(part.path, outDir_ / part.name, error);
      if (error) throw ContentError(part.path.string() + ": cannot rename to " + part.name.string() + ": " + error.message());
      part.renamed = true;
    }
  }

 private:
  struct Part {
    fs::path name;
    fs::path path;
    bool renamed;
  };
  fs::path outDir_;
  std::vector<Part> parts_;
};

void WriteAll(const fs::path& outDir, const std::vector<Output>& outputs) {
  fs::create_directories(outDir);
  PartFiles parts(outDir);
  for (const Output& output : outputs) parts.Write(output.finalPath, output.bytes);
  parts.RenameAll();
}

// The screens and the menu labels go into the reader, not into OUT_DIR; they
// are checked here all the same, so that a build that passes means the
// reader for this content will build too.
void CheckCompiledIn(const fs::path& content) {
  MenuLabelsSource(content);
  NeedFolder(content / "screens");
  for (const char* screen : {"sound_menu", "interface_menu", "interface1", "interface2", "interface3", "interface4", "reader_frame"}) {
    const fs::path file = content / "screens" / (std::string(screen) + ".screen");
    try {
      CompileScreen(file.string());
    } catch (const ScreenFault& fault) {
      throw ContentError(fault.what());
    }
  }
}

// Builds the issue of `content` into `outDir`; returns the summary lines.
std::vector<std::string> BuildIssue(const fs::path& content, const fs::path& outDir, const fs::path& music) {
  NeedFolder(content);
  const IssueFile issue = ReadIssueFile(content);
  std::vector<Output> outputs;
  for (const TextKind& kind : kTextKinds) outputs.push_back(BuildRecordFile(content, kind));
  outputs.push_back(BuildAnsiArchive(content));
  outputs.push_back(BuildPictureArchive(content));
  outputs.push_back(BuildDriverFile());
  outputs.push_back(BuildMusicFile(music.empty() ? content / "music.mod" : music));
  CheckCompiledIn(content);
  WriteAll(outDir, outputs);
  std::vector<std::string> summaries = {"issue.txt: " + issue.name + " #" + std::to_string(issue.number) + ", " + issue.date + " (package " +
                                        issue.package + ")"};
  for (const Output& output : outputs) {
    if (!output.summary.empty()) summaries.push_back(output.summary);
  }
  return summaries;
}

constexpr const char* kUsage =
    "usage: vlma1-build CONTENT_DIR OUT_DIR [--music MODULE] | --watch CONTENT_DIR OUT_DIR [--music MODULE] | --new DIR\n";
constexpr tools::KnownOption kOptions[] = {{"--music", true}, {"--watch", false}, {"--new", true}};

constexpr const char* kHelp =
    "vlma1-build CONTENT_DIR OUT_DIR [--music MODULE]\n"
    "    turns the content folder (issue.txt, articles/, poems/, stories/, ansi/, pictures/, music.mod)\n"
    "    into the issue's data files in OUT_DIR; content that breaks a limit is refused, naming the file,\n"
    "    and then nothing is written. --music takes MODULE in place of CONTENT_DIR/music.mod.\n"
    "vlma1-build --watch CONTENT_DIR OUT_DIR [--music MODULE]\n"
    "    builds, then builds again whenever a file of the content folder changes, printing what changed\n"
    "    and any refusal; a refused build leaves the last good one in OUT_DIR. Ctrl+C stops.\n"
    "vlma1-build --new DIR\n"
    "    writes a starter content folder into DIR (a new or empty folder): a placeholder in every slot\n"
    "    of the menus, the issue file, the built-in screens and a short module.\n"
    "vlma1-build --help\n"
    "    prints this text.\n"
    "Exit status: 0 written, 1 content refused or a failure (no .part file is left behind), 2 a wrong\n"
    "command line.\n";

// Takes `option` and its value out of `args`; empty when it is not there.
std::string TakeOption(std::vector<std::string>& args, std::string_view option) {
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == option) {
      std::string value = args[i + 1];
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return value;
    }
  }
  return {};
}

bool TakeFlag(std::vector<std::string>& args, std::string_view flag) {
  const auto found = std::find(args.begin(), args.end(), flag);
  if (found == args.end()) return false;
  args.erase(found);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (const std::optional<int> status = AnswerHelpOrRefuse(args, kOptions, "vlma1-build", kHelp, kUsage)) return *status;
  const std::string starter = TakeOption(args, "--new");
  const std::string music = TakeOption(args, "--music");
  const bool watch = TakeFlag(args, "--watch");
  if (!starter.empty()) {
    if (!args.empty() || watch || !music.empty()) {
      std::cerr << kUsage;
      return 2;
    }
    try {
      const std::vector<std::string> files = WriteStarterKit(starter);
      std::cout << "vlma1-build: wrote a starter issue of " << files.size() << " files in " << starter << "\n"
                << "Change issue.txt first, then replace the placeholders one by one (README.txt in it says where\n"
                << "each one shows). Build and read it: make run CONTENT=" << starter << "\n";
    } catch (const std::exception& error) {
      std::cerr << "vlma1-build: " << error.what() << "\n";
      return 1;
    }
    return 0;
  }
  if (args.size() != 2) {
    std::cerr << kUsage;
    return 2;
  }
  const fs::path content = args[0];
  const fs::path outDir = args[1];
  if (watch) return WatchContent(content, outDir, [&] { return BuildIssue(content, outDir, music); });
  try {
    for (const std::string& summary : BuildIssue(content, outDir, music)) std::cout << summary << "\n";
  } catch (const std::exception& error) {
    std::cerr << "vlma1-build: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
