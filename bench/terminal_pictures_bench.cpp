// What opening a picture costs the terminal backend, and how many bytes a
// sixel picture takes against img2sixel (Debian's libsixel-bin) on the same
// image. The issue's three pictures (VLMA1VGA.DAT of the sample issue) are
// decoded once, each in its largest graphics mode, as the reader shows them.
//
//   - TerminalPicture/P/S/F: one iteration opens picture P (0 to 2) in a
//     terminal of 80x25 cells of 10x20 pixels, in protocol S (sixel or
//     symbols): the painter is told that the screen is unknown (as after the
//     text screen) and paints the whole picture. F=0: the painter is made
//     once and kept, as the backend keeps it from one picture to the next;
//     F=1: a new painter for each picture (the first picture of a run).
//     Reported: the time per picture (wall, and the benchmark's processor
//     time of the main thread), "bytes" sent and "faults" (minor page faults
//     per picture); the summary gives the whole process's processor time
//     per picture, chafa's threads included. Goal: at most 16.7 ms of
//     processor time and two frames (33 ms) of wall time.
//   - Img2sixel/P: the image our sixel painter sends (the picture scaled by
//     the nearest pixel to its placement, 640x480 here) given to img2sixel as
//     a paletted PNG of the DAC's colours, so that it keeps every colour as
//     ours does; its output counted in "bytes", its processor time (user and
//     system, from the child's rusage) as the time. Goal: our sixel bytes at
//     most img2sixel's.
// A summary table is printed when the program ends. Run alone:
// vlma1-bench --benchmark_filter='TerminalPicture|Img2sixel'.
#include <benchmark/benchmark.h>

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backends/headless.h"
#include "platform/backends/terminal_graphics.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using vlma1::GraphicsProtocol;

constexpr vlma1::TerminalSize kTerminal{80, 25};
constexpr vlma1::TerminalPixels kTerminalPixels{800, 500};

struct Picture {
  vlma1::GraphicsState graphics;
  vlma1::DacPalette dac{};
};

std::vector<Picture> pictures;

// Decodes the three pictures on first use, in the issue's folder.
void LoadPictures() {
  static bool loaded = false;
  if (std::exchange(loaded, true)) return;
  const fs::path previous = fs::current_path();
  std::error_code error;
  fs::current_path(VLMA1_ISSUE_DIR, error);
  if (error) return;
  for (const vlma1::PictureItem& item : vlma1::kPictureItems) {
    vlma1::ResetPlatform();
    vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
    try {
      vlma1::HeapBox<vlma1::GifPicture> picture(vlma1::GifPicture::kChargeBytes, "bench");
      picture->Open(vlma1::kPictureArchive, item.offset);
      picture->Mode = item.largestMode;
      picture->Display();
      pictures.push_back(Picture{vlma1::Graphics, vlma1::Video.dac});
      vlma1::CloseGraph();
    } catch (const vlma1::ProgramEnd&) {
      break;
    }
  }
  vlma1::ResetPlatform();
  fs::current_path(previous, error);
}

struct Row {
  double bytes = 0, cpuMs = 0;
};
std::map<std::pair<std::string, int>, Row> rows;  // by (painter, picture)

struct Summary {
  ~Summary() {
    if (rows.empty()) return;
    std::printf("Terminal pictures, 80x25 cells of 10x20 pixels (goal: sixel bytes at most img2sixel's; at most 16.7 ms a picture)\n");
    for (const auto& [key, row] : rows) {
      std::printf("  picture %d %-13s %9.0f bytes %7.2f ms CPU", key.second, key.first.c_str(), row.bytes, row.cpuMs);
      const auto peer = rows.find({"img2sixel", key.second});
      if (key.first == "sixel" && peer != rows.end()) std::printf("   bytes %.3fx img2sixel's", row.bytes / peer->second.bytes);
      std::printf("\n");
    }
  }
} summary;

