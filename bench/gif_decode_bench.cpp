// How fast our GIF decoder turns a picture into framebuffer pixels, against
// giflib on the same files in the same run. Every GIF vendored in
// tests/data/gif and, where it is there, of the shared corpus
// (VLMA1_CORPORA/gif, else ../shared/corpora/gif beside the source tree)
// that giflib decodes is read into memory once, each content once however
// many folders hold it; one iteration decodes the first image of every file:
//   - ours: GifPicture::OpenBytes + Decode into the 1024x768 framebuffer of
//     graphics started once (headless stand-in PC, driver in a temp folder);
//   - giflib: DGifOpen over the bytes, DGifGetLine row by row into a
//     1024x768 framebuffer in interlaced order where the image says so,
//     rows clipped at the screen's edge like ours.
// Both count the image's width x height pixels. Reported: "Mpixel/s" of each
// and, on ours, "vs_giflib" (our rate over giflib's); a summary line is
// printed when the program ends. Rates are taken over the thread's processor
// time, so other work on the machine does not skew the ratio. Run alone:
// vlma1-bench --benchmark_filter=Corpus.
#include <benchmark/benchmark.h>

#include <gif_lib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backends/headless.h"
#include "platform/platform.h"
#include "thread_time.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBenchMode = 4;  // 1024x768: holds all but the largest pictures
constexpr int kScreenWidth = vlma1::kSvgaModes[kBenchMode].width;
constexpr int kScreenHeight = vlma1::kSvgaModes[kBenchMode].height;

struct CorpusFile {
  fs::path path;
  std::vector<std::uint8_t> bytes;
  std::int64_t pixels = 0;  // of the first image
};

std::vector<CorpusFile> corpus;
std::int64_t corpusPixels = 0;

// The last rates measured (Mpixel/s); the summary line reports them at exit.
struct Summary {
  double giflibRate = 0;
  double oursRate = 0;
  ~Summary() {
    if (giflibRate <= 0 || oursRate <= 0) return;
    std::printf("GIF decoding over %zu files, %.1f Mpixel a pass: vlma1 %.1f Mpixel/s, giflib %.1f Mpixel/s, ratio %.2f\n",
                corpus.size(), static_cast<double>(corpusPixels) / 1e6, oursRate, giflibRate, oursRate / giflibRate);
  }
} summary;

std::vector<fs::path> CorpusDirs() {
  fs::path shared = fs::path(VLMA1_SOURCE_DIR) / ".." / "shared" / "corpora" / "gif";
  if (const char* dir = std::getenv("VLMA1_CORPORA"); dir != nullptr && *dir != '\0') shared = fs::path(dir) / "gif";
  return {fs::path(VLMA1_SOURCE_DIR) / "tests" / "data" / "gif", shared};
}

// giflib reads through this from a span of memory.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t take = std::min(static_cast<std::size_t>(count), reader->size - reader->at);
  std::memcpy(into, reader->data + reader->at, take);
  reader->at += take;
  return static_cast<int>(take);
}

// The four interlace passes: first row and step.
constexpr int kPassFirst[] = {0, 4, 2, 1};
constexpr int kPassStep[] = {8, 8, 4, 2};

// Decodes the first image of `bytes` with giflib into `screen` (kScreenWidth
// x kScreenHeight), clipped. Returns the image's pixel count, or -1 when
// giflib cannot decode it.
std::int64_t GiflibDecode(const std::vector<std::uint8_t>& bytes, std::vector<GifPixelType>& screen, std::vector<GifPixelType>& row) {
  MemoryReader reader{bytes.data(), bytes.size()};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadFromMemory, &error);
  if (gif == nullptr) return -1;
  std::int64_t pixels = -1;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  while (DGifGetRecordType(gif, &record) == GIF_OK && record == EXTENSION_RECORD_TYPE) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) break;
    while (block != nullptr && DGifGetExtensionNext(gif, &block) == GIF_OK) {
    }
    if (block != nullptr) break;
  }
  if (record == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK) {
    const int width = gif->Image.Width;
    const int height = gif->Image.Height;
    if (width > 0 && height > 0) {
      if (row.size() < static_cast<std::size_t>(width)) row.resize(static_cast<std::size_t>(width));
      bool ok = true;
      const int passes = gif->Image.Interlace ? 4 : 1;
      for (int pass = 0; pass < passes && ok; ++pass) {
        const int first = gif->Image.Interlace ? kPassFirst[pass] : 0;
        const int step = gif->Image.Interlace ? kPassStep[pass] : 1;
        for (int y = first; y < height && ok; y += step) {
          if (y < kScreenHeight && width <= kScreenWidth) {
            ok = DGifGetLine(gif, screen.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth, width) == GIF_OK;
          } else {
            ok = DGifGetLine(gif, row.data(), width) == GIF_OK;
            if (ok && y < kScreenHeight) std::copy_n(row.data(), kScreenWidth, screen.data() + static_cast<std::ptrdiff_t>(y) * kScreenWidth);
          }
        }
      }
      if (ok) pixels = static_cast<std::int64_t>(width) * height;
    }
  }
  DGifCloseFile(gif, &error);
  return pixels;
}

