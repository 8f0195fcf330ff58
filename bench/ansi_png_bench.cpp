// What `vlma1-inspect ansi FILE --png OUT` costs against ansilove (Debian's
// ansilove) on outside ANSI pieces: those vendored in tests/data/ansi and,
// where it is there, the shared corpus (VLMA1_CORPORA/ansi, else
// ../shared/corpora/ansi beside the source tree), each content once however
// many folders hold it. Both are run as programs,
// one process per file, as a user runs them, and their processor time (user
// and system, from each child's rusage) is summed over the corpus.
//   - AnsiPng/vlma1-inspect: every .ans file to a PNG of 9x16 glyphs;
//   - AnsiPng/ansilove: the same files with `-b 9` (9-pixel glyphs, so both
//     images are 720 pixels wide).
// A file either program refuses (vlma1-inspect: wider than 80 columns, or
// longer than the magazine's heap holds) is left out of both. The time of an
// iteration is the processor time of one pass; "vs_ansilove" on ours is our
// time over ansilove's (goal: at most 1), and a summary line is printed when
// the program ends. Run alone: vlma1-bench --benchmark_filter=AnsiPng.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusDirs() {
  fs::path shared = fs::path(VLMA1_SOURCE_DIR) / ".." / "shared" / "corpora" / "ansi";
  if (const char* dir = std::getenv("VLMA1_CORPORA"); dir != nullptr && *dir != '\0') shared = fs::path(dir) / "ansi";
  return {fs::path(VLMA1_SOURCE_DIR) / "tests" / "data" / "ansi", shared};
}

// Runs a program with its output out of sight; its processor seconds, or -1
// when it failed.
double Run(const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

std::vector<std::string> InspectCommand(const fs::path& file, const fs::path& out) {
  return {VLMA1_INSPECT_TOOL, "ansi", file.string(), "--png", out.string()};
}

std::vector<std::string> AnsiloveCommand(const fs::path& file, const fs::path& out) {
  return {"ansilove", "-b", "9", file.string(), "-o", out.string()};
}

fs::path Output() { return fs::temp_directory_path() / ("vlma1-bench-" + std::to_string(getpid()) + ".png"); }

// The corpus files both programs render, found on first use.
const std::vector<fs::path>& Files() {
  static std::vector<fs::path> files;
  static bool found = false;
  if (std::exchange(found, true)) return files;
  std::set<std::string> seen;  // a vendored piece is in the shared corpus too
  for (const fs::path& dir : CorpusDirs()) {
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> pieces;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (entry.is_regular_file() && extension == ".ans") pieces.push_back(entry.path());
    }
    std::sort(pieces.begin(), pieces.end());
    for (const fs::path& file : pieces) {
      std::ifstream in(file, std::ios::binary);
      if (seen.insert(std::string(std::istreambuf_iterator<char>(in), {})).second) files.push_back(file);
    }
  }
  std::erase_if(files, [](const fs::path& file) { return Run(InspectCommand(file, Output())) < 0 || Run(AnsiloveCommand(file, Output())) < 0; });
  std::remove(Output().c_str());
  return files;
}

struct Summary {
  double ours = 0, ansilove = 0;
  ~Summary() {
    if (ours <= 0 || ansilove <= 0) return;
    std::printf("ANSI to PNG over %zu files: vlma1-inspect %.0f ms, ansilove %.0f ms of processor time a pass, ratio %.2f\n", Files().size(),
                ours * 1e3, ansilove * 1e3, ours / ansilove);
  }
} summary;

void AnsiPng(benchmark::State& state, bool ours) {
  if (Files().empty()) return state.SkipWithError("no ANSI pieces (tests/data/ansi is missing), or ansilove missing (scripts/install-deps test)");
  const fs::path out = Output();
  double total = 0;
  for (auto _ : state) {
    double seconds = 0;
    for (const fs::path& file : Files()) {
      const double cpu = Run(ours ? InspectCommand(file, out) : AnsiloveCommand(file, out));
      if (cpu < 0) return state.SkipWithError(("failed on " + file.string()).c_str());
      seconds += cpu;
    }
    total += seconds;
    state.SetIterationTime(seconds);
  }
  std::remove(out.c_str());
  const double pass = total / static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(Files().size());
  (ours ? summary.ours : summary.ansilove) = pass;
  if (ours && summary.ansilove > 0) state.counters["vs_ansilove"] = pass / summary.ansilove;
}

}  // namespace

// ansilove first, so that our run can report the ratio.
BENCHMARK_CAPTURE(AnsiPng, ansilove, false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AnsiPng, vlma1_inspect, true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
