// The reader started from any folder, in whole runs of the real binary: it
// reads the issue from the current folder when the issue is there, else from
// VLMA1_ISSUE's folder, else from the issue folder beside the program; the
// same tour then shows the same screens. Started elsewhere than in the
// issue's folder it writes its screen files to a private folder under
// TMPDIR, removed however the run ends (the signals are in
// signals_e2e_test.cpp), and never writes into the issue's folder.
// VLMA1_ISSUE without the issue ends the run before anything is shown, and
// with no issue anywhere the run ends as the original did in a wrong folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "e2e/tour.h"

namespace vlma1::testing {
namespace {

namespace fs = std::filesystem;

// The build's issue, beside the build's vlma1.
fs::path BuildIssue() { return fs::path(VLMA1_BINARY).parent_path() / "issue"; }

// A fresh empty folder; removed when the returned owner goes.
struct TestFolder {
  TestFolder() {
    std::string pattern = (fs::temp_directory_path() / "vlma1-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~TestFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  fs::path path;
};

// A copy of the build's issue without the files in `without`.
void CopyIssue(const fs::path& to, const std::vector<std::string>& without) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(BuildIssue())) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' || std::find(without.begin(), without.end(), name) != without.end()) continue;
    fs::copy_file(entry.path(), to / name);
  }
}

// The one trace line that starts with `part`, or the lines found.
std::string OnlyLine(const RunResult& run, const std::string& part) {
  std::vector<std::string> lines;
  for (const std::string& line : run.TraceLines(part)) {
    if (line.rfind(part, 0) == 0) lines.push_back(line);
  }
  if (lines.size() == 1) return lines[0];
  std::string all = std::to_string(lines.size()) + " lines:";
  for (const std::string& line : lines) all += " [" + line + "]";
  return all;
}

// What a run must leave of its private folder: made under `tmpdir` at the
// first screen file and removed at the end, or never made.
void ExpectPrivateFolder(const RunResult& run, const fs::path& tmpdir, bool made) {
  EXPECT_TRUE(fs::is_empty(tmpdir)) << "left in TMPDIR: " << fs::directory_iterator(tmpdir)->path();
  EXPECT_FALSE(run.Exists("1.tmp"));
  EXPECT_FALSE(run.Exists("2.tmp"));
  const std::vector<std::string> mkdir = run.TraceLines("mkdir ");
  if (!made) {
    EXPECT_TRUE(mkdir.empty()) << mkdir.front();
    return;
  }
  ASSERT_EQ(mkdir.size(), 1u);
  const std::string folder = mkdir[0].substr(6);
  EXPECT_EQ(fs::path(folder).parent_path(), tmpdir);
  EXPECT_EQ(OnlyLine(run, "rmdir "), "rmdir " + folder);
}

TEST(IssueFolder, EachPlaceTheIssueIsFoundInShowsTheSameTour) {
  struct Case {
    const char* name;
    bool inIssueCopy;     // run in a copy of the issue (all but the music), else in an empty folder
    std::string named;    // VLMA1_ISSUE; empty: unset
    std::string traced;   // the trace's line for where the issue was found
    bool privateFolder;   // the screen files go to a private folder
  };
  const std::string issue = BuildIssue().lexically_normal().string();
  const Case cases[] = {
      {"from the issue's folder, VLMA1_ISSUE not even looked at", true, "/no/such/folder", "issue from=current", false},
      {"from an empty folder with VLMA1_ISSUE", false, issue, "issue from=VLMA1_ISSUE folder=" + issue, true},
      {"from an empty folder, the issue beside the program", false, "", "issue from=program folder=" + issue, true},
  };
  std::optional<RunResult> reference;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder tmpdir;
    Environment environment = {{"TMPDIR", tmpdir.path.string()}};
    if (!c.named.empty()) environment.emplace_back("VLMA1_ISSUE", c.named);
    fs::path dir = MakeRunDir();
    if (!c.inIssueCopy) {
      for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    }
    const auto issueWritten = fs::last_write_time(BuildIssue());

    RunResult run = RunVlma1({}, TourKeys(1), dir, environment);
    ASSERT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(OnlyLine(run, "issue "), c.traced);
    ExpectPrivateFolder(run, tmpdir.path, c.privateFolder);
    EXPECT_EQ(run.TraceLines("create 2.tmp").size(), 5u);
    EXPECT_EQ(fs::last_write_time(BuildIssue()), issueWritten) << "the issue's folder was written";

    // The same screens as from the issue's folder, pictures and pieces too.
    if (!reference) {
      // A screen and a palette for every entry's snap, every closed menu's and the exit.
      std::size_t snaps = kSections.size() + 1;
      for (const Section& section : kSections) snaps += section.entries.size();
      ASSERT_EQ(SnapshotFiles(run.dir).size(), 2 * snaps);
      reference = run;
      continue;
    }
    ASSERT_EQ(SnapshotFiles(run.dir), SnapshotFiles(reference->dir));
    for (const std::string& name : SnapshotFiles(run.dir)) EXPECT_TRUE(run.File(name) == reference->File(name)) << name;
    EXPECT_EQ(run.out, reference->out);
  }
}

