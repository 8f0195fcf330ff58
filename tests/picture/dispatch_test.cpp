// The picture dispatch: the mode each picture is shown in for every form of
// the command line, and what LastKey holds afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "ansi/ansi.h"
#include "picture/picture.h"
#include "platform_fixture.h"
#include "snapshot_json.h"
#include "test_gif.h"

namespace vlma1 {
namespace {

class DispatchTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
    // The three pictures at their offsets: a 2x2 picture each.
    testing::Bytes archive;
    for (const PictureItem& picture : kPictureItems) {
      testing::GifRecipe recipe;
      recipe.width = recipe.height = 2;
      recipe.data = testing::PackCodes(2, testing::EncodeLzw({1, 2, 3, 1}, 2));
      archive.resize(static_cast<std::size_t>(picture.offset), 0);
      const testing::Bytes gif = testing::MakeGif(recipe);
      archive.insert(archive.end(), gif.begin(), gif.end());
    }
    std::ofstream(workDir_ / kPictureArchive, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                                     static_cast<std::streamsize>(archive.size()));
  }

  // The graphics mode item `item` is shown in.
  int ModeShown(int item) {
    UseScript("snap:shown enter");
    ShowVgaItem(static_cast<std::uint8_t>(item));
    const testing::Json json = testing::ReadSnapshotJson(workDir_ / "shown.json");
    return json.contains("mode") && json.at("mode").is_number_integer() ? json.at("mode").get<int>() : -1;
  }
};

TEST_F(DispatchTest, PicturesUseTheModeOptionCappedAtTheirLargestMode) {
  struct Case {
    std::vector<std::string> arguments;
    std::array<int, 3> modes;  // of pictures 1, 2 and 3
  };
  const Case cases[] = {
      {{"0"}, {0, 0, 0}},
      {{"2"}, {2, 2, 1}},
      {{"4"}, {2, 3, 1}},
      {{}, {2, 3, 1}},
      {{"0", "extra"}, {2, 3, 1}},  // two arguments: the option is not read
  };
  for (const Case& c : cases) {
    ProgramArguments = c.arguments;
    for (int item = 1; item <= 3; ++item) {
      EXPECT_EQ(ModeShown(item), c.modes[static_cast<std::size_t>(item - 1)])
          << "picture " << item << " with " << c.arguments.size() << " arguments";
    }
  }
}

TEST_F(DispatchTest, MiniaturesAreAlways320By200AndLeaveLastKeyEmpty) {
  std::ofstream(workDir_ / kAnsiArchive, std::ios::binary) << "\x1b[0mA\x1b\x02";
  ProgramArguments = {"4"};
  LastKey = 42;
  EXPECT_EQ(ModeShown(4), 0);
  EXPECT_EQ(LastKey, kNoKey);

  // A picture leaves LastKey as it was; other numbers show nothing.
  LastKey = 42;
  ModeShown(3);
  EXPECT_EQ(LastKey, 42);
  UseScript("");
  ShowVgaItem(21);
  ShowVgaItem(0);
  EXPECT_FALSE(Graphics.active);
}

}  // namespace
}  // namespace vlma1
