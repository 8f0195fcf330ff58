// Whole runs of the real program in a terminal: a tmux pane on a server of
// the test's own, where a small shell prints a screen, records the terminal's
// modes (stty -a), starts vlma1 with VLMA1_VIDEO=terminal, and records the
// modes again once it has ended. The pane's text is compared with the
// headless snapshot of the same moment; keys go in through tmux as a
// terminal sends them; and every way out (the normal end, a run-time error,
// the usage text, terminating and crash signals) must leave the modes, the
// screen and the cursor exactly as they were before the run. Every wait is a
// bounded number of polls.
//
// Sizes: a tour at 80x25, 132x43 (centred on black) and 80x24 (rows 1-24 or
// 2-25 as the screen asks, with the arrow at the row left out), each screen
// held against its headless snapshot; the screen placed afresh as the pane is
// resized; the request to enlarge a smaller pane, naming both sizes; and the
// request for a 25th row (CSI 8;25;W t) sent once on 24 rows, outside tmux.
//
// Graphics mode: vlma1-inspect view shows a picture with the reader's own
// viewer; in symbols the pane must show the picture in coloured blocks, cell
// by cell close to the picture the same decoder renders headless, and Enter
// must give the terminal back; in sixel (run under script(1), which keeps
// every byte sent) the sixel image, decoded by sixel2png, must be that
// picture at 4:3 in its own colours. A bad VLMA1_TERM_GRAPHICS is refused.
//
// The pane, the run script and the checks of a restored terminal are shared
// with the job control and signal tests: e2e/terminal_run.h.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/run_vlma1.h"
#include "e2e/terminal_run.h"
#include "platform/cp437.h"

namespace vlma1::testing {
namespace {

TEST(TerminalE2e, MenusMatchTheHeadlessSnapshotsKeysArriveAndTheNormalEndRestoresTheTerminal) {
  RunResult headless = RunVlma1({}, "snap:sound down snap:down enter enter snap:interface esc enter");
  ASSERT_EQ(headless.exitCode, 1);

  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  run.SendKeys("Down");
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "down")));
  run.SendKeys("Enter");
  ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
  run.SendKeys("Enter");
  ASSERT_TRUE(run.WaitForMenu(2)) << run.Diagnosis();
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "interface")));
  run.SendKeys("Escape");
  ASSERT_TRUE(run.WaitForPiecePrompt(2)) << run.Diagnosis();
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.KeysRead(), "0 80 13 13 27 13 ");
  ExpectTerminalAsBefore(run);
}

TEST(TerminalE2e, EditingAndFunctionKeysFromTmuxReachTheProgramAsPcKeys) {
  // The sound menu reads every key; only Up, Down, Enter and Esc act, so the
  // others just show up in the trace.
  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  RunResult headless = RunVlma1({}, "snap:sound esc enter");
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  // Ctrl-C and Ctrl-\ arrive as keys: the terminal's signal keys are off.
  run.SendKeys("Up Home End PPage NPage IC DC F1 F5 F10 Left Right Tab BSpace C-c 'C-\\' x Escape");
  ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.KeysRead(), "0 72 0 71 0 79 0 73 0 81 0 82 0 83 0 59 0 63 0 68 0 75 0 77 9 8 3 28 120 27 13 ");
  ExpectTerminalAsBefore(run);
}

TEST(TerminalE2e, RunTimeErrorIsReportedOnTheRestoredTerminal) {
  // A folder named 1.tmp makes the first screen save fail.
  RunResult headless = RunVlma1({}, "esc", [] {
    std::filesystem::path dir = MakeRunDir();
    std::filesystem::create_directory(dir / "1.tmp");
    return dir;
  }());
  ASSERT_EQ(headless.exitCode, 5);
  ASSERT_EQ(headless.out, "Runtime error 5 at SaveScreenFile(\"1.tmp\").\n");

  TerminalRun run({}, 80, 25, [](const std::filesystem::path& dir) { std::filesystem::create_directory(dir / "1.tmp"); });
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  EXPECT_EQ(run.WaitForExit(), 5);
  ExpectTerminalAsBefore(run, {"Runtime error 5 at SaveScreenFile(\"1.tmp\")."});
}

