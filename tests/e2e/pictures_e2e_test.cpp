// The issue's three pictures through the real viewer, headless, in every
// graphics mode: the screen each mode shows is what the decoder draws, the
// picture's own top-left part at the mode's size, and Enter ends it.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/run_vlma1.h"
#include "snapshot_json.h"

namespace vlma1::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Pictures, EachPictureShowsInEveryModeAsTheDecoderDrawsIt) {
  const std::filesystem::path issue = std::filesystem::path(VLMA1_BINARY).parent_path() / "issue";
  const std::filesystem::path dir = MakeRunDir();
  constexpr int kSizes[5][2] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
  for (int item = 1; item <= 3; ++item) {
    for (int mode = 0; mode <= 4; ++mode) {
      SCOPED_TRACE("picture " + std::to_string(item) + " in mode " + std::to_string(mode));
      const std::string tag = std::to_string(item) + "-" + std::to_string(mode);
      const std::string where = " " + std::to_string(item) + " " + issue.string() + " --mode " + std::to_string(mode);
      // The viewer on a headless display: a snapshot, then Enter.
      ASSERT_EQ(Shell("cd " + dir.string() + " && VLMA1_VIDEO=headless VLMA1_KEYS='snap:shown-" + tag + " enter' VLMA1_SNAP_DIR=" +
                      dir.string() + " " + VLMA1_INSPECT_TOOL + " view" + where + " > /dev/null 2>&1"),
                0);
      // The decoder alone, drawing the same picture in the same mode.
      ASSERT_EQ(Shell(std::string(VLMA1_INSPECT_TOOL) + " picture" + where + " --raw " + (dir / ("drawn-" + tag + ".raw")).string() +
                      " > /dev/null"),
                0);
      const std::string shown = ReadAll(dir / ("shown-" + tag + ".raw"));
      EXPECT_EQ(shown.size(), static_cast<std::size_t>(kSizes[mode][0] * kSizes[mode][1]));
      EXPECT_TRUE(shown == ReadAll(dir / ("drawn-" + tag + ".raw")));
      EXPECT_EQ(ReadSnapshotJson(dir / ("shown-" + tag + ".json")).at("mode"), mode);
      EXPECT_NE(shown.find_first_not_of(shown[0]), std::string::npos) << "a blank screen";
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vlma1::testing
