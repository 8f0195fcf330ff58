// Every fuzz target's entry, built here without libFuzzer (each fuzz source
// compiled as it is, its entry renamed: CMakeLists.txt), fed once with every
// input that fuzz/regressions/<target>/ keeps and with the small seed folders
// fuzz/run starts it from: the vendored outside files of tests/data and the
// sample issue's own pieces and pictures. An input passes when the entry
// returns: a target that finds a broken rule aborts, and the sanitizer build
// (make test-sanitize) stops at a bad access, so that a find once fixed can
// never come back unseen, at the cost of a test run instead of a fuzz run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform_fixture.h"

// The entries as CMakeLists.txt renames them: LLVMFuzzerTestOneInput of
// fuzz/<source>_fuzz.cpp is FuzzEntry_<target>, and its LLVMFuzzerInitialize
// (where it has one) FuzzInitialize_<target>.
extern "C" {
int FuzzEntry_ansi(const std::uint8_t* data, std::size_t size);
int FuzzEntry_ansi_graphics(const std::uint8_t* data, std::size_t size);
int FuzzEntry_records(const std::uint8_t* data, std::size_t size);
int FuzzEntry_keys(const std::uint8_t* data, std::size_t size);
int FuzzEntry_screen_files(const std::uint8_t* data, std::size_t size);
int FuzzEntry_terminal_keys(const std::uint8_t* data, std::size_t size);
int FuzzEntry_gif(const std::uint8_t* data, std::size_t size);
int FuzzInitialize_ansi_graphics(int* argc, char*** argv);
int FuzzInitialize_gif(int* argc, char*** argv);
}

namespace vlma1::testing {
namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  const char* name;  // as in fuzz/run and fuzz/regressions/
  int (*entry)(const std::uint8_t*, std::size_t);
  int (*initialize)(int*, char***);
  std::vector<const char*> seeds;  // folders of the source tree
};

const FuzzTarget kTargets[] = {
    {"ansi", FuzzEntry_ansi, nullptr, {"tests/data/ansi", "content/ansi"}},
    {"ansi-graphics", FuzzEntry_ansi_graphics, FuzzInitialize_ansi_graphics, {"tests/data/ansi", "content/ansi"}},
    {"records", FuzzEntry_records, nullptr, {}},
    {"keys", FuzzEntry_keys, nullptr, {}},
    {"screen-files", FuzzEntry_screen_files, nullptr, {"content/ansi"}},
    {"terminal-keys", FuzzEntry_terminal_keys, nullptr, {}},
    {"gif", FuzzEntry_gif, FuzzInitialize_gif, {"tests/data/gif", "content/pictures"}},
};

// gtest names a failing target by this.
void PrintTo(const FuzzTarget& target, std::ostream* out) { *out << target.name; }

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FuzzReplay : public PlatformTest, public ::testing::WithParamInterface<FuzzTarget> {};

TEST_P(FuzzReplay, EveryRegressionInputAndSeedRunsClean) {
  const FuzzTarget& target = GetParam();
  const fs::path source(VLMA1_SOURCE_DIR);
  std::vector<fs::path> inputs = FilesIn(source / "fuzz" / "regressions" / target.name);
  for (const char* folder : target.seeds) {
    const std::vector<fs::path> seeds = FilesIn(source / folder);
    EXPECT_FALSE(seeds.empty()) << "no seeds in " << source / folder;
    inputs.insert(inputs.end(), seeds.begin(), seeds.end());
  }

  int argc = 1;
  char name[] = "vlma1-fuzz-replay";
  char* args[] = {name, nullptr};
  char** argv = args;
  if (target.initialize != nullptr) target.initialize(&argc, &argv);
  for (const fs::path& input : inputs) {
    SCOPED_TRACE(input.string());
    const std::vector<std::uint8_t> bytes = ReadBytes(input);
    EXPECT_EQ(target.entry(bytes.data(), bytes.size()), 0);
  }
  // The empty input, which every target must take too.
  const std::uint8_t none[1] = {};
  EXPECT_EQ(target.entry(none, 0), 0);
}

// Each kept find sits in the folder of a target that exists.
TEST(FuzzRegressions, EveryFolderNamesATarget) {
  for (const fs::path& folder : [] {
         std::vector<fs::path> folders;
         for (const auto& entry : fs::directory_iterator(fs::path(VLMA1_SOURCE_DIR) / "fuzz" / "regressions")) {
           if (entry.is_directory()) folders.push_back(entry.path());
         }
         return folders;
       }()) {
    const std::string name = folder.filename().string();
    EXPECT_TRUE(std::any_of(std::begin(kTargets), std::end(kTargets), [&](const FuzzTarget& target) { return name == target.name; }))
        << folder << " names no fuzz target";
  }
}

std::string TargetName(const ::testing::TestParamInfo<FuzzTarget>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets), TargetName);

}  // namespace
}  // namespace vlma1::testing