// Reads the corpus on first use (the benchmark program's main is shared).
void LoadCorpus() {
  static bool loaded = false;
  if (std::exchange(loaded, true)) return;
  std::vector<fs::path> paths;
  for (const fs::path& dir : CorpusDirs()) {
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".gif") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  std::vector<GifPixelType> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  std::vector<GifPixelType> row;
  std::set<std::vector<std::uint8_t>> seen;  // a vendored file is in the shared corpus too
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    CorpusFile file{path, std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
    if (!seen.insert(file.bytes).second) continue;
    file.pixels = GiflibDecode(file.bytes, screen, row);
    if (file.pixels < 0) continue;
    corpusPixels += file.pixels;
    corpus.push_back(std::move(file));
  }
}

// The rate over the loop's processor time, reported as the "Mpixel/s" counter.
double ReportRate(benchmark::State& state, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(corpusPixels) * static_cast<double>(state.iterations()) / seconds / 1e6 : 0;
  state.counters["Mpixel/s"] = rate;
  state.counters["files"] = static_cast<double>(corpus.size());
  return rate;
}

void GiflibCorpus(benchmark::State& state) {
  LoadCorpus();
  if (corpus.empty()) return state.SkipWithError("no GIF files (tests/data/gif is missing)");
  std::vector<GifPixelType> screen(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  std::vector<GifPixelType> row;
  const double start = ThreadSeconds();
  for (auto _ : state) {
    for (const CorpusFile& file : corpus) benchmark::DoNotOptimize(GiflibDecode(file.bytes, screen, row));
    benchmark::ClobberMemory();
  }
  summary.giflibRate = ReportRate(state, ThreadSeconds() - start);
}

// Graphics started once in a private folder holding the driver file, as
// the reader starts them; the folder goes when the benchmark ends.
class GraphicsSession {
 public:
  GraphicsSession() : previous_(fs::current_path()) {
    vlma1::ResetPlatform();
    vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
    std::string pattern = (fs::temp_directory_path() / "vlma1-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    std::ofstream(folder_ / "SVGA256.BGI", std::ios::binary) << vlma1::DriverFileBytes(vlma1::kPictureDriver);
    fs::current_path(folder_);
    vlma1::InitGraph(vlma1::RegisterDriver(vlma1::kPictureDriver), kBenchMode, "");
    ready_ = vlma1::GraphResult() == vlma1::kGrOk;
  }
  ~GraphicsSession() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
    vlma1::ResetPlatform();
  }
  GraphicsSession(const GraphicsSession&) = delete;
  GraphicsSession& operator=(const GraphicsSession&) = delete;

  bool Ready() const { return ready_; }

 private:
  fs::path previous_;
  fs::path folder_;
  bool ready_ = false;
};

void Vlma1Corpus(benchmark::State& state) {
  LoadCorpus();
  if (corpus.empty()) return state.SkipWithError("no GIF files (tests/data/gif is missing)");
  GraphicsSession session;
  if (!session.Ready()) return state.SkipWithError("graphics did not start");
  vlma1::HeapBox<vlma1::GifPicture> picture;
  const double start = ThreadSeconds();
  for (auto _ : state) {
    for (const CorpusFile& file : corpus) {
      picture = vlma1::HeapBox<vlma1::GifPicture>(vlma1::GifPicture::kChargeBytes, "bench");
      picture->OpenBytes(file.bytes, 0);
      picture->Decode();
      benchmark::DoNotOptimize(picture->Status);
    }
    benchmark::ClobberMemory();
  }
  summary.oursRate = ReportRate(state, ThreadSeconds() - start);
  if (summary.giflibRate > 0) state.counters["vs_giflib"] = summary.oursRate / summary.giflibRate;
}

}  // namespace

// giflib first, so that our run can report the ratio.
BENCHMARK(GiflibCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Vlma1Corpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);
