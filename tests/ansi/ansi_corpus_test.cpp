// The text-mode interpreter over outside ANSI pieces: those vendored in
// tests/data/ansi (always there), and the shared corpus (VLMA1_CORPORA/ansi,
// else ../shared/corpora/ansi beside the source tree; its test is skipped
// when it is absent, a failure then under VLMA1_REQUIRE_ALL=1).
//
// Every .ans file is made a piece as vlma1-inspect makes one (its SAUCE off,
// the end mark on; files wider than 80 columns are refused there and left
// out here) and played with AnsiToScreen, then held against two references:
//   - a model of the interpreter in this file, the plain form of it: the
//     archive read one byte at a time, each byte through the collector's
//     FeedByte, every shown byte through Console.WriteChar. The row store,
//     the screen, the cursor and the attribute must match it cell for cell,
//     and a failure names the first cell that differs;
//   - the digest of that same state recorded in
//     tests/data/ansi/corpus_digests.txt (see the README there; a vendored
//     piece under "tests/data/ansi/NAME", a shared one under its path in
//     the corpus), which pins
//     the collector's own reading of every file as well, since the model
//     shares the collector.
// A piece too long for the magazine's heap ends the program with run-time
// error 203; the state at that point is compared all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ansi/ansi.h"
#include "platform/files.h"
#include "platform_fixture.h"
#include "require_all.h"
#include "tools/ansi_import.h"

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

fs::path VendoredDir() { return fs::path(VLMA1_SOURCE_DIR) / "tests" / "data" / "ansi"; }

fs::path SharedCorpusDir() {
  if (const char* dir = std::getenv("VLMA1_CORPORA"); dir != nullptr && *dir != '\0') return fs::path(dir) / "ansi";
  return fs::path(VLMA1_SOURCE_DIR) / ".." / "shared" / "corpora" / "ansi";
}

fs::path DigestFile() { return VendoredDir() / "corpus_digests.txt"; }

// How the digest file names a vendored piece; a shared one goes by its path
// in the corpus.
constexpr std::string_view kVendoredKey = "tests/data/ansi/";

// The .ans files of `dir` relative to it, sorted.
std::vector<std::string> CorpusFiles(const fs::path& dir) {
  std::vector<std::string> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extension == ".ans") files.push_back(fs::relative(entry.path(), dir).string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The file made a piece, or nothing when the magazine cannot show it.
std::optional<std::string> PieceOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  try {
    return tools::ImportAnsiPiece(bytes);
  } catch (const tools::AnsiImportError&) {
    return std::nullopt;
  }
}

// What a played piece leaves: every stored row, then the screen, the cursor
// and the attribute, and how the run ended (0, or the run-time error).
struct Played {
  std::vector<std::uint8_t> rows;  // RowCount rows of 160 bytes
  TextScreen screen{};
  int column = 0, row = 0;
  std::uint8_t attribute = 0;
  int end = 0;

  std::uint64_t Digest() const {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    auto add = [&hash](std::uint8_t byte) { hash = (hash ^ byte) * 1099511628211ull; };
    for (std::uint8_t byte : rows) add(byte);
    for (std::uint8_t byte : screen) add(byte);
    for (int value : {column, row, static_cast<int>(attribute), end}) {
      for (int shift = 0; shift < 32; shift += 8) add(static_cast<std::uint8_t>(value >> shift));
    }
    return hash;
  }
};

Played Capture(int end) {
  Played played;
  for (int k = 1; k <= RowCount; ++k) {
    const RowNode* node = RowStoreRow(k);
    if (node == nullptr) break;
    played.rows.insert(played.rows.end(), node->cells.begin(), node->cells.end());
  }
  played.screen = Video.text;
  played.column = Video.cursorColumn;
  played.row = Video.cursorRow;
  played.attribute = Console.Attribute();
  played.end = end;
  return played;
}

// --- The model: one byte at a time -----------------------------------------------

class ModelTarget final : public AnsiTarget {
 public:
  void PutChar(std::uint8_t byte) override {
    const bool glyph = byte != 7 && byte != 8 && byte != 10 && byte != 12 && byte != 13;
    const bool bottom = Console.CursorRow() == kTextRows;
    if ((byte == 10 && bottom) || (glyph && bottom && Console.CursorColumn() == kTextColumns)) {
      ++RowCount;
      StoreRows(1, 1, 80, 1);
    }
    if (byte == 12) {
      Console.ClearWindow();
    } else {
      Console.WriteChar(byte);
    }
  }