TEST(TerminalE2e, UsageTextIsPrintedOnAnUntouchedTerminal) {
  RunResult headless = RunVlma1({"x"}, "");
  ASSERT_EQ(headless.exitCode, 1);

  TerminalRun run({"x"});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  EXPECT_EQ(run.WaitForExit(), 1);
  std::vector<std::string> printed = SplitLines(headless.out);
  ExpectTerminalAsBefore(run, printed);
}

TEST(TerminalE2e, TermSignalInAMenuEndsTheRunWith143AndRestoresTheTerminal) {
  RunResult headless = RunVlma1({}, "snap:sound esc enter");
  TerminalRun run({});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound")));
  const pid_t pid = run.Pid();
  ASSERT_GT(pid, 0) << "a pid of 0 would signal this test's own process group";
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_EQ(run.WaitForExit(), 128 + SIGTERM);
  ExpectTerminalAsBefore(run);
}

// A crash signal cannot wait for the exit path, so its handler both puts
// the terminal back and removes the temporary screen file the run made.
TEST(TerminalE2e, EveryEndingOrCrashSignalRestoresTheTerminalAndLeavesNoScreenFile) {
  struct Case {
    int signal;
    const char* name;
  };
  const Case cases[] = {{SIGINT, "INT"}, {SIGHUP, "HUP"}, {SIGQUIT, "QUIT"}, {SIGSEGV, "SEGV"}, {SIGABRT, "ABRT"}, {SIGFPE, "FPE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalRun run({});
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    ASSERT_TRUE(run.WaitForAlternateScreen()) << run.Diagnosis();
    ASSERT_TRUE(Poll([&] { return std::filesystem::exists(run.Dir() / "1.tmp"); })) << run.Diagnosis();
    const pid_t pid = run.Pid();
    ASSERT_GT(pid, 0) << "a pid of 0 would signal this test's own process group";
    ASSERT_EQ(kill(pid, c.signal), 0);
    // Either way the shell sees 128 + the signal: as an exit code from the
    // exit path, or as the crash signal's default action.
    EXPECT_EQ(run.WaitForExit(), 128 + c.signal);
    ExpectTerminalAsBefore(run);
    EXPECT_FALSE(std::filesystem::exists(run.Dir() / "1.tmp"));
    EXPECT_FALSE(std::filesystem::exists(run.Dir() / "2.tmp"));
  }
}

// Started from a folder without the issue, the screen file goes to a private
// folder under TMPDIR; a crash signal removes that folder with the file.
TEST(TerminalE2e, ACrashSignalFromAnotherFolderRemovesThePrivateFolderToo) {
  for (const int signal : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(signal);
    const std::filesystem::path tmpdir = MakeRunDir();
    const std::shared_ptr<void> cleanup(nullptr, [&](void*) { std::filesystem::remove_all(tmpdir); });
    for (const auto& entry : std::filesystem::directory_iterator(tmpdir)) std::filesystem::remove_all(entry.path());
    const std::filesystem::path issue = std::filesystem::path(VLMA1_BINARY).parent_path() / "issue";
    const auto emptyFolder = [](const std::filesystem::path& dir) {
      for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
    };
    TerminalRun run({}, 80, 25, emptyFolder, Launch{VLMA1_BINARY, {"VLMA1_ISSUE=" + issue.string(), "TMPDIR=" + tmpdir.string()}});
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    ASSERT_TRUE(run.WaitForAlternateScreen()) << run.Diagnosis();
    ASSERT_TRUE(Poll([&] { return !std::filesystem::is_empty(tmpdir); })) << run.Diagnosis();
    ASSERT_EQ(kill(run.Pid(), signal), 0);
    EXPECT_EQ(run.WaitForExit(), 128 + signal);
    ExpectTerminalAsBefore(run);
    EXPECT_TRUE(std::filesystem::is_empty(tmpdir)) << std::filesystem::directory_iterator(tmpdir)->path();
  }
}

TEST(TerminalE2e, SmallTerminalAsksToBeEnlargedAndALargerOneShowsTheScreenCentred) {
  RunResult headless = RunVlma1({}, "snap:sound esc enter");
  TerminalRun run({}, 60, 20);
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  // Too small, too narrow, too short: the request names the size needed and
  // the size the terminal has, centred.
  struct Size {
    int columns, rows;
  };
  for (const Size size : {Size{60, 20}, Size{79, 30}, Size{100, 23}}) {
    const std::string seen = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(seen);
    run.Resize(size.columns, size.rows);
    std::u32string request;
    for (char c : "Please enlarge the terminal to 80x24 or more (it is " + seen + ").") request += static_cast<char32_t>(c);
    const std::size_t row = static_cast<std::size_t>((size.rows - 1) / 2);
    std::u32string shown;
    EXPECT_TRUE(Poll([&] {
      std::vector<std::u32string> pane = ScreenCells(run.Capture());
      shown = pane.size() > row ? pane[row] : U"";
      return shown == std::u32string((static_cast<std::size_t>(size.columns) - request.size()) / 2, U' ') + request;
    })) << "row " << row + 1 << " shows |" << Utf8(shown) << "|";
  }

  // The program went on meanwhile; once the terminal is large enough its
  // screen comes back, centred.
  run.Resize(100, 31);
  EXPECT_TRUE(run.WaitForScreen(SnapshotRows(headless, "sound"), 10, 3));
  const std::vector<std::u32string> pane = ScreenCells(run.Capture());
  for (std::size_t row = 0; row < pane.size(); ++row) {
    if (row >= 3 && row < 28) {
      EXPECT_LE(pane[row].size(), 90u) << "right margin of row " << row + 1;
      EXPECT_EQ(pane[row].substr(0, 10), std::u32string(std::min<std::size_t>(pane[row].size(), 10), U' ')) << "left margin of row " << row + 1;
    } else {
      EXPECT_EQ(pane[row], U"") << "row " << row + 1;
    }
  }

  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  run.SendKeys("Escape");
  ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 1);
  // The first line of stty -a gives the size, which the resize changed.
  auto modes = [](const std::string& stty) { return stty.substr(stty.find('\n') + 1); };
  EXPECT_FALSE(modes(run.ModesBefore()).empty());
  EXPECT_EQ(modes(run.ModesAfter()), modes(run.ModesBefore()));
  EXPECT_EQ(run.Query("#{alternate_on}"), "0");
}


