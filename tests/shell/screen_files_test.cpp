// The temporary screen files: exact round trips, no file left behind, and
// every failure ending the program with the screen untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/shell.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

class ScreenFilesTest : public testing::PlatformTest {
 protected:
  // The byte i * 7 + seed wraps at 256, so screens from different seeds differ and a copy shifted
  // by one byte would not match; seed 3 gives 3, 10, 17 and so on.
  static void FillScreen(std::uint8_t seed) {
    for (std::size_t i = 0; i < Video.text.size(); ++i) Video.text[i] = static_cast<std::uint8_t>(i * 7 + seed);
  }
  // Any existing file is truncated first; a size of 0 leaves an empty file.
  static void WriteFile(const std::string& name, std::size_t size, std::uint8_t value) {
    std::ofstream out(name, std::ios::binary);
    out << std::string(size, static_cast<char>(value));
  }
  // Runs `operation`, which must end the program with a run-time error.
  template <class F>
  static ProgramEnd ExpectRunError(F operation) {
    // Only a ProgramEnd is caught, and it is returned so the caller can check its code and place.
    // If nothing is thrown, a failure is recorded and a default ProgramEnd comes back.
    try {
      operation();
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.kind, EndKind::RunTimeError);
      return end;
    }
    ADD_FAILURE() << "no run-time error";
    return {};
  }
};

TEST_F(ScreenFilesTest, SaveThenLoadGivesTheScreenBackAndLeavesNoFile) {
  FillScreen(3);
  TextScreen saved = Video.text;
  // The file holds the 4000 cell bytes and no header.
  SaveScreenFile("1.tmp");
  EXPECT_EQ(std::filesystem::file_size("1.tmp"), 4000u);
  EXPECT_EQ(Video.text, saved);  // saving does not change the screen

  FillScreen(99);
  LoadScreenFile("1.tmp");
  EXPECT_EQ(Video.text, saved);
  EXPECT_FALSE(std::filesystem::exists("1.tmp"));
  // Loading gives back all the heap that was taken.
  EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity);
}

TEST_F(ScreenFilesTest, SecondSaveReplacesTheFile) {
  // Saving over this 9000-byte file must leave exactly 4000 bytes.
  WriteFile("2.tmp", 9000, 'z');
  FillScreen(1);
  SaveScreenFile("2.tmp");
  FillScreen(2);
  TextScreen second = Video.text;
  SaveScreenFile("2.tmp");
  EXPECT_EQ(std::filesystem::file_size("2.tmp"), 4000u);
  FillScreen(0);
  LoadScreenFile("2.tmp");
  EXPECT_EQ(Video.text, second);
}

// The 100 bytes beyond the screen are ignored.
TEST_F(ScreenFilesTest, OnlyTheFirst4000BytesOfALongerFileAreShown) {
  WriteFile("1.tmp", 4100, 0x41);
  LoadScreenFile("1.tmp");
  EXPECT_EQ(Video.text, [] { TextScreen s; s.fill(0x41); return s; }());
}

TEST_F(ScreenFilesTest, FailuresEndTheProgramWithTheScreenUnchanged) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::function<void()> operation;
    int code;
    std::string place;
  };
  // Each case expects its own code; the heap case leaves only 3992 bytes free, too few for the
  // save to go through.
  const Case cases[] = {
      {"missing file", [] {}, [] { LoadScreenFile("1.tmp"); }, 2, "LoadScreenFile(\"1.tmp\")"},
      {"short file", [] { WriteFile("2.tmp", 3999, 'x'); }, [] { LoadScreenFile("2.tmp"); }, 100, "LoadScreenFile(\"2.tmp\")"},
      {"empty file", [] { WriteFile("2.tmp", 0, 'x'); }, [] { LoadScreenFile("2.tmp"); }, 100, "LoadScreenFile(\"2.tmp\")"},
      {"a folder in the way", [] { std::filesystem::create_directory("1.tmp"); }, [] { SaveScreenFile("1.tmp"); }, 5,
       "SaveScreenFile(\"1.tmp\")"},
      {"no such folder", [] {}, [] { SaveScreenFile("nowhere/1.tmp"); }, 3, "SaveScreenFile(\"nowhere/1.tmp\")"},
      {"heap exhausted", [] { Heap.Take(AccountedHeap::kCapacity - 3992, "test"); }, [] { SaveScreenFile("1.tmp"); }, 203,
       "SaveScreenFile(\"1.tmp\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from an empty heap and with neither file nor folder present; remove_all
    // also clears the folder made by the earlier case.
    Heap.Reset();
    std::filesystem::remove_all("1.tmp");
    std::filesystem::remove_all("2.tmp");
    c.setup();
    FillScreen(5);
    TextScreen before = Video.text;
    // The place reported is the call written out with its argument.
    ProgramEnd end = ExpectRunError(c.operation);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.place, c.place);
    EXPECT_EQ(Video.text, before);
  }
}

// A failed load must leave the too-short file where it is.
TEST_F(ScreenFilesTest, AShortFileIsNotDeleted) {
  WriteFile("2.tmp", 10, 'x');
  ExpectRunError([] { LoadScreenFile("2.tmp"); });
  EXPECT_TRUE(std::filesystem::exists("2.tmp"));
  EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity);  // the work buffer was given back on the way out
}

}  // namespace
}  // namespace vlma1