  void Command(char letter, int count, const std::array<std::uint8_t, 51>& p) override {
    const int column = Console.CursorColumn();
    const int row = Console.CursorRow();
    const int n = p[1] == 0 ? 1 : p[1];
    if (letter == 'A') Console.MoveCursor(column, row - n);
    if (letter == 'B') Console.MoveCursor(column, row + n);
    if (letter == 'C') Console.MoveCursor(column + n, row);
    if (letter == 'D') Console.MoveCursor(column - n, row);
    if (letter == 'H' || letter == 'F') {
      const int targetRow = p[1] == 0 ? 1 : p[1];
      Console.MoveCursor(count == 1 || p[2] == 0 ? 1 : p[2], targetRow == 25 ? 24 : targetRow);
    }
    if (letter == 'J' && count == 1 && p[1] == 2) Console.ClearWindow();
    if (letter == 'K' && count == 1 && p[1] == 0) Console.ClearToEndOfLine();
    if (letter == 'S') saved_ = {column, row};
    if (letter == 'U') Console.MoveCursor(saved_.first, saved_.second);
  }

  void SetColors(int foreground, int background) override {
    Console.SetTextColor(foreground >= 128 ? (foreground & 0x0F) + 16 : foreground);
    Console.SetBackground(background);
  }

  bool HonoursBlink() const override { return true; }

 private:
  std::pair<int, int> saved_{1, 1};
};

void ModelAnsiToScreen() {
  ReleaseRowStore();
  RowStoreHead = HeapBox<RowNode>(kRowNodeCharge, "model");
  RowStoreCursor = RowStoreHead.get();
  RowCount = 0;
  AnsiArchiveReader archive(kAnsiArchive, 0, "model");
  ModelTarget target;
  AnsiCollector collector(target);
  Console.ClearWindow();
  while (!collector.Finished()) {
    const std::optional<std::uint8_t> byte = archive.Next();
    if (!byte) break;
    collector.FeedByte(*byte);
  }
  for (int row = 1; row <= kTextRows; ++row) {
    ++RowCount;
    StoreRows(1, row, 80, row);
  }
}

// --- The comparison ---------------------------------------------------------------

class AnsiCorpus : public testing::PlatformTest {
 protected:
  // Plays every piece the magazine can show of `files` in `dir`, each held
  // against the model and against its digest recorded under `keyPrefix` +
  // its name; returns how many were played.
  static int PlayAll(const fs::path& dir, const std::vector<std::string>& files, std::string_view keyPrefix);

  void TearDown() override {
    ReleaseRowStore();
    PlatformTest::TearDown();
  }

  // Plays the archive through `play` on a fresh text screen.
  static Played Play(void (*play)()) {
    ResetPlatform();
    ActiveBackend = std::make_unique<HeadlessBackend>(std::vector<ScriptItem>{});
    int end = 0;
    try {
      play();
    } catch (const ProgramEnd& ending) {
      end = ending.code;
    }
    Played played = Capture(end);
    ReleaseRowStore();
    return played;
  }
};

// The first difference between two runs, as a readable place; "" when none.
std::string FirstDifference(const Played& ours, const Played& model) {
  if (ours.end != model.end) return "ended with " + std::to_string(ours.end) + ", the model with " + std::to_string(model.end);
  if (ours.rows.size() != model.rows.size()) {
    return std::to_string(ours.rows.size() / 160) + " stored rows, the model " + std::to_string(model.rows.size() / 160);
  }
  for (std::size_t i = 0; i < ours.rows.size(); ++i) {
    if (ours.rows[i] != model.rows[i]) {
      return "stored row " + std::to_string(i / 160 + 1) + " column " + std::to_string(i % 160 / 2 + 1) + (i % 2 ? " (attribute)" : " (character)");
    }
  }
  for (std::size_t i = 0; i < ours.screen.size(); ++i) {
    if (ours.screen[i] != model.screen[i]) {
      return "screen row " + std::to_string(i / 160 + 1) + " column " + std::to_string(i % 160 / 2 + 1) + (i % 2 ? " (attribute)" : " (character)");
    }
  }
  if (ours.column != model.column || ours.row != model.row) return "the cursor";
  if (ours.attribute != model.attribute) return "the attribute";
  return "";
}