// ---------------------------------------------------------------------------
// Graphics mode

using Colour = std::array<int, 3>;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Colour At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<Image> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return image;
}

const std::string kMarshPicture = std::string(VLMA1_SOURCE_DIR) + "/content/pictures/03-salt-marsh-dusk.gif";

// The screen the picture makes (640x400, mode 1), rendered headless by the
// same decoder: what every terminal picture is held against.
std::optional<Image> HeadlessScreen(const std::string& gif) {
  const std::filesystem::path dir = MakeRunDir();
  const std::filesystem::path png = dir / "screen.png";
  const std::string command = std::string("'") + VLMA1_INSPECT_TOOL + "' picture '" + gif + "' --png '" + png.string() + "' >/dev/null 2>&1";
  std::optional<Image> image = std::system(command.c_str()) == 0 ? ReadPng(png) : std::nullopt;
  std::filesystem::remove_all(dir);
  return image;
}

// A pane cell of a styled capture (capture-pane -e): glyph and colours.
struct PaneCell {
  char32_t glyph = U' ';
  std::optional<Colour> foreground;
  std::optional<Colour> background;
  bool operator==(const PaneCell&) const = default;
};

// tmux writes a style only where it changes from the cell before, the last
// cell of the line above included, so the colours carry over from line to line.
std::vector<std::vector<PaneCell>> StyledCells(const std::string& capture) {
  std::vector<std::vector<PaneCell>> rows;
  std::optional<Colour> foreground, background;
  for (const std::string& line : SplitLines(capture)) {
    std::vector<PaneCell> row;
    for (std::size_t pos = 0; pos < line.size();) {
      if (line[pos] == '\x1b' && pos + 1 < line.size() && line[pos + 1] == '[') {
        const std::size_t end = line.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", pos + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> p;
          std::istringstream parameters(line.substr(pos + 2, end - pos - 2));
          for (std::string number; std::getline(parameters, number, ';');) p.push_back(number.empty() ? 0 : std::stoi(number));
          if (p.empty()) p.push_back(0);
          for (std::size_t k = 0; k < p.size(); ++k) {
            if (p[k] == 0) {
              foreground = background = std::nullopt;
            } else if (p[k] == 39) {
              foreground = std::nullopt;
            } else if (p[k] == 49) {
              background = std::nullopt;
            } else if ((p[k] == 38 || p[k] == 48) && k + 4 < p.size() && p[k + 1] == 2) {
              (p[k] == 38 ? foreground : background) = Colour{p[k + 2], p[k + 3], p[k + 4]};
              k += 4;
            }
          }
        }
        pos = end + 1;
        continue;
      }
      row.push_back(PaneCell{DecodeUtf8(line, pos), foreground, background});
    }
    rows.push_back(row);
  }
  return rows;
}

