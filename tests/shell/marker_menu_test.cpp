// The two start-up menus, key for key: the result each key sequence gives,
// where the marker ends up, and the interface previews.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "shell/shell.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

class MarkerMenuTest : public testing::PlatformTest {
 protected:
  void ShowMenu(BuiltInScreen screen) {
    ShowBuiltInScreen(screen);
    Console.SetBackground(0);
    Console.SetTextColor(10);
    CursorOff();
  }

  // The rows whose box cell in `column` holds the marker.
  static std::string MarkerRows(int column, int first, int last) {
    std::string rows;
    for (int row = first; row <= last; ++row) {
      if (CellChar(column, row) == 254) rows += std::to_string(row) + " ";
    }
    return rows;
  }
};

struct SoundCase {
  const char* keys;
  std::optional<std::uint16_t> result;
};

TEST_F(MarkerMenuTest, SoundDeviceMenuGivesTheDeviceOfTheChosenRow) {
  const SoundCase cases[] = {
      {"enter", 7},
      {"down enter", 1},
      {"down down enter", 10},
      {"down down down enter", 0},
      {"down down down down enter", 255},
      {"down down down down down enter", std::nullopt},  // Exit row
      {"up enter", std::nullopt},                         // up from the first row wraps to Exit
      {"up up enter", 255},
      {"down down down down down down enter", 7},  // down from Exit wraps to the first row
      {"esc", std::nullopt},
      {"down down esc", std::nullopt},
      {"'P' enter", 1},   // typed P is the Down scan code
      {"'p' enter", 7},   // lower-case p is not upper-cased
      {"'H' enter", std::nullopt},
      {"'h' enter", 7},
      {"'x' 'X' enter", 7},  // no preview in this menu
      {"right left home pgdn 'a' enter", 7},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.keys);
    ShowMenu(BuiltInScreen::SoundMenuScreen);
    UseScript(c.keys);
    EXPECT_EQ(SoundDeviceMenu(), c.result);
  }
}

TEST_F(MarkerMenuTest, MarkerMovesAndOnlyOneBoxHoldsIt) {
  ShowMenu(BuiltInScreen::SoundMenuScreen);
  UseScript("down down up up up esc");
  EXPECT_EQ(SoundDeviceMenu(), std::nullopt);
  EXPECT_EQ(MarkerRows(29, 11, 16), "16 ");
  EXPECT_EQ(CellAttr(29, 16), 0x0A);
  EXPECT_EQ(CellAttr(29, 11), 0x0A);  // the erased marker's cell turns blank light green on black
  EXPECT_EQ(Console.CursorColumn(), 29);
  EXPECT_EQ(Console.CursorRow(), 16);
}

TEST_F(MarkerMenuTest, KeysTypedBeforeTheMenuAreFlushed) {
  ShowMenu(BuiltInScreen::SoundMenuScreen);
  Keyboard.Type(27);
  UseScript("down enter");
  EXPECT_EQ(SoundDeviceMenu(), 1);
}

TEST_F(MarkerMenuTest, EnterFirstKeepsTheScreenAsTheImageShowsIt) {
  ShowMenu(BuiltInScreen::InterfaceMenuScreen);
  UseScript("enter");
  EXPECT_EQ(InterfaceMenu(), 1);
  auto cells = ScreenResource(BuiltInScreen::InterfaceMenuScreen).subspan(6);
  EXPECT_TRUE(std::equal(cells.begin(), cells.end(), Video.text.begin()));
}

TEST_F(MarkerMenuTest, InterfaceMenuGivesTheInterfaceOfTheChosenRow) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"enter", 1},        {"down enter", 2},      {"down down down enter", 4}, {"down down down down enter", 1},
      {"up enter", 4},     {"esc", std::nullopt},  {"'P' 'P' enter", 3},        {"'p' enter", 1},
      {"'x' esc enter", 1}, {"down 'x' enter esc", std::nullopt},
  };
  for (const auto& [keys, result] : cases) {
    SCOPED_TRACE(keys);
    ShowMenu(BuiltInScreen::InterfaceMenuScreen);
    UseScript(keys);
    EXPECT_EQ(InterfaceMenu(), result);
  }
}

TEST_F(MarkerMenuTest, PreviewShowsTheCurrentRowsInterfaceUntilEnterOrEsc) {
  for (int variant = 1; variant <= 4; ++variant) {
    SCOPED_TRACE(variant);
    std::string keys;
    for (int i = 1; i < variant; ++i) keys += "down ";
    // Arrows and letters do nothing in the preview; the snapshot is checked below.
    ShowMenu(BuiltInScreen::InterfaceMenuScreen);
    UseScript(keys + "'x' up down 'a' left snap:preview enter esc");
    EXPECT_EQ(InterfaceMenu(), std::nullopt);

    std::string shown = [&] {
      std::ifstream in(workDir_ / "preview.scr", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    auto cells = ScreenResource(InterfacePreview(variant)).subspan(6);
    EXPECT_EQ(shown, std::string(cells.begin(), cells.end()));
  }
}

TEST_F(MarkerMenuTest, AfterThePreviewTheMenuStaysOnTheSameRowWithOneMarker) {
  ShowMenu(BuiltInScreen::InterfaceMenuScreen);
  UseScript("down down 'X' esc snap:back esc");
  EXPECT_EQ(InterfaceMenu(), std::nullopt);
  EXPECT_EQ(MarkerRows(28, 11, 14), "13 ");
  EXPECT_EQ(LastKey, kKeyEsc);  // the menu's own Esc, not the preview's
  // The rest of the screen is the menu image again.
  auto cells = ScreenResource(BuiltInScreen::InterfaceMenuScreen).subspan(6);
  for (int row = 1; row <= 25; ++row) {
    if (row >= 11 && row <= 14) continue;
    for (int column = 1; column <= 80; ++column) {
      std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
      ASSERT_EQ(Video.text[at], cells[at]) << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace vlma1