TEST(IssueFolder, TheMusicModuleIsReadFromTheIssueFolderAndTheWavFileWrittenHere) {
  TestFolder tmpdir;
  fs::path dir = MakeRunDir();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
  RunResult run = RunVlma1({}, "enter esc esc enter", dir,
                           {{"VLMA1_ISSUE", BuildIssue().string()}, {"VLMA1_AUDIO", "wav:music.wav"}, {"TMPDIR", tmpdir.path.string()}});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(OnlyLine(run, "music start ").find(" file=VLMA1MUS.DAT status=0 "), std::string::npos) << OnlyLine(run, "music start ");
  EXPECT_GT(run.File("music.wav").size(), 44u);
  ExpectPrivateFolder(run, tmpdir.path, true);
}

TEST(IssueFolder, AVlma1IssueFolderWithoutTheIssueEndsAtOnceNamingTheFolderAndWhatItLacks) {
  struct Case {
    const char* name;
    std::vector<std::string> without;  // nothing at all when it holds "*"
    std::vector<std::string> named;    // what the message names besides the folder
  };
  const Case cases[] = {
      {"one data file missing", {"VLMA1POE.DAT"}, {"VLMA1POE.DAT"}},
      {"the driver and the music missing", {"SVGA256.BGI", "VLMA1MUS.DAT"}, {"SVGA256.BGI", "VLMA1MUS.DAT"}},
      {"no such folder", {"*"}, {"is not a folder"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestFolder issue;
    const fs::path folder = issue.path / "issue";
    if (c.without != std::vector<std::string>{"*"}) CopyIssue(folder, c.without);
    fs::path dir = MakeRunDir();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());

    RunResult run = RunVlma1({}, "enter", dir, {{"VLMA1_ISSUE", folder.string()}});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("vlma1: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(folder.string()), std::string::npos) << run.err;
    for (const std::string& part : c.named) EXPECT_NE(run.err.find(part), std::string::npos) << run.err;
    // Nothing was started: no trace opened, no display, no exit snapshot.
    EXPECT_FALSE(run.Exists("trace.txt"));
    EXPECT_FALSE(run.Exists("exit.png"));
  }
}

TEST(IssueFolder, WithNoIssueAnywhereTheRunEndsWithTheOriginalsRunTimeError) {
  // A vlma1 with no issue beside it, started from an empty folder, against
  // the build's vlma1 started from an issue folder that lacks the first file
  // the magazine opens: the original in a wrong folder.
  TestFolder alone;
  fs::create_directory(alone.path / "bin");
  const fs::path program = alone.path / "bin" / "vlma1";
  fs::copy_file(VLMA1_BINARY, program);
  TestFolder tmpdir;
  const std::string keys = "up up enter enter";
  fs::path empty = MakeRunDir();
  for (const auto& entry : fs::directory_iterator(empty)) fs::remove(entry.path());
  RunResult nowhere = RunReader(program.string(), {}, keys, empty, {{"TMPDIR", tmpdir.path.string()}});

  fs::path lacking = MakeRunDir();
  fs::remove(lacking / "VLMA1ANS.DAT");
  RunResult wrongFolder = RunVlma1({}, keys, lacking);

  EXPECT_EQ(OnlyLine(nowhere, "issue "), "issue from=nowhere");
  EXPECT_EQ(nowhere.exitCode, 2);
  EXPECT_EQ(nowhere.out.rfind("Runtime error 2 at AnsiToScreen(\"VLMA1ANS.DAT\"", 0), 0u) << nowhere.out;
  EXPECT_EQ(nowhere.out, wrongFolder.out);
  EXPECT_EQ(nowhere.exitCode, wrongFolder.exitCode);
  EXPECT_EQ(nowhere.err, "");
  ExpectPrivateFolder(nowhere, tmpdir.path, false);
}

TEST(IssueFolder, ARunTimeErrorFromAnotherFolderStillRemovesThePrivateFolder) {
  // The poems' file cut short: the first poem's record cannot be read.
  TestFolder issue;
  CopyIssue(issue.path, {});
  fs::resize_file(issue.path / "VLMA1POE.DAT", 100);
  TestFolder tmpdir;
  fs::path dir = MakeRunDir();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());

  RunResult run = RunVlma1({}, "up up enter enter enter right right enter enter", dir,
                           {{"VLMA1_ISSUE", issue.path.string()}, {"TMPDIR", tmpdir.path.string()}});
  EXPECT_EQ(run.exitCode, 100) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("Runtime error 100 at ", 0), 0u) << run.out;
  EXPECT_EQ(OnlyLine(run, "runerror ").rfind("runerror 100 ", 0), 0u);
  ExpectPrivateFolder(run, tmpdir.path, true);
}

}  // namespace
}  // namespace vlma1::testing
