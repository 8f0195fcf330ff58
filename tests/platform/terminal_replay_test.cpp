// Whole sessions of the real program through the terminal painter and into
// libvterm, byte for byte: after every frame the terminal must show exactly
// what the PC shows, cell by cell (glyph, the colours the eye sees, blink),
// with blank black margins around the screen in a larger terminal and, on 24
// rows, the rows the painter chose with the arrow at the row left out, the
// cursor where and as the PC has it, and no sequence libvterm does not know;
// in 24-bit colour and in 256 colours. On 24 rows the prompt and the top bars
// are in view. The bytes stay within a tenth above the fewest
// the frames need (MinimumBytes), so waste shows up here and not only in the
// benchmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backends/terminal_painter.h"
#include "platform/terminal_sessions.h"
#include "shell/shell.h"

namespace vlma1::testing {
namespace {

const RecordedSession& Recorded(const TerminalSession& session) {
  static std::map<std::string, RecordedSession> recorded;
  auto found = recorded.find(session.name);
  if (found == recorded.end()) found = recorded.emplace(session.name, RecordSession(session)).first;
  return found->second;
}

const char* DepthName(ColourDepth depth) { return depth == ColourDepth::TrueColour ? "24-bit" : "256 colours"; }

bool ShowsScreen(const RecordedSession& run, BuiltInScreen screen) {
  const auto cells = ScreenResource(screen).subspan(6);
  return std::any_of(run.frames.begin(), run.frames.end(),
                     [&](const VideoState& frame) { return std::equal(cells.begin(), cells.end(), frame.text.begin()); });
}

std::string RowText(const VideoState& frame, int row) {
  std::string text;
  for (int column = 0; column < kTextColumns; ++column) text += static_cast<char>(frame.text[static_cast<std::size_t>(((row - 1) * kTextColumns + column) * 2)]);
  return text;
}

// Each session reaches what it is there for, and goes through its fades.
TEST(TerminalReplay, SessionsRecordTheFramesOfTheirFadesMenusAndPieces) {
  const std::vector<TerminalSession>& sessions = TerminalSessions();
  ASSERT_EQ(sessions.size(), 3u);
  for (const TerminalSession& session : sessions) {
    SCOPED_TRACE(session.name);
    const RecordedSession& run = Recorded(session);
    EXPECT_EQ(run.exitCode, 1) << "every session ends through the magazine's own exit";
    // At least the five paced fades of the way in and out, 63 passes each.
    EXPECT_GT(run.frames.size(), 5u * 63u);
  }

  EXPECT_TRUE(ShowsScreen(Recorded(sessions[0]), BuiltInScreen::SoundMenuScreen));
  for (BuiltInScreen preview : {BuiltInScreen::InterfacePreview1, BuiltInScreen::InterfacePreview2, BuiltInScreen::InterfacePreview3,
                                BuiltInScreen::InterfacePreview4}) {
    EXPECT_TRUE(ShowsScreen(Recorded(sessions[1]), preview)) << "preview " << static_cast<int>(preview);
  }

  // The piece's prompt, then the view paged and scrolled: many screens of it.
  const std::vector<VideoState>& frames = Recorded(sessions[2]).frames;
  const auto prompt = std::find_if(frames.begin(), frames.end(),
                                   [](const VideoState& frame) { return RowText(frame, 25).find("PGUP/PGDN") != std::string::npos; });
  ASSERT_NE(prompt, frames.end());
  std::set<TextScreen> views;
  for (auto frame = prompt; frame != frames.end(); ++frame) views.insert(frame->text);
  EXPECT_GE(views.size(), 15u);
}

TEST(TerminalReplay, EveryFrameOfEverySessionShowsExactlyInLibvterm) {
  const TerminalSize sizes[] = {{80, 25}, {101, 32}, {132, 43}, {80, 24}, {101, 24}};
  for (const TerminalSession& session : TerminalSessions()) {
    const RecordedSession& run = Recorded(session);
    for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
      for (TerminalSize size : sizes) {
        SCOPED_TRACE(::testing::Message() << session.name << ", " << DepthName(depth) << ", " << size.columns << "x" << size.rows);
        TerminalPainter painter(depth, CursorShapes::Decscusr);
        painter.Resize(size);
        VtermReplay terminal(size);
        for (std::size_t f = 0; f < run.frames.size(); ++f) {
          terminal.Feed(painter.Paint(run.frames[f]));
          const std::vector<std::string> differences =
              terminal.Differences(run.frames[f], depth, painter.FirstRowShown(), painter.RowsShown());
          ASSERT_EQ(differences, std::vector<std::string>{}) << "frame " << f << " of " << run.frames.size();
        }
      }
    }
  }
}

// On 24 rows: while the piece's prompt runs on row 25, rows 2-25 (from its
// first step on: the frame the piece appears in is a new screen, shown from
// row 1); on the menus and previews with a bar on row 1, rows 1-24.
TEST(TerminalReplay, TwentyFourRowsShowThePromptRowAndTheTopBars) {
  int barFrames = 0;
  for (const TerminalSession& session : TerminalSessions()) {
    SCOPED_TRACE(session.name);
    const RecordedSession& run = Recorded(session);
    TerminalPainter painter(ColourDepth::TrueColour, CursorShapes::Decscusr);
    painter.Resize(TerminalSize{80, 24});
    std::set<int> firstRows;
    bool prompting = false;
    for (std::size_t f = 0; f < run.frames.size(); ++f) {
      const VideoState& frame = run.frames[f];
      painter.Paint(frame);
      ASSERT_EQ(painter.RowsShown(), 24);
      const bool prompted = prompting;
      prompting = RowText(frame, 25).find("for VGA Mode") != std::string::npos;
      if (prompted && prompting) {
        EXPECT_EQ(painter.FirstRowShown(), 2) << "frame " << f << ": the prompt on row 25";
      }
      for (BuiltInScreen screen : {BuiltInScreen::InterfacePreview1, BuiltInScreen::InterfacePreview4}) {
        const auto bar = ScreenResource(screen).subspan(6, 2 * kTextColumns);
        if (std::equal(bar.begin(), bar.end(), frame.text.begin())) {
          EXPECT_EQ(painter.FirstRowShown(), 1) << "frame " << f << ": a bar on row 1";
          ++barFrames;
        }
      }
      firstRows.insert(painter.FirstRowShown());
    }
    EXPECT_EQ(firstRows, (std::set<int>{1, 2}));
  }
  EXPECT_GT(barFrames, 0) << "the previews of designs 1 and 4 were seen";
}

TEST(TerminalReplay, EverySessionSendsAtMostATenthMoreThanTheMinimum) {
  for (const TerminalSession& session : TerminalSessions()) {
    const RecordedSession& run = Recorded(session);
    for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Xterm256}) {
      SCOPED_TRACE(::testing::Message() << session.name << ", " << DepthName(depth));
      TerminalPainter painter(depth, CursorShapes::Decscusr);
      std::size_t bytes = 0;
      for (const VideoState& frame : run.frames) bytes += painter.Paint(frame).size();
      const std::size_t minimum = MinimumBytes(run.frames, depth, TerminalSize{});
      EXPECT_LE(static_cast<double>(bytes), 1.1 * static_cast<double>(minimum)) << bytes << " bytes, minimum " << minimum;
    }
  }
}

}  // namespace
}  // namespace vlma1::testing