// How much of a cell a block glyph covers in its foreground colour; nullopt
// for a glyph that is not one of the blocks symbols use.
std::optional<double> Coverage(char32_t glyph) {
  switch (glyph) {
    case U' ': return 0.0;
    case U'\u2588': return 1.0;
    case U'\u2580': case U'\u2584': case U'\u258C': case U'\u2590': case U'\u259A': case U'\u259E': return 0.5;
    case U'\u2596': case U'\u2597': case U'\u2598': case U'\u259D': return 0.25;
    case U'\u2599': case U'\u259B': case U'\u259C': case U'\u259F': return 0.75;
    default: return std::nullopt;
  }
}

TEST(TerminalE2e, APictureShowsInColouredBlocksAndEnterGivesTheTerminalBack) {
  const std::optional<Image> screen = HeadlessScreen(kMarshPicture);
  ASSERT_TRUE(screen.has_value());
  ASSERT_EQ(screen->width, 640);
  ASSERT_EQ(screen->height, 400);

  TerminalRun run({"view", kMarshPicture}, 80, 25, {}, Launch{VLMA1_INSPECT_TOOL, {"VLMA1_TERM_GRAPHICS=symbols"}});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  // 4:3 in cells twice as tall as wide: 67 columns by 25 rows from column 6.
  constexpr int kLeft = 6, kColumns = 67, kRows = 25;
  // The picture is painted once it fills most of the pane and a second look
  // finds the pane as the first did: a look in the middle of the painting
  // would find cells not painted yet.
  std::vector<std::vector<PaneCell>> pane;
  std::vector<std::vector<PaneCell>> previous;
  const bool shown = Poll([&] {
    previous = std::exchange(pane, StyledCells(run.Capture("-e")));
    int blocks = 0;
    for (const auto& row : pane) {
      for (const PaneCell& cell : row) blocks += cell.glyph != U' ' && Coverage(cell.glyph).has_value();
    }
    return blocks > kColumns * kRows / 2 && pane == previous;
  });
  ASSERT_TRUE(shown) << run.Diagnosis();
  ASSERT_EQ(pane.size(), 25u);

  // Every cell of the picture is a block in 24-bit colours, and its mean
  // colour is close to the mean of the screen pixels it stands for.
  double totalError = 0;
  int cells = 0, farCells = 0;
  for (int row = 0; row < kRows; ++row) {
    const std::vector<PaneCell>& line = pane[static_cast<std::size_t>(row)];
    for (int column = 0; column < 80; ++column) {
      const PaneCell cell = static_cast<std::size_t>(column) < line.size() ? line[static_cast<std::size_t>(column)] : PaneCell{};
      if (column < kLeft || column >= kLeft + kColumns) {
        EXPECT_TRUE(cell.glyph == U' ' && !cell.background) << "margin cell " << column << "," << row;
        continue;
      }
      const std::optional<double> coverage = Coverage(cell.glyph);
      ASSERT_TRUE(coverage.has_value()) << "U+" << std::hex << static_cast<int>(cell.glyph) << std::dec << " at " << column << ","
                                        << row;
      ASSERT_TRUE(*coverage == 0.0 || cell.foreground.has_value()) << column << "," << row;
      ASSERT_TRUE(*coverage == 1.0 || cell.background.has_value()) << column << "," << row;
      const int x0 = (column - kLeft) * 640 / kColumns, x1 = (column - kLeft + 1) * 640 / kColumns;
      const int y0 = row * 400 / kRows, y1 = (row + 1) * 400 / kRows;
      std::array<double, 3> expected{};
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          for (std::size_t k = 0; k < 3; ++k) expected[k] += screen->At(x, y)[k];
        }
      }
      double error = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        expected[k] /= (x1 - x0) * (y1 - y0);
        const double fg = cell.foreground ? (*cell.foreground)[k] : 0, bg = cell.background ? (*cell.background)[k] : 0;
        error = std::max(error, std::abs(*coverage * fg + (1 - *coverage) * bg - expected[k]));
      }
      totalError += error;
      ++cells;
      farCells += error > 40;
    }
  }
  EXPECT_LT(totalError / cells, 4.0) << "mean error of a cell's colour";
  EXPECT_LE(farCells, cells / 100) << "cells far from the picture";

  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectTerminalAsBefore(run);
}

