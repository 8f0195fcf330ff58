// The Debian package, made from this build tree by cpack as make deb makes
// it, unpacked into a staging root with dpkg -x: its control file depends on
// the packages of the libraries the programs link against (as dpkg-shlibdeps
// found them); it installs the programs, the issue, a manual page for each
// program that renders without a warning, and a menu entry whose program
// and icon it installs too; and its reader, started from another folder,
// reads the issue installed beside it through a whole tour that shows what
// the build's reader shows.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/run_vlma1.h"
#include "e2e/tour.h"
#include "require_all.h"

namespace vlma1::testing {
namespace {

namespace fs = std::filesystem;

struct Command {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs `argv` (found on PATH) and gathers what it writes.
Command RunCommand(const std::vector<std::string>& argv) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeFds[1], 1);
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<std::string> copies = argv;
    std::vector<char*> args;
    for (std::string& arg : copies) args.push_back(arg.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipeFds[1]);
  Command command;
  char buffer[4096];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) command.output.append(buffer, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int raw = 0;
  waitpid(child, &raw, 0);
  command.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return command;
}

std::string ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The value of `field` in a "Field: value" or "Key=value" listing.
std::string FieldOf(const std::string& listing, const std::string& field) {
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start != std::string::npos && line.compare(start, field.size(), field) == 0) return line.substr(start + field.size());
  }
  return {};
}

// The package names of a Depends field, without their versions.
std::set<std::string> PackageNames(const std::string& depends) {
  std::set<std::string> names;
  std::istringstream items(depends);
  for (std::string item; std::getline(items, item, ',');) {
    const std::size_t start = item.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    names.insert(item.substr(start, item.find_first_of(" (", start) - start));
  }
  return names;
}

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vlma1-package-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  fs::path work_;
};

