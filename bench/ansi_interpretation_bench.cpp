// How fast the text-mode interpreter plays ANSI art, against libvterm on the
// same pieces in the same run. Every .ans file of the outside corpus
// (VLMA1_CORPORA/ansi, else ../shared/corpora/ansi beside the source tree)
// is made a piece as vlma1-inspect makes one, and kept when it fits the
// magazine's heap (a longer one ends with run-time error 203 part of the
// way); one iteration plays every kept piece:
//   - ours: AnsiToScreen on the piece as a memory file, on a fresh text
//     screen, filling the row store with every row that scrolls off and
//     the final screen; the store is released after each piece;
//   - libvterm: an 80x25 terminal, its screen layer on, each row that
//     scrolls off copied out by the scrollback callback, as the row store
//     keeps it; fed the same piece in two ways: LibvtermAnsiCorpus/utf8 as a
//     terminal would see it shown (the CP437 bytes from 128 up as UTF-8,
//     converted before timing), LibvtermAnsiCorpus/raw the archive's bytes
//     as they are, in libvterm's 8-bit mode (less work for it: one byte a
//     glyph, and the bytes 128 to 159 are controls that show nothing).
// All rates count the pieces' own bytes ("MB/s"); on ours, "vs_libvterm"
// is our rate over the faster of libvterm's two (the goal: at least 3), and
// a summary line with both ratios is printed when the program ends. Rates are taken over the thread's processor time, so other
// work on the machine skews the ratio less; still, run it alone:
// vlma1-bench --benchmark_filter=AnsiCorpus --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <time.h>
#include <vterm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ansi/ansi.h"
#include "platform/backends/headless.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "thread_time.h"
#include "tools/ansi_import.h"

namespace {

namespace fs = std::filesystem;

struct Piece {
  std::vector<std::uint8_t> bytes;  // as the archive holds it
  std::string terminal;             // as a UTF-8 terminal is sent it
  std::string name;                 // of its memory file
};

std::vector<Piece> pieces;
std::int64_t pieceBytes = 0;

struct Summary {
  double libvtermUtf8Rate = 0;
  double libvtermRawRate = 0;
  double oursRate = 0;
  ~Summary() {
    if (libvtermUtf8Rate <= 0 || libvtermRawRate <= 0 || oursRate <= 0) return;
    std::printf("ANSI interpretation over %zu pieces, %.2f MB a pass: vlma1 %.1f MB/s; libvterm %.1f MB/s in UTF-8 (ratio %.2f), %.1f MB/s "
                "on the raw bytes (ratio %.2f)\n",
                pieces.size(), static_cast<double>(pieceBytes) / 1e6, oursRate, libvtermUtf8Rate, oursRate / libvtermUtf8Rate, libvtermRawRate,
                oursRate / libvtermRawRate);
  }
} summary;

fs::path CorpusDir() {
  if (const char* dir = std::getenv("VLMA1_CORPORA"); dir != nullptr && *dir != '\0') return fs::path(dir) / "ansi";
  return fs::path(VLMA1_SOURCE_DIR) / ".." / "shared" / "corpora" / "ansi";
}

// The bytes from 128 up as their UTF-8; the others (escapes, controls,
// ASCII) as they are.
std::string ForTerminal(const std::string& piece) {
  std::string out;
  for (char c : piece) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      vlma1::AppendUtf8(out, vlma1::Cp437ToUnicode(byte));
    }
  }
  return out;
}

// Plays the piece in the archive `name`; true when it ran to its end.
bool PlayArchive(const std::string& name) {
  vlma1::Console.TextMode();
  bool whole = true;
  try {
    vlma1::AnsiToScreen(name, 0);
  } catch (const vlma1::ProgramEnd&) {
    whole = false;
  }
  vlma1::ReleaseRowStore();
  return whole;
}