std::map<std::string, std::string> RecordedDigests() {
  std::map<std::string, std::string> digests;
  std::ifstream in(DigestFile());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    if (space != std::string::npos) digests[line.substr(space + 1)] = line.substr(0, space);
  }
  return digests;
}

std::string Hex(std::uint64_t value) {
  std::ostringstream out;
  out << std::hex;
  out.width(16);
  out.fill('0');
  out << value;
  return out.str();
}

// Whether a key of the digest file names a vendored piece.
bool IsVendoredKey(const std::string& key) { return key.rfind(kVendoredKey, 0) == 0; }

// VLMA1_RECORD_ANSI_DIGESTS=1 writes the digests of the pieces played afresh:
// those of the same folder (vendored, or shared) are replaced, the others kept.
void RecordDigests(std::string_view keyPrefix, const std::vector<std::pair<std::string, std::string>>& digests) {
  const bool vendored = !keyPrefix.empty();
  std::string written = "# FNV-1a digests of the interpreter's row store, screen, cursor, attribute and end per corpus file\n";
  for (const auto& [key, digest] : RecordedDigests()) {
    if (IsVendoredKey(key) != vendored) written += digest + " " + key + "\n";
  }
  for (const auto& [key, digest] : digests) written += digest + " " + key + "\n";
  std::ofstream(DigestFile(), std::ios::binary) << written;
}

int AnsiCorpus::PlayAll(const fs::path& dir, const std::vector<std::string>& files, std::string_view keyPrefix) {
  const std::map<std::string, std::string> recorded = RecordedDigests();
  const char* record = std::getenv("VLMA1_RECORD_ANSI_DIGESTS");
  const bool recording = record != nullptr && std::string(record) == "1";
  std::vector<std::pair<std::string, std::string>> digests;

  MemoryFile archive(kAnsiArchive);
  int played = 0;
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const std::optional<std::string> piece = PieceOf(dir / name);
    if (!piece) continue;
    archive.Assign(std::span(reinterpret_cast<const std::uint8_t*>(piece->data()), piece->size()));
    const Played ours = Play([] { AnsiToScreen(kAnsiArchive, 0); });
    const Played model = Play(ModelAnsiToScreen);
    EXPECT_EQ(FirstDifference(ours, model), "");
    const std::string key = std::string(keyPrefix) + name;
    const std::string digest = Hex(ours.Digest());
    digests.emplace_back(key, digest);
    if (!recording) {
      const auto found = recorded.find(key);
      if (found == recorded.end()) {
        ADD_FAILURE() << "no recorded digest for " << key << " (see tests/data/ansi/README.md)";
      } else {
        EXPECT_EQ(digest, found->second) << "the interpreter's result differs from the recorded one";
      }
    }
    ++played;
  }
  if (recording) RecordDigests(keyPrefix, digests);
  return played;
}

TEST_F(AnsiCorpus, VendoredPiecesPlayCellForCellAsTheModelAndAsRecorded) {
  const std::vector<std::string> files = CorpusFiles(VendoredDir());
  ASSERT_FALSE(files.empty()) << "no vendored ANSI pieces at " << VendoredDir();
  // Every vendored piece is one the magazine can show.
  EXPECT_EQ(PlayAll(VendoredDir(), files, kVendoredKey), static_cast<int>(files.size()));
}

TEST_F(AnsiCorpus, SharedCorporaPlayCellForCellAsTheModelAndAsRecorded) {
  const std::vector<std::string> files = CorpusFiles(SharedCorpusDir());
  if (files.empty()) VLMA1_SKIP_OR_FAIL_MISSING("no shared ANSI corpus at " + SharedCorpusDir().string());
  // The corpus holds over a hundred pieces the magazine can show.
  EXPECT_GT(PlayAll(SharedCorpusDir(), files, ""), 100);
}

}  // namespace
}  // namespace vlma1
