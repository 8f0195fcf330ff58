// The main menus of the four interfaces and the five section menus: labels,
// highlights, movement, the poetry list's scrolling, and what opening and
// closing leave behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform_fixture.h"
#include "shell/menu_labels.h"
#include "shell/shell.h"

namespace vlma1 {
namespace {

struct LabelPlace {
  int column, row;
  std::string text;
};

// Where each variant writes its labels, and its normal and highlight attributes.
struct VariantLayout {
  std::array<LabelPlace, 6> labels;
  std::uint8_t normal, highlight;
};

const std::array<VariantLayout, 4> kLayouts = {{
    {{{{8, 1, "Intro"}, {20, 1, "Logos"}, {31, 1, "Poetry 1"}, {45, 1, "Fiction"}, {59, 1, "Art"}, {69, 1, "Exit"}}}, 0x70, 0x7F},
    {{{{3, 24, "Intro"}, {11, 24, "Logos"}, {18, 24, "Poetry.1"}, {29, 24, "Fiction"}, {39, 24, "Art"}, {45, 24, "Exit"}}}, 0x0F, 0x08},
    {{{{27, 17, "Introduction"}, {49, 17, "Logos"}, {27, 18, "Poetry.1"}, {49, 18, "Fiction"}, {27, 19, "Art"}, {49, 19, "Exit"}}},
     0x70, 0x7F},
    {{{{10, 1, "Intro"}, {21, 1, "Logos"}, {34, 1, "Poetry.1"}, {47, 1, "Fiction"}, {59, 1, "Art"}, {69, 1, "Exit"}}}, 0x10, 0x1F},
}};

class MenusTest : public testing::PlatformTest {
 protected:
  // Which main item is highlighted in snapshot `name` of variant `variant`,
  // checking that every label is in place in the right attribute.
  int HighlightedItem(const std::string& name, int variant) {
    std::ifstream in(workDir_ / (name + ".scr"), std::ios::binary);
    const std::string screen((std::istreambuf_iterator<char>(in)), {});
    const VariantLayout& layout = kLayouts[static_cast<std::size_t>(variant - 1)];
    int highlighted = 0;
    for (int item = 1; item <= 6; ++item) {
      const LabelPlace& place = layout.labels[static_cast<std::size_t>(item - 1)];
      for (std::size_t i = 0; i < place.text.size(); ++i) {
        const std::size_t cell = static_cast<std::size_t>((place.row - 1) * 80 + place.column - 1) + i;
        EXPECT_EQ(screen[cell * 2], place.text[i]) << name << ": item " << item;
        const auto attribute = static_cast<std::uint8_t>(screen[cell * 2 + 1]);
        if (attribute == layout.highlight && i == 0) {
          EXPECT_EQ(highlighted, 0) << name << ": two items highlighted";
          highlighted = item;
        } else if (i == 0) {
          EXPECT_EQ(attribute, layout.normal) << name << ": item " << item;
        }
      }
    }
    return highlighted;
  }

  // The entry highlighted in snapshot `name`: the window row whose line is white.
  int HighlightedRow(const std::string& name, int windowLeft, int windowTop, int rows) {
    std::ifstream in(workDir_ / (name + ".scr"), std::ios::binary);
    const std::string screen((std::istreambuf_iterator<char>(in)), {});
    int found = 0;
    for (int r = 1; r <= rows; ++r) {
      const std::size_t cell = static_cast<std::size_t>((windowTop + r - 2) * 80 + windowLeft - 1 + 2);
      if (static_cast<std::uint8_t>(screen[cell * 2 + 1]) == 0x7F) found = found == 0 ? r : -1;
    }
    return found;
  }

