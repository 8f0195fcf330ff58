// The drive: where the issue is found before the program runs, and where the
// program's names are read and created once it is mounted.
//
// LocateIssue takes the current folder when any of the issue's files is in
// it, else VLMA1_ISSUE's folder (refused, naming the folder and what it
// lacks, when it is not complete), else issue/ or ../share/vlma1/issue beside
// the program when complete, else nowhere. Each case builds its folders under
// the test's own current folder.
//
// Mounted elsewhere, the files the program creates go to a private folder
// under TMPDIR, where they are read back and deleted; the issue's files, the
// graphics driver too, are read from the issue's folder, which is never
// written; and the private folder goes on every way out of the program.
// Mounted on the current folder, every name is the current folder's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform_fixture.h"

namespace vlma1 {
namespace {

using testing::EndOf;

namespace fs = std::filesystem;

// A folder holding every file of the issue but those in `without`, each file
// holding its own name.
void MakeIssue(const fs::path& folder, const std::vector<std::string>& without = {}) {
  fs::create_directories(folder);
  for (const char* name : kIssueFiles) {
    if (std::find(without.begin(), without.end(), name) == without.end()) std::ofstream(folder / name) << name;
  }
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What the program reads under `name`, through the files it opens.
std::string ReadThroughDrive(const std::string& name) {
  DosFile file = DosFile::Open(name, "test");
  std::string bytes(static_cast<std::size_t>(file.Size()), '\0');
  file.Read(bytes.data(), bytes.size());
  return bytes;
}

void CreateThroughDrive(const std::string& name, const std::string& bytes) {
  DosFile file = DosFile::Create(name, "test");
  file.Write(bytes.data(), bytes.size());
  file.Close();
}


// ---------------------------------------------------------------------------
// Looking for the issue

struct IssueFolder {
  std::string path;                  // under the current folder
  std::vector<std::string> without;  // the issue's files it lacks
};

struct LookupCase {
  const char* name;
  std::vector<std::string> inCurrent;  // issue files put in the current folder
  std::vector<IssueFolder> folders;
  const char* named;    // VLMA1_ISSUE; "" when unset
  const char* program;  // the executable, under the current folder
  std::optional<IssueSource> source;  // nothing: refused
  const char* folder;                 // where it is found, under the current folder; "" for none
  std::vector<std::string> problemNames;  // what a refusal names
};

const LookupCase kLookupCases[] = {
    {"one file of the issue here makes the current folder the issue's, even with others elsewhere",
     {"VLMA1POE.DAT"}, {{"named", {}}, {"build/issue", {}}}, "named", "build/vlma1", IssueSource::CurrentFolder, "", {}},
    {"VLMA1_ISSUE's folder, complete, comes before the one beside the program",
     {}, {{"named", {}}, {"build/issue", {}}}, "named", "build/vlma1", IssueSource::Named, "named", {}},
    {"VLMA1_ISSUE's folder lacking the driver is refused, though the program has an issue beside it",
     {}, {{"named", {"SVGA256.BGI"}}, {"build/issue", {}}}, "named", "build/vlma1", std::nullopt, "", {"named", "SVGA256.BGI"}},
    {"a refusal names every file the folder lacks",
     {}, {{"named", {"VLMA1MUS.DAT", "VLMA1VGA.DAT"}}}, "named", "", std::nullopt, "", {"named", "VLMA1MUS.DAT", "VLMA1VGA.DAT"}},
    {"VLMA1_ISSUE naming no folder is refused",
     {}, {{"build/issue", {}}}, "no-such-folder", "build/vlma1", std::nullopt, "", {"no-such-folder"}},
    {"issue/ beside a build's program",
     {}, {{"build/issue", {}}}, "", "build/vlma1", IssueSource::BesideProgram, "build/issue", {}},
    {"share/vlma1/issue beside an installed program's bin/",
     {}, {{"prefix/share/vlma1/issue", {}}}, "", "prefix/bin/vlma1", IssueSource::BesideProgram, "prefix/share/vlma1/issue", {}},
    {"a folder beside the program that lacks a file is not taken",
     {}, {{"build/issue", {"VLMA1ANS.DAT"}}}, "", "build/vlma1", IssueSource::Nowhere, "", {}},
    {"no issue anywhere, and no program path",
     {}, {}, "", "", IssueSource::Nowhere, "", {}},
};

class LocateIssueTest : public testing::PlatformTest {};

TEST_F(LocateIssueTest, EachPlaceIsTakenInItsOrderAndAnIncompleteVlma1IssueIsRefused) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.name);
    const fs::path here = fs::current_path();
    for (const auto& entry : fs::directory_iterator(here)) fs::remove_all(entry.path());
    for (const std::string& name : c.inCurrent) std::ofstream(here / name) << name;
    for (const IssueFolder& folder : c.folders) MakeIssue(here / folder.path, folder.without);

    std::string problem;
    const std::string program = *c.program == '\0' ? std::string() : (here / c.program).string();
    const std::optional<IssueLocation> found = LocateIssue(c.named, program, problem);