// The first and last columns of row `row` that hold a block other than a space.
std::pair<int, int> BlockSpan(const std::vector<std::vector<PaneCell>>& pane, std::size_t row) {
  int first = -1, last = -1;
  if (row >= pane.size()) return {first, last};
  for (std::size_t column = 0; column < pane[row].size(); ++column) {
    const PaneCell& cell = pane[row][column];
    if (cell.glyph == U' ' && !cell.background) continue;
    if (first < 0) first = static_cast<int>(column);
    last = static_cast<int>(column);
  }
  return {first, last};
}

TEST(TerminalE2e, AResizedTerminalGetsThePictureFittedAfresh) {
  TerminalRun run({"view", kMarshPicture}, 80, 25, {}, Launch{VLMA1_INSPECT_TOOL, {"VLMA1_TERM_GRAPHICS=symbols"}});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  std::pair<int, int> span;
  ASSERT_TRUE(Poll([&] { return (span = BlockSpan(StyledCells(run.Capture("-e")), 24)) == std::pair{6, 72}; }))
      << "the last row spans " << span.first << " to " << span.second << "\n" << run.Diagnosis();
  // 100x31: 31 rows, 83 columns from column 8, every row of it.
  run.Resize(100, 31);
  std::vector<std::vector<PaneCell>> pane;
  EXPECT_TRUE(Poll([&] {
    pane = StyledCells(run.Capture("-e"));
    if (pane.size() != 31) return false;
    for (std::size_t row = 0; row < 31; ++row) {
      if (BlockSpan(pane, row) != std::pair{8, 90}) return false;
    }
    return true;
  })) << "row 0 spans " << BlockSpan(pane, 0).first << " to " << BlockSpan(pane, 0).second;
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 0);
  EXPECT_EQ(run.Query("#{alternate_on}"), "0");
  EXPECT_EQ(run.Query("#{cursor_flag}"), "1");
}

// The first sixel image in bytes a terminal was sent, decoded by sixel2png.
std::optional<Image> DecodeFirstSixel(const std::string& bytes, const std::filesystem::path& dir) {
  const std::size_t start = bytes.find("\x1bP");
  const std::size_t end = bytes.find("\x1b\\", start);
  if (start == std::string::npos || end == std::string::npos) return std::nullopt;
  std::ofstream(dir / "picture.six", std::ios::binary) << bytes.substr(start, end + 2 - start);
  const std::string command =
      "sixel2png -i '" + (dir / "picture.six").string() + "' -o '" + (dir / "picture.png").string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return std::nullopt;
  return ReadPng(dir / "picture.png");
}

TEST(TerminalE2e, ASixelPictureIsTheScreenAtFourByThreeInItsOwnColours) {
  const std::optional<Image> screen = HeadlessScreen(kMarshPicture);
  ASSERT_TRUE(screen.has_value());
  // script(1) passes the pane through and keeps every byte the program sent.
  const std::string view = std::string(VLMA1_INSPECT_TOOL) + " view " + kMarshPicture;
  TerminalRun run({"-q", "-e", "-f", "-c", view, "sent.bytes"}, 80, 25, {}, Launch{"script", {"VLMA1_TERM_GRAPHICS=sixel"}});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  // The picture is out once its string has ended.
  ASSERT_TRUE(Poll([&] {
    const std::string sent = ReadWhole(run.Dir() / "sent.bytes");
    const std::size_t start = sent.find("\x1bP");
    return start != std::string::npos && sent.find("\x1b\\", start) != std::string::npos;
  })) << run.Diagnosis();
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 0);
  ExpectTerminalAsBefore(run);

  const std::string sent = ReadWhole(run.Dir() / "sent.bytes");
  EXPECT_EQ(sent.find("\x1bP", sent.find("\x1bP") + 1), std::string::npos) << "the picture is sent once";
  const std::optional<Image> picture = DecodeFirstSixel(sent, run.Dir());
  ASSERT_TRUE(picture.has_value());
  EXPECT_NEAR(static_cast<double>(picture->width) / picture->height, 4.0 / 3.0, 0.02);
  EXPECT_GE(picture->width, 640);
  // Each pixel is the screen pixel it stands for, nearest-neighbour, in the
  // DAC's colour (sixel colours are whole percents).
  int far = 0, samples = 0;
  for (int y = 0; y < picture->height; y += 7) {
    for (int x = 0; x < picture->width; x += 5) {
      const Colour got = picture->At(x, y);
      const Colour want = screen->At(x * screen->width / picture->width, y * screen->height / picture->height);
      for (std::size_t k = 0; k < 3; ++k) far += std::abs(got[k] - want[k]) > 3;
      ++samples;
    }
  }
  EXPECT_EQ(far, 0) << "of " << samples << " samples";
}