  std::string WindowLine(const std::string& name, int windowLeft, int windowTop, int row, int width) {
    std::ifstream in(workDir_ / (name + ".txt"));
    std::string line;
    for (int r = 0; r < windowTop + row - 1; ++r) std::getline(in, line);
    // The text snapshot is UTF-8: count characters, not bytes.
    std::u32string wide;
    for (std::size_t pos = 0; pos < line.size();) wide += DecodeUtf8(line, pos);
    std::string out;
    for (char32_t c : wide.substr(static_cast<std::size_t>(windowLeft - 1), static_cast<std::size_t>(width))) {
      out += static_cast<char>(UnicodeToCp437(c).value_or('?'));
    }
    return out;
  }
};

TEST_F(MenusTest, MainMenusMoveThroughTheirItems) {
  struct Case {
    int variant;
    const char* keys;
    int item;
  };
  const Case cases[] = {
      {1, "", 1},
      {1, "left", 6},
      {1, "right right", 3},
      {1, "'M' 'M' 'K'", 2},  // typed K and M move like Left and Right
      {1, "up down 'x'", 1},  // the bar ignores Up and Down
      {2, "right", 2},
      {2, "left left", 5},
      {4, "right right right right right right", 1},
      {3, "up", 5},          // Introduction -> Art
      {3, "left left left", 2},  // Left and Right switch within a row
      {3, "down down down", 1},
      {3, "up up", 3},
      {3, "up right right right", 6},
      {3, "'P'", 3},  // typed P moves like Down in the grid
  };
  for (const Case& c : cases) {
    UseScript(std::string(c.keys) + " snap:menu esc");
    InterfaceMainMenu(c.variant);
    EXPECT_EQ(HighlightedItem("menu", c.variant), c.item) << "variant " << c.variant << ": " << c.keys;
  }
}

TEST_F(MenusTest, EnterOnExitOrEscLeavesAndSectionMenusGiveTheScreenBack) {
  for (int variant = 1; variant <= 4; ++variant) {
    const std::size_t heapBefore = Heap.Used();
    // Every section menu opened and closed, then Exit.
    // In the grid, Right goes across a row and Down Left to the next row's first item.
    const std::string next = variant == 3 ? "down left" : "right";
    UseScript("enter esc snap:back1 right enter esc " + next + " enter esc right enter esc " + next + " enter esc snap:back5 right enter");
    InterfaceMainMenu(variant);
    EXPECT_EQ(HighlightedItem("back1", variant), 1) << variant;
    EXPECT_EQ(HighlightedItem("back5", variant), 5) << variant;
    EXPECT_EQ(Heap.Used(), heapBefore) << variant;
    EXPECT_FALSE(std::filesystem::exists(workDir_ / "2.tmp"));
  }
}

TEST_F(MenusTest, SectionMenusCoverAMottoWholeOrLeaveItWhole) {
  // A design's motto under a section menu: a frame that cut it would leave
  // stray letters of it showing beside the box. A motto set over several
  // rows counts as one: a box may not take some of its lines and leave others.
  struct Case {
    int variant;
    std::vector<std::string> lines;  // the motto's lines as the design sets them
  };
  const Case cases[] = {
      {1, {"sixteen colours, eighty columns, one voice"}},
      {2, {"written after", "midnight, read", "by lamplight"}},
      {3, {"velmora: art that keeps the fire going"}},
      {4, {"dive deeper than the surface"}},
  };
  struct Place {
    int column, row;
    std::string text;
  };
  for (const Case& c : cases) {
    const std::string next = c.variant == 3 ? "down left" : "right";
    UseScript("snap:menu enter snap:s1 esc right enter snap:s2 esc " + next + " enter snap:s3 esc right enter snap:s4 esc " + next +
              " enter snap:s5 esc right enter");
    InterfaceMainMenu(c.variant);
    std::vector<Place> places;
    for (const std::string& text : c.lines) {
      for (int r = 1; r <= 25; ++r) {
        const std::size_t at = WindowLine("menu", 1, 1, r, 80).find(text);
        if (at != std::string::npos) {
          places.push_back({static_cast<int>(at) + 1, r, text});
          break;
        }
      }
    }
    ASSERT_EQ(places.size(), c.lines.size()) << "variant " << c.variant << ": the motto is not on the menu screen";
    for (const char* section : {"s1", "s2", "s3", "s4", "s5"}) {
      std::ifstream in(workDir_ / (std::string(section) + ".scr"), std::ios::binary);
      const std::string screen((std::istreambuf_iterator<char>(in)), {});
      std::size_t cells = 0;
      std::size_t covered = 0;
      for (const Place& place : places) {
        for (std::size_t i = 0; i < place.text.size(); ++i, ++cells) {
          const std::size_t cell = static_cast<std::size_t>((place.row - 1) * 80 + place.column - 1) + i;
          if ((static_cast<std::uint8_t>(screen[cell * 2 + 1]) & 0x70) == 0x70) ++covered;  // the box's light grey ground
        }
      }
      EXPECT_TRUE(covered == 0 || covered == cells) << "variant " << c.variant << " " << section << ": " << covered << " of the motto's "
                                                    << cells << " cells under the box";
      if (covered == 0) {
        for (const Place& place : places) {
          EXPECT_EQ(WindowLine(section, place.column, place.row, 1, static_cast<int>(place.text.size())), place.text)
              << "variant " << c.variant << " " << section;
        }
      }
    }
  }
}

TEST_F(MenusTest, ShortSectionMenusWrapAroundAtBothEnds) {
  struct Case {
    void (*menu)();
    int left, top, entries;  // the window's first column and row
  };
  const Case cases[] = {{IntroMenu, 28, 6, 6}, {LogosMenu, 21, 5, 6}, {FictionMenu, 20, 5, 4}, {ArtMenu, 22, 5, 12}};
  for (const Case& c : cases) {
    UseScript("snap:first up snap:last down snap:wrapped down snap:second esc");
    const TextScreen before = Video.text;
    c.menu();
    EXPECT_EQ(HighlightedRow("first", c.left, c.top, c.entries), 1);
    EXPECT_EQ(HighlightedRow("last", c.left, c.top, c.entries), c.entries);
    EXPECT_EQ(HighlightedRow("wrapped", c.left, c.top, c.entries), 1);
    EXPECT_EQ(HighlightedRow("second", c.left, c.top, c.entries), 2);
    EXPECT_EQ(Video.text, before);
    EXPECT_EQ(LastKey, kNoKey);
  }
}

TEST_F(MenusTest, TheListBoxIsFramedAndListsItsLabels) {
  UseScript("snap:box esc");
  LogosMenu();
  std::ifstream in(workDir_ / "box.scr", std::ios::binary);
  const std::string screen((std::istreambuf_iterator<char>(in)), {});
  auto cell = [&](int column, int row) {
    const std::size_t at = static_cast<std::size_t>(((row - 1) * 80 + column - 1) * 2);
    return std::make_pair(static_cast<int>(static_cast<std::uint8_t>(screen[at])), static_cast<int>(static_cast<std::uint8_t>(screen[at + 1])));
  };
  using Cell = std::pair<int, int>;
  // Frame 20, 4, 59, 11: lit top and left, shaded bottom and right.
  EXPECT_EQ(cell(30, 4), Cell(223, 0x7F));
  EXPECT_EQ(cell(20, 8), Cell(219, 0x7F));
  EXPECT_EQ(cell(30, 11), Cell(220, 0x78));
  EXPECT_EQ(cell(59, 8), Cell(219, 0x78));
  for (int entry = 1; entry <= 6; ++entry) {
    const std::string label = "  " + std::string(kLogosLabels[static_cast<std::size_t>(entry - 1)]);
    EXPECT_EQ(WindowLine("box", 21, 5, entry, static_cast<int>(label.size())), label);
    EXPECT_EQ(cell(23, 4 + entry).second, entry == 1 ? 0x7F : 0x70);
  }
}

TEST_F(MenusTest, ThePoetryListScrollsWithItsArrows) {
  const auto arrows = [&](const std::string& name) {
    return WindowLine(name, 22, 5, 1, 36).substr(33, 1) + WindowLine(name, 22, 5, 14, 36).substr(33, 1);
  };
  const auto entry = [&](const std::string& name, int row) { return WindowLine(name, 22, 5, row, 30).substr(2, 28); };
  const auto title = [](int n) { return std::string(kPoemTitles[static_cast<std::size_t>(n - 1)]).append(28 - kPoemTitles[static_cast<std::size_t>(n - 1)].size(), ' '); };

  std::string keys = "snap:open up snap:top";
  for (int i = 0; i < 13; ++i) keys += " down";
  keys += " snap:row14 down snap:scrolled";
  for (int i = 0; i < 30; ++i) keys += " down";
  keys += " snap:bottom down snap:still";
  for (int i = 0; i < 13; ++i) keys += " up";
  keys += " snap:row1 up snap:back esc";
  UseScript(keys);
  PoetryMenu();

  EXPECT_EQ(arrows("open"), " \x19");
  EXPECT_EQ(entry("open", 1), title(1));
  EXPECT_EQ(entry("open", 14), title(14));
  EXPECT_EQ(HighlightedRow("top", 22, 5, 14), 1);  // Up on entry 1 changes nothing
  EXPECT_EQ(HighlightedRow("row14", 22, 5, 14), 14);
  EXPECT_EQ(entry("row14", 1), title(1));
  EXPECT_EQ(HighlightedRow("scrolled", 22, 5, 14), 14);
  EXPECT_EQ(entry("scrolled", 1), title(2));
  EXPECT_EQ(entry("scrolled", 14), title(15));
  EXPECT_EQ(arrows("scrolled"), "\x18\x19");
  EXPECT_EQ(entry("bottom", 14), title(40));
  EXPECT_EQ(arrows("bottom"), "\x18 ");
  EXPECT_EQ(entry("still", 14), title(40));
  EXPECT_EQ(HighlightedRow("row1", 22, 5, 14), 1);
  EXPECT_EQ(entry("row1", 1), title(27));
  EXPECT_EQ(entry("back", 1), title(26));
  EXPECT_EQ(HighlightedRow("back", 22, 5, 14), 1);
}

}  // namespace
}  // namespace vlma1
