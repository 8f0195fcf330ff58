// The command line every tool shares: --help prints its usage on standard
// output and succeeds, and an option it does not know (or a known one that
// lacks its value) is refused with the usage on standard error and status 2.
// Either way the tool writes nothing: each runs in an empty folder, where a
// mistaken option taken as a file name would show up.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

struct ToolCase {
  const char* name;
  const char* path;
  // Argument lists the tool must refuse, each with an unknown option where
  // the tool would otherwise take a file or folder name, or an option
  // without its value.
  std::vector<std::vector<std::string>> refused;
};

const ToolCase kTools[] = {
    {"vlma1-build", VLMA1_BUILD_TOOL, {{"--verbose", "issue"}, {"content", "issue", "--music"}}},
    {"vlma1-inspect", VLMA1_INSPECT_TOOL, {{"-v"}, {"text", "poems", "1", "--ice"}, {"picture", "1", "--png"}}},
    {"vlma1-compose", VLMA1_COMPOSE, {{"-o"}}},
    {"vlma1-screens", VLMA1_SCREENS_TOOL, {{"out.cpp", "--strict"}}},
    {"vlma1-labels", VLMA1_LABELS_TOOL, {{"--strict", "out.cpp"}}},
    {"vlma1-glyphs", VLMA1_GLYPHS_TOOL, {{"--strict", "out.cpp"}}},
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<std::string> written;  // what appeared in the folder it ran in
};

class ToolCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vlma1-options-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the tool in a fresh empty folder, its two streams kept apart.
  Outcome Run(const std::string& tool, const std::vector<std::string>& args) {
    const fs::path folder = root_ / ("run-" + std::to_string(++runs_));
    fs::create_directory(folder);
    std::string command = "cd " + Quoted(folder.string()) + " && " + Quoted(tool);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >" + Quoted((root_ / "out").string()) + " 2>" + Quoted((root_ / "err").string()) + " </dev/null";
    const int status = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadText(root_ / "out");
    outcome.err = ReadText(root_ / "err");
    for (const auto& entry : fs::directory_iterator(folder)) outcome.written.push_back(entry.path().filename().string());
    return outcome;
  }

  fs::path root_;
  int runs_ = 0;
};

TEST_F(ToolCommandLine, HelpPrintsTheUsageOnStandardOutputAndWritesNothing) {
  for (const ToolCase& tool : kTools) {
    SCOPED_TRACE(tool.name);
    const Outcome run = Run(tool.path, {"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(std::string(tool.name) + " "), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.written, std::vector<std::string>{});
  }
}

TEST_F(ToolCommandLine, AnUnknownOptionOrAMissingValueIsRefusedWithTheUsageAndStatus2) {
  for (const ToolCase& tool : kTools) {
    std::vector<std::vector<std::string>> refused = tool.refused;
    refused.push_back({"--no-such-option"});
    for (const std::vector<std::string>& args : refused) {
      std::string shown = tool.name;
      for (const std::string& arg : args) shown += " " + arg;
      SCOPED_TRACE(shown);
      const Outcome run = Run(tool.path, args);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find("usage: " + std::string(tool.name) + " "), std::string::npos) << run.err;
      for (const std::string& arg : args) {
        if (arg.starts_with('-')) {
          EXPECT_NE(run.err.find(arg), std::string::npos) << "the option is named: " << run.err;
        }
      }
      EXPECT_EQ(run.written, std::vector<std::string>{});
    }
  }
}

// A form given too few or too many operands (or a required output left out)
// is refused with status 1 and the usage of that form alone; a line that
// names no form gets every form's usage.
TEST_F(ToolCommandLine, InspectRefusesAFormWithTheWrongOperandsShowingThatFormsUsage) {
  const struct {
    std::vector<std::string> args;
    std::string usage;
  } cases[] = {
      {{"text", "poems"}, "usage: vlma1-inspect text KIND RECORD [DIR]\n"},
      {{"text", "poems", "1", "issue", "more"}, "usage: vlma1-inspect text KIND RECORD [DIR]\n"},
      {{"export-html"}, "usage: vlma1-inspect export-html OUT.html [DIR]\n"},
      {{"ansi"}, "usage: vlma1-inspect ansi ITEM|FILE.ans [DIR] [--txt OUT] [--png OUT] [--ice]\n"},
      {{"picture", "1", "issue"}, "usage: vlma1-inspect picture ITEM [DIR]|FILE.gif --png OUT [--raw OUT] [--mode M]\n"},
      {{"miniature", "2", "issue", "extra", "--png", "m.png"}, "usage: vlma1-inspect miniature ITEM [DIR] --png OUT [--raw OUT]\n"},
      {{"pictures", "a", "b"}, "usage: vlma1-inspect pictures [DIR]\n"},
      {{"extract"}, "usage: vlma1-inspect extract OUT_DIR [DIR]\n"},
      {{"issue", "more"}, "usage: vlma1-inspect [DIR] | text KIND RECORD [DIR] | "},
      {{"export-txt"}, "usage: vlma1-inspect [DIR] | text KIND RECORD [DIR] | "},
  };
  for (const auto& c : cases) {
    std::string shown = "vlma1-inspect";
    for (const std::string& arg : c.args) shown += " " + arg;
    SCOPED_TRACE(shown);
    const Outcome run = Run(VLMA1_INSPECT_TOOL, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find("vlma1-inspect: " + c.usage), 0u) << run.err;
    EXPECT_EQ(run.written, std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace vlma1