TEST(TerminalE2e, AnUnknownGraphicsSettingIsAnEnvironmentError) {
  TerminalRun run({}, 80, 25, {}, Launch{VLMA1_BINARY, {"VLMA1_TERM_GRAPHICS=pictures"}});
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  EXPECT_EQ(run.WaitForExit(), 2);
  ExpectTerminalAsBefore(run, {"vlma1: VLMA1_TERM_GRAPHICS=pictures is not one of auto, sixel, kitty, symbols"});
}

// ---------------------------------------------------------------------------
// Terminal sizes

// One tour at each size: the sound menu, the opening piece's prompt, the
// interface menu, the main menu with its bar on row 1, the Intro menu, an
// article opened and scrolled three lines, each held against the headless
// snapshot of the same moment. At 80x25 the screen fills the pane; at 132x43
// it is centred (26 columns and 9 rows off the corner) on black; at 80x24 the
// pane shows rows 2-25 of the menus whose row 1 is blank and of the running
// prompt, rows 1-24 of the main menu and of the article, whose bar and header
// are on row 1, with the arrow that points at the row left out.
TEST(TerminalE2e, EverySizeShowsTheScreensOfATourAsHeadless) {
  RunResult headless =
      RunVlma1({}, "snap:sound enter snap:piece enter snap:interface enter snap:main enter snap:intro enter snap:article "
                   "down down down snap:scrolled esc esc esc enter");
  ASSERT_EQ(headless.exitCode, 1);

  struct Size {
    int columns, rows;
    int left, top;
  };
  struct Screen {
    const char* snapshot;
    int firstRowOn24;  // the first row a pane of 24 rows shows
  };
  const Screen tour[] = {{"sound", 2}, {"piece", 2}, {"interface", 2}, {"main", 1}, {"intro", 1}, {"article", 1}, {"scrolled", 1}};
  for (const Size size : {Size{80, 25, 0, 0}, Size{132, 43, 26, 9}, Size{80, 24, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << size.columns << "x" << size.rows);
    TerminalRun run({}, size.columns, size.rows);
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    auto expect = [&](const Screen& screen) {
      const std::vector<std::u32string> rows = SnapshotRows(headless, screen.snapshot);
      return run.WaitForScreen(size.rows == 24 ? TwentyFourOf(rows, screen.firstRowOn24) : rows, size.left, size.top)
             << "(the snapshot " << screen.snapshot << ")";
    };

    ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
    EXPECT_TRUE(expect(tour[0]));
    run.SendKeys("Enter");
    ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
    EXPECT_TRUE(expect(tour[1]));
    run.SendKeys("Enter");
    ASSERT_TRUE(run.WaitForMenu(2)) << run.Diagnosis();
    EXPECT_TRUE(expect(tour[2]));
    for (std::size_t next = 3; next <= 5; ++next) {
      run.SendKeys("Enter");
      EXPECT_TRUE(expect(tour[next]));
    }
    run.SendKeys("Down Down Down");
    EXPECT_TRUE(expect(tour[6]));

    if (size.columns == 132) {
      // The margins: blank, and black beside the screen (tmux leaves the
      // rows above and below out of a capture, cleared as they are).
      const std::vector<std::u32string> pane = ScreenCells(run.Capture());
      for (std::size_t row = 0; row < pane.size(); ++row) {
        if (row >= 9 && row < 34) {
          EXPECT_LE(pane[row].size(), 106u) << "right margin of row " << row + 1;
          EXPECT_EQ(pane[row].substr(0, 26), std::u32string(std::min<std::size_t>(pane[row].size(), 26), U' ')) << "row " << row + 1;
        } else {
          EXPECT_EQ(pane[row], U"") << "row " << row + 1;
        }
      }
      const std::vector<std::vector<PaneCell>> styled = StyledCells(run.Capture("-e"));
      ASSERT_GE(styled.size(), 34u);
      for (std::size_t row = 9; row < 34; ++row) {
        ASSERT_GE(styled[row].size(), 26u) << "row " << row + 1;
        for (std::size_t column = 0; column < 26; ++column) {
          EXPECT_EQ(styled[row][column].background, (Colour{0, 0, 0})) << "margin cell " << column + 1 << "," << row + 1;
        }
      }
    }

    run.SendKeys("Escape Escape Escape");
    ASSERT_TRUE(run.WaitForPiecePrompt(2)) << run.Diagnosis();
    run.SendKeys("Enter");
    EXPECT_EQ(run.WaitForExit(), 1);
    EXPECT_EQ(run.KeysRead(), "13 13 13 13 13 0 80 0 80 0 80 27 27 27 13 ");
    ExpectTerminalAsBefore(run);
  }
}

// Resized while it runs, the terminal gets the screen centred afresh, or the
// 24 rows it has room for, and back.
TEST(TerminalE2e, AResizedTerminalGetsTheScreenPlacedAfresh) {
  RunResult headless = RunVlma1({}, "snap:sound esc enter");
  const std::vector<std::u32string> sound = SnapshotRows(headless, "sound");
  TerminalRun run({}, 132, 43);
  ASSERT_TRUE(run.Start()) << run.Diagnosis();
  ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
  EXPECT_TRUE(run.WaitForScreen(sound, 26, 9));
  run.Resize(80, 24);
  EXPECT_TRUE(run.WaitForScreen(TwentyFourOf(sound, 2)));
  run.Resize(90, 30);
  EXPECT_TRUE(run.WaitForScreen(sound, 5, 2));
  run.Resize(132, 43);
  EXPECT_TRUE(run.WaitForScreen(sound, 26, 9));
  // Still the same menu, reading keys.
  run.SendKeys("Escape");
  ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
  run.SendKeys("Enter");
  EXPECT_EQ(run.WaitForExit(), 1);
  EXPECT_EQ(run.KeysRead(), "27 13 ");
}

// A terminal of 24 rows is asked for its 25th once, with its own width, and
// only outside a multiplexer; tmux does not carry it out, so the run goes on
// on 24 rows. script(1) keeps every byte the program sends.
TEST(TerminalE2e, ATerminalOfTwentyFourRowsIsAskedOnceForATwentyFifth) {
  struct Case {
    int columns, rows;
    bool multiplexed;
    const char* request;  // the bytes sent, or null for none
  };
  const Case cases[] = {
      {80, 24, false, "\x1b[8;25;80t"},
      {100, 24, false, "\x1b[8;25;100t"},
      {80, 25, false, nullptr},
      {80, 24, true, nullptr},
  };
  RunResult headless = RunVlma1({}, "snap:sound esc enter");
  const std::vector<std::u32string> sound = SnapshotRows(headless, "sound");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.columns << "x" << c.rows << (c.multiplexed ? " in tmux" : ""));
    std::vector<std::string> args = {"script", "-q", "-e", "-f", "-c", VLMA1_BINARY, "sent.bytes"};
    if (!c.multiplexed) args.insert(args.begin(), {"-u", "TMUX", "-u", "STY", "TERM=xterm-256color"});
    TerminalRun run(args, c.columns, c.rows, {}, Launch{"env"});
    ASSERT_TRUE(run.Start()) << run.Diagnosis();
    ASSERT_TRUE(run.WaitForMenu(1)) << run.Diagnosis();
    EXPECT_TRUE(run.WaitForScreen(c.rows == 24 ? TwentyFourOf(sound, 2) : sound, (c.columns - 80) / 2, 0));
    run.SendKeys("Escape");
    ASSERT_TRUE(run.WaitForPiecePrompt(1)) << run.Diagnosis();
    run.SendKeys("Enter");
    EXPECT_EQ(run.WaitForExit(), 1);

    const std::string sent = ReadWhole(run.Dir() / "sent.bytes");
    ASSERT_NE(sent.find("\x1b[?1049h"), std::string::npos) << "the run reached the alternate screen";
    if (c.request == nullptr) {
      EXPECT_EQ(sent.find("\x1b[8;25;"), std::string::npos);
    } else {
      const std::size_t at = sent.find(c.request);
      EXPECT_NE(at, std::string::npos);
      EXPECT_EQ(sent.find("\x1b[8;25;", at + 1), std::string::npos) << "asked once";
    }
  }
}

}  // namespace
}  // namespace vlma1::testing
