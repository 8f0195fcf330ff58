// How many bytes the terminal painter sends, against the fewest a session
// needs. Each session of tests/platform/terminal_sessions.h (the sound-device
// menu left with Esc, the four interface previews, an ANSI piece scrolled up
// and down in its viewer, all with their start-up and exit fades) is recorded
// once from the real program, headless; one iteration paints all its frames
// with a fresh painter on an 80x25 terminal, in 24-bit and in 256 colours.
//
// Before timing, every byte is replayed into libvterm, and after every frame
// the terminal must show exactly the intended screen, cell by cell (glyph,
// the colours the eye sees, blink) with the cursor where the PC has it; a
// session that does not is reported as an error instead of a count.
//
// Counters: "bytes" sent, "minimum" (MinimumBytes: the cells whose look
// changed, each run with the shortest move and the SGR it needs), "ratio"
// (bytes over minimum; the goal is at most 1.1) and "frames"; the time is the
// painter's. A summary table is printed when the program ends. Run alone:
// vlma1-bench --benchmark_filter=TerminalBytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/backends/terminal_painter.h"
#include "platform/terminal_sessions.h"

namespace {

using vlma1::ColourDepth;
using vlma1::TerminalPainter;
using vlma1::TerminalSize;
using vlma1::VideoState;
namespace t = vlma1::testing;

// Recorded once per program run, on first use.
const t::RecordedSession& Session(std::size_t index) {
  static std::map<std::size_t, t::RecordedSession> sessions;
  auto found = sessions.find(index);
  if (found == sessions.end()) found = sessions.emplace(index, t::RecordSession(t::TerminalSessions()[index])).first;
  return found->second;
}

const char* DepthName(ColourDepth depth) { return depth == ColourDepth::TrueColour ? "24-bit" : "256"; }

struct Row {
  std::string session;
  ColourDepth depth;
  std::size_t bytes, minimum, frames;
};

// By session and depth: the benchmark function runs more than once.
struct Summary {
  std::map<std::pair<std::size_t, int>, Row> rows;
  ~Summary() {
    if (rows.empty()) return;
    std::printf("Terminal bytes, 80x25 (goal: at most 1.1x the minimum)\n");
    for (const auto& [key, row] : rows) {
      std::printf("  %-20s %-7s %5zu frames %10zu bytes, minimum %10zu, ratio %.3f\n", row.session.c_str(), DepthName(row.depth), row.frames,
                  row.bytes, row.minimum, static_cast<double>(row.bytes) / static_cast<double>(row.minimum));
    }
  }
} summary;

std::vector<std::string> PaintAll(const std::vector<VideoState>& frames, ColourDepth depth, TerminalSize size) {
  TerminalPainter painter(depth, vlma1::CursorShapes::Decscusr);
  painter.Resize(size);
  std::vector<std::string> sent;
  sent.reserve(frames.size());
  for (const VideoState& frame : frames) sent.push_back(painter.Paint(frame));
  return sent;
}

void TerminalBytes(benchmark::State& state) {
  const std::size_t index = static_cast<std::size_t>(state.range(0));
  const ColourDepth depth = state.range(1) == 24 ? ColourDepth::TrueColour : ColourDepth::Xterm256;
  const TerminalSize size{vlma1::kTextColumns, vlma1::kTextRows};
  const t::RecordedSession& session = Session(index);
  state.SetLabel(std::string(t::TerminalSessions()[index].name) + " " + DepthName(depth));
  if (session.exitCode != 1 || session.frames.empty()) return state.SkipWithError("the session did not run to its end");

  // Every byte into libvterm, the screen checked after every frame.
  const std::vector<std::string> sent = PaintAll(session.frames, depth, size);
  t::VtermReplay terminal(size);
  std::size_t bytes = 0;
  for (std::size_t f = 0; f < sent.size(); ++f) {
    terminal.Feed(sent[f]);
    bytes += sent[f].size();
    if (const auto differences = terminal.Differences(session.frames[f], depth); !differences.empty()) {
      const std::string error = "frame " + std::to_string(f) + ": " + differences.front();
      return state.SkipWithError(error.c_str());
    }
  }

  for (auto _ : state) benchmark::DoNotOptimize(PaintAll(session.frames, depth, size));

  const std::size_t minimum = t::MinimumBytes(session.frames, depth, size);
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["minimum"] = static_cast<double>(minimum);
  state.counters["ratio"] = static_cast<double>(bytes) / static_cast<double>(minimum);
  state.counters["frames"] = static_cast<double>(session.frames.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  summary.rows[{index, static_cast<int>(state.range(1))}] = Row{t::TerminalSessions()[index].name, depth, bytes, minimum, session.frames.size()};
}

void AllSessions(benchmark::internal::Benchmark* bench) {
  for (std::size_t i = 0; i < t::TerminalSessions().size(); ++i) {
    for (int depth : {24, 256}) bench->Args({static_cast<std::int64_t>(i), depth});
  }
}

}  // namespace

BENCHMARK(TerminalBytes)->Apply(AllSessions)->Unit(benchmark::kMillisecond);