TEST_F(PackageTest, TheDebianPackageInstallsAReaderThatReadsItsIssueFromAnotherFolder) {
  // Made as make deb makes it, then unpacked.
  const Command cpack = RunCommand({VLMA1_CPACK, "-G", "DEB", "--config", VLMA1_CPACK_CONFIG, "-B", (work_ / "cpack").string()});
  ASSERT_EQ(cpack.status, 0) << cpack.output;
  fs::path package;
  for (const auto& entry : fs::directory_iterator(work_ / "cpack")) {
    if (entry.path().extension() == ".deb") package = entry.path();
  }
  ASSERT_FALSE(package.empty()) << cpack.output;
  const fs::path root = work_ / "root";
  const Command unpacked = RunCommand({"dpkg", "-x", package.string(), root.string()});
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;

  // The control file: the packages of the libraries the reader links against.
  const Command info = RunCommand({"dpkg-deb", "-I", package.string()});
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_EQ(FieldOf(info.output, "Package: "), "vlma1");
  const std::string architecture = RunCommand({"dpkg", "--print-architecture"}).output;
  EXPECT_EQ(FieldOf(info.output, "Architecture: ") + "\n", architecture);
  EXPECT_EQ(package.filename().string(), "vlma1_" + FieldOf(info.output, "Version: ") + "_" + FieldOf(info.output, "Architecture: ") + ".deb");
  const std::set<std::string> depends = PackageNames(FieldOf(info.output, "Depends: "));
  for (const char* library : {"libsdl2-2.0-0", "libxmp4", "libchafa0", "libpng16-16", "libx11-6", "libstdc++6", "libc6"}) {
    EXPECT_TRUE(depends.count(library) == 1) << library << " is not in Depends: " << FieldOf(info.output, "Depends: ");
  }

  // What it installs, under /usr.
  const fs::path usr = root / "usr";
  for (const char* program : {"vlma1", "vlma1-build", "vlma1-inspect"}) {
    const fs::path path = usr / "bin" / program;
    EXPECT_EQ(access(path.c_str(), X_OK), 0) << path;
  }
  const fs::path buildIssue = fs::path(VLMA1_BINARY).parent_path() / "issue";
  for (const char* name : {"VLMA1ANS.DAT", "VLMA1ART.DAT", "VLMA1FIC.DAT", "VLMA1MUS.DAT", "VLMA1POE.DAT", "VLMA1VGA.DAT", "SVGA256.BGI"}) {
    const fs::path installed = usr / "share/vlma1/issue" / name;
    ASSERT_TRUE(fs::is_regular_file(installed)) << installed;
    EXPECT_TRUE(ReadWhole(installed) == ReadWhole(buildIssue / name)) << name;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(usr / "share/vlma1/issue"), fs::directory_iterator()), 7);
  for (const char* page : {"man6/vlma1.6.gz", "man1/vlma1-build.1.gz", "man1/vlma1-inspect.1.gz"}) {
    SCOPED_TRACE(page);
    const fs::path path = usr / "share/man" / page;
    ASSERT_TRUE(fs::is_regular_file(path));
    const Command rendered = RunCommand({"sh", "-c", "gzip -dc \"$0\" | groff -man -ww -z -Tutf8", path.string()});
    EXPECT_EQ(rendered.status, 0);
    EXPECT_EQ(rendered.output, "") << "groff's warnings";
  }

  // The menu entry starts an installed program and shows an installed icon.
  const std::string entry = ReadWhole(usr / "share/applications/vlma1.desktop");
  ASSERT_FALSE(entry.empty());
  EXPECT_TRUE(fs::exists(usr / "bin" / FieldOf(entry, "Exec="))) << FieldOf(entry, "Exec=");
  EXPECT_EQ(FieldOf(entry, "Terminal="), "false");
  EXPECT_EQ(FieldOf(entry, "Categories=").rfind("Game;", 0), 0u);
  const std::string icon = ReadWhole(usr / "share/icons/hicolor/64x64/apps" / (FieldOf(entry, "Icon=") + ".png"));
  ASSERT_GE(icon.size(), 24u) << "no icon named by Icon=";
  EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(icon.substr(12, 12), std::string("IHDR\0\0\0\x40\0\0\0\x40", 12)) << "not 64x64";
  if (FindProgram("desktop-file-validate")) {
    const Command valid = RunCommand({"desktop-file-validate", (usr / "share/applications/vlma1.desktop").string()});
    EXPECT_EQ(valid.status, 0) << valid.output;
  } else if (RequireAll()) {
    ADD_FAILURE() << RequiredNote("desktop-file-validate is not installed");
  }

  // The installed reader, from an empty folder, through the whole tour.
  const fs::path tmpdir = work_ / "tmp";
  fs::create_directory(tmpdir);
  fs::path elsewhere = MakeRunDir();
  for (const auto& file : fs::directory_iterator(elsewhere)) fs::remove(file.path());
  RunResult installed = RunReader((usr / "bin/vlma1").string(), {}, TourKeys(1), elsewhere, {{"TMPDIR", tmpdir.string()}});
  ASSERT_EQ(installed.exitCode, 1) << installed.out << installed.err;
  EXPECT_EQ(installed.TraceLines("issue from=").at(0), "issue from=program folder=" + (fs::canonical(root) / "usr/share/vlma1/issue").string());
  EXPECT_TRUE(fs::is_empty(tmpdir));

  RunResult build = RunVlma1({}, TourKeys(1));
  ASSERT_EQ(build.exitCode, 1);
  ASSERT_FALSE(SnapshotFiles(build.dir).empty());
  ASSERT_EQ(SnapshotFiles(installed.dir), SnapshotFiles(build.dir));
  for (const std::string& name : SnapshotFiles(build.dir)) EXPECT_TRUE(installed.File(name) == build.File(name)) << name;

  // Its tools read the installed issue as the build's read the build's.
  const Command listed = RunCommand({(usr / "bin/vlma1-inspect").string(), (usr / "share/vlma1/issue").string()});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, RunCommand({VLMA1_INSPECT_TOOL, buildIssue.string()}).output);
}

}  // namespace
}  // namespace vlma1::testing