// Reads the corpus on first use (the benchmark program's main is shared).
void LoadCorpus() {
  static bool loaded = false;
  if (std::exchange(loaded, true)) return;
  const fs::path dir = CorpusDir();
  if (!fs::is_directory(dir)) return;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::string extension = entry.path().extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (entry.is_regular_file() && extension == ".ans") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());

  vlma1::ResetPlatform();
  vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
  vlma1::MemoryFile archive(vlma1::kAnsiArchive);
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::string piece;
    try {
      piece = vlma1::tools::ImportAnsiPiece(std::string(std::istreambuf_iterator<char>(in), {}));
    } catch (const vlma1::tools::AnsiImportError&) {
      continue;
    }
    Piece kept{std::vector<std::uint8_t>(piece.begin(), piece.end()), ForTerminal(piece), "P" + std::to_string(pieces.size()) + ".ANS"};
    archive.Assign(kept.bytes);
    if (!PlayArchive(vlma1::kAnsiArchive)) continue;
    pieceBytes += static_cast<std::int64_t>(kept.bytes.size());
    pieces.push_back(std::move(kept));
  }
  vlma1::ResetPlatform();
}

// The rate over the loop's processor time, reported as the "MB/s" counter.
double ReportRate(benchmark::State& state, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(pieceBytes) * static_cast<double>(state.iterations()) / seconds / 1e6 : 0;
  state.counters["MB/s"] = rate;
  state.counters["pieces"] = static_cast<double>(pieces.size());
  return rate;
}

// The rows libvterm scrolls off, kept as the row store keeps ours.
struct Scrollback {
  std::vector<VTermScreenCell> rows;
};

int PushLine(int columns, const VTermScreenCell* cells, void* user) {
  auto* back = static_cast<Scrollback*>(user);
  back->rows.insert(back->rows.end(), cells, cells + columns);
  return 1;
}

void LibvtermAnsiCorpus(benchmark::State& state, bool utf8) {
  LoadCorpus();
  if (pieces.empty()) return state.SkipWithError("no ANSI corpus (set VLMA1_CORPORA)");
  Scrollback back;
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = PushLine;
  const double start = ThreadSeconds();
  for (auto _ : state) {
    for (const Piece& piece : pieces) {
      VTerm* vt = vterm_new(vlma1::kTextRows, vlma1::kTextColumns);
      vterm_set_utf8(vt, utf8 ? 1 : 0);
      VTermScreen* screen = vterm_obtain_screen(vt);
      vterm_screen_set_callbacks(screen, &callbacks, &back);
      vterm_screen_reset(screen, 1);
      if (utf8) {
        vterm_input_write(vt, piece.terminal.data(), piece.terminal.size());
      } else {
        vterm_input_write(vt, reinterpret_cast<const char*>(piece.bytes.data()), piece.bytes.size());
      }
      vterm_screen_flush_damage(screen);
      benchmark::DoNotOptimize(back.rows.data());
      back.rows.clear();
      vterm_free(vt);
    }
    benchmark::ClobberMemory();
  }
  (utf8 ? summary.libvtermUtf8Rate : summary.libvtermRawRate) = ReportRate(state, ThreadSeconds() - start);
}

void Vlma1AnsiCorpus(benchmark::State& state) {
  LoadCorpus();
  if (pieces.empty()) return state.SkipWithError("no ANSI corpus (set VLMA1_CORPORA)");
  vlma1::ResetPlatform();
  vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
  // A memory file for each piece, so that the loop plays them straight.
  std::vector<std::unique_ptr<vlma1::MemoryFile>> archives;
  for (const Piece& piece : pieces) {
    archives.push_back(std::make_unique<vlma1::MemoryFile>(piece.name));
    archives.back()->Assign(piece.bytes);
  }
  const double start = ThreadSeconds();
  for (auto _ : state) {
    for (const Piece& piece : pieces) benchmark::DoNotOptimize(PlayArchive(piece.name));
    benchmark::ClobberMemory();
  }
  summary.oursRate = ReportRate(state, ThreadSeconds() - start);
  const double peer = std::max(summary.libvtermUtf8Rate, summary.libvtermRawRate);
  if (peer > 0) state.counters["vs_libvterm"] = summary.oursRate / peer;
  vlma1::ResetPlatform();
}

}  // namespace

// libvterm first, so that our run can report the ratio.
BENCHMARK_CAPTURE(LibvtermAnsiCorpus, utf8, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(LibvtermAnsiCorpus, raw, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Vlma1AnsiCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