// The process's processor time: chafa works on threads of its own.
double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void TerminalPicture(benchmark::State& state) {
  LoadPictures();
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= pictures.size()) return state.SkipWithError("the sample issue's pictures did not decode (build the issue first)");
  const auto protocol = static_cast<GraphicsProtocol>(state.range(1));
  const std::string name = protocol == GraphicsProtocol::Sixel ? "sixel" : "symbols";
  state.SetLabel(name);
  const bool fresh = state.range(2) == 1;
  if (fresh) state.SetLabel(name + ", new painter");
  Picture picture = pictures[index];
  std::optional<vlma1::TerminalGraphicsPainter> painter;
  painter.emplace(protocol, vlma1::ColourDepth::TrueColour);
  painter->Resize(kTerminal, kTerminalPixels);
  std::size_t bytes = 0;
  const long faults = MinorFaults();
  const double start = ProcessSeconds();
  for (auto _ : state) {
    if (fresh) {
      painter.emplace(protocol, vlma1::ColourDepth::TrueColour);
      painter->Resize(kTerminal, kTerminalPixels);
    }
    painter->Invalidate();
    ++picture.graphics.version;
    const std::string out = painter->Paint(picture.graphics, picture.dac);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  const double cpuMs = (ProcessSeconds() - start) * 1e3 / static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["faults"] = static_cast<double>(MinorFaults() - faults) / static_cast<double>(state.iterations());
  rows[{fresh ? name + "/new" : name, static_cast<int>(index)}] = Row{static_cast<double>(bytes), cpuMs};
}

// --- img2sixel ---------------------------------------------------------------------

// The picture as our sixel painter scales it for its placement.
std::vector<std::uint8_t> Scaled(const vlma1::GraphicsState& graphics, int width, int height) {
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto row = static_cast<std::size_t>(static_cast<long long>(y) * graphics.height / height);
    for (int x = 0; x < width; ++x) {
      const auto column = static_cast<std::size_t>(static_cast<long long>(x) * graphics.width / width);
      scaled[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          graphics.pixels[row * static_cast<std::size_t>(graphics.width) + column];
    }
  }
  return scaled;
}

// A paletted PNG of `indexes` with the DAC's 256 colours; false on failure.
bool WritePalettedPng(const std::string& path, const std::vector<std::uint8_t>& indexes, int width, int height, const vlma1::DacPalette& dac) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (std::size_t i = 0; i < 256; ++i) {
    palette[i] = {vlma1::DacLevelTo8Bit(dac[i * 3]), vlma1::DacLevelTo8Bit(dac[i * 3 + 1]), vlma1::DacLevelTo8Bit(dac[i * 3 + 2])};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// Runs img2sixel on `path`; its output's size and its processor seconds,
// or a size of -1 when it could not run.
std::pair<long, double> RunImg2sixel(const std::string& path) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {-1, 0};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    execlp("img2sixel", "img2sixel", path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  long size = 0;
  char buffer[65536];
  for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) size += got;
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0};
  const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return {size, seconds};
}

void Img2sixel(benchmark::State& state) {
  LoadPictures();
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= pictures.size()) return state.SkipWithError("the sample issue's pictures did not decode (build the issue first)");
  const Picture& picture = pictures[index];
  vlma1::TerminalGraphicsPainter painter(GraphicsProtocol::Sixel, vlma1::ColourDepth::TrueColour);
  painter.Resize(kTerminal, kTerminalPixels);
  const vlma1::GraphicsPlacement place = painter.Placement();
  const vlma1::CellPixels cell = vlma1::CellPixelsOf(kTerminal, kTerminalPixels);
  const int width = place.columns * cell.width;
  const int height = place.rows * cell.height;
  const std::string path = (fs::temp_directory_path() / ("vlma1-bench-" + std::to_string(getpid()) + ".png")).string();
  if (!WritePalettedPng(path, Scaled(picture.graphics, width, height), width, height, picture.dac)) {
    return state.SkipWithError("cannot write the picture for img2sixel");
  }
  long bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto [size, cpu] = RunImg2sixel(path);
    if (size < 0) {
      state.SkipWithError("img2sixel did not run (scripts/install-deps test installs libsixel-bin)");
      break;
    }
    bytes = size;
    seconds += cpu;
    state.SetIterationTime(cpu);
  }
  std::remove(path.c_str());
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height));
  state.counters["bytes"] = static_cast<double>(bytes);
  Row& row = rows[{"img2sixel", static_cast<int>(index)}];
  row.bytes = static_cast<double>(bytes);
  row.cpuMs = state.iterations() > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) : 0;
}

}  // namespace

BENCHMARK(TerminalPicture)
    ->ArgsProduct({{0, 1, 2}, {static_cast<std::int64_t>(GraphicsProtocol::Sixel), static_cast<std::int64_t>(GraphicsProtocol::Symbols)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Img2sixel)->DenseRange(0, 2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