    if (!c.source) {
      EXPECT_FALSE(found.has_value());
      for (const std::string& name : c.problemNames) EXPECT_NE(problem.find(name), std::string::npos) << problem;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << problem;
    EXPECT_EQ(found->source, *c.source);
    EXPECT_EQ(found->folder, *c.folder == '\0' ? std::string() : (here / c.folder).lexically_normal().string());
  }
}

// ---------------------------------------------------------------------------
// Mounted

// The test's own TMPDIR (`tmp` in its current folder), where a private
// folder is made; the process's TMPDIR comes back afterwards.
class DriveTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    if (const char* previous = std::getenv("TMPDIR")) previousTmpdir_ = previous;
    tmpdir_ = workDir_ / "tmp";
    fs::create_directory(tmpdir_);
    setenv("TMPDIR", tmpdir_.c_str(), 1);
  }
  void TearDown() override {
    if (previousTmpdir_) {
      setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    } else {
      unsetenv("TMPDIR");
    }
    PlatformTest::TearDown();
  }

  // Mounts `folder`, found through VLMA1_ISSUE, or the current folder when
  // the issue is there.
  static void Mount(const std::string& named) {
    std::string problem;
    const std::optional<IssueLocation> issue = LocateIssue(named, "", problem);
    ASSERT_TRUE(issue.has_value()) << problem;
    MountIssue(*issue);
  }

  bool TmpdirEmpty() const { return fs::is_empty(tmpdir_); }

  fs::path tmpdir_;
  std::optional<std::string> previousTmpdir_;
};

TEST_F(DriveTest, MountedElsewhereCreatedFilesLiveInAPrivateFolderAndTheIssueFolderIsNeverWritten) {
  MakeIssue("issue");
  std::ofstream("issue/1.tmp") << "left there by someone";
  Mount("issue");
  EXPECT_EQ(Drive.issueFolder, (workDir_ / "issue").string());
  EXPECT_EQ(ReadThroughDrive("1.tmp"), "left there by someone");  // nothing of the run's own yet

  CreateThroughDrive("1.tmp", "the DOS screen");
  ASSERT_FALSE(Drive.privateFolder.empty());
  EXPECT_EQ(fs::path(Drive.privateFolder).parent_path(), tmpdir_);
  EXPECT_EQ(ReadWhole(fs::path(Drive.privateFolder) / "1.tmp"), "the DOS screen");
  EXPECT_FALSE(fs::exists("1.tmp"));
  EXPECT_EQ(ReadWhole("issue/1.tmp"), "left there by someone");

  // The run's own file is read back; the issue's files are read from its folder.
  EXPECT_EQ(ReadThroughDrive("1.tmp"), "the DOS screen");
  EXPECT_EQ(ReadThroughDrive("VLMA1POE.DAT"), "VLMA1POE.DAT");

  DeleteDosFile("1.tmp", "test");
  EXPECT_FALSE(fs::exists(fs::path(Drive.privateFolder) / "1.tmp"));
  EXPECT_EQ(ReadWhole("issue/1.tmp"), "left there by someone");
  EXPECT_EQ(EndOf([] { DeleteDosFile("2.tmp", "LoadScreenFile(\"2.tmp\")"); }).code, 2);
}

TEST_F(DriveTest, MountedElsewhereTheGraphicsDriverIsLoadedFromTheIssueFolder) {
  MakeIssue("issue", {"SVGA256.BGI"});
  std::ofstream("issue/SVGA256.BGI", std::ios::binary) << DriverFileBytes("svga256");
  Mount("issue");
  InitGraph(RegisterDriver("svga256"), 0, "");
  EXPECT_EQ(GraphResult(), kGrOk);
  CloseGraph();
}

enum class Ending { Normal, RunTimeError, Signal };

TEST_F(DriveTest, MountedElsewhereThePrivateFolderGoesOnEveryWayOut) {
  MakeIssue("issue");
  const struct {
    Ending ending;
    int code;
  } cases[] = {{Ending::Normal, 0}, {Ending::RunTimeError, 100}, {Ending::Signal, 128 + 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    ResetPlatform();
    UseScript("");
    Mount("issue");
    std::string made;
    const int code = RunProgram([&] {
      CreateThroughDrive("1.tmp", "the DOS screen");
      CreateThroughDrive("2.tmp", "the main menu");
      made = Drive.privateFolder;
      ASSERT_TRUE(fs::exists(fs::path(made) / "2.tmp"));
      if (c.ending == Ending::RunTimeError) RunError(100, "LoadScreenFile(\"2.tmp\")");
      if (c.ending == Ending::Signal) EndProgram(EndKind::Interrupted, 128 + 15);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_FALSE(made.empty());
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(TmpdirEmpty());
    EXPECT_TRUE(Drive.privateFolder.empty());
  }
}

TEST_F(DriveTest, MountedElsewhereAPrivateFolderThatCannotBeMadeEndsTheCreateWithPathNotFound) {
  MakeIssue("issue");
  Mount("issue");
  setenv("TMPDIR", (workDir_ / "no-such-folder").c_str(), 1);
  const ProgramEnd end = EndOf([] { DosFile::Create("1.tmp", "SaveScreenFile(\"1.tmp\")"); });
  EXPECT_EQ(end.kind, EndKind::RunTimeError);
  EXPECT_EQ(end.code, 3);
  EXPECT_EQ(end.place, "SaveScreenFile(\"1.tmp\")");
  EXPECT_FALSE(fs::exists("1.tmp"));
}

TEST_F(DriveTest, MountedOnTheCurrentFolderEveryNameIsTheCurrentFolders) {
  MakeIssue(".");
  Mount("issue-elsewhere-is-not-looked-at");
  EXPECT_TRUE(Drive.issueFolder.empty());
  CreateThroughDrive("1.tmp", "the DOS screen");
  EXPECT_EQ(ReadWhole("1.tmp"), "the DOS screen");
  EXPECT_TRUE(Drive.privateFolder.empty());
  EXPECT_TRUE(TmpdirEmpty());
  EXPECT_EQ(ReadThroughDrive("VLMA1ART.DAT"), "VLMA1ART.DAT");
}

}  // namespace
}  // namespace vlma1
