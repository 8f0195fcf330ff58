// InterfaceMainMenu: the magazine's main menu in the chosen interface's
// design. The four variants are one table: the screen image (the same image
// the interface menu previews), the six labels and where they stand, the
// normal and highlight attributes, and whether the items form a bar (Left
// and Right, wrapping) or variant 3's grid of two columns by three rows (all
// four arrows).
//
// The menu rewrites one label at a time and never redraws its screen: a
// section menu puts the screen back itself. Its labels live on the heap only
// while no section menu runs. Keys follow the program-wide rule: a typed
// "K" or "M" moves like Left or Right (and "H" or "P" like Up or Down in the
// grid), since only the key byte is compared. Enter on Exit or Esc anywhere
// returns.
#include <algorithm>
#include <array>

#include "shell/shell.h"

namespace vlma1 {

namespace {

constexpr int kItems = 6;
constexpr int kExitItem = 6;
constexpr std::size_t kLabelCapacity = 12;  // string[12]: a length byte and 12 characters
constexpr std::size_t kLabelSlot = kLabelCapacity + 1;

enum class Layout { Bar, Grid };

struct ItemPlace {
  int column;
  int row;
};

struct MainMenuVariant {
  BuiltInScreen screen;
  std::array<const char*, kItems> labels;
  std::array<ItemPlace, kItems> places;
  std::uint8_t normal;
  std::uint8_t highlight;
  Layout layout;
};

constexpr std::array<MainMenuVariant, 4> kVariants = {{
    {BuiltInScreen::InterfacePreview1,
     {"Intro", "Logos", "Poetry 1", "Fiction", "Art", "Exit"},
     {{{8, 1}, {20, 1}, {31, 1}, {45, 1}, {59, 1}, {69, 1}}},
     0x70, 0x7F, Layout::Bar},
    // The current item is shown dimmer than the others here.
    {BuiltInScreen::InterfacePreview2,
     {"Intro", "Logos", "Poetry.1", "Fiction", "Art", "Exit"},
     {{{3, 24}, {11, 24}, {18, 24}, {29, 24}, {39, 24}, {45, 24}}},
     0x0F, 0x08, Layout::Bar},
    {BuiltInScreen::InterfacePreview3,
     {"Introduction", "Logos", "Poetry.1", "Fiction", "Art", "Exit"},
     {{{27, 17}, {49, 17}, {27, 18}, {49, 18}, {27, 19}, {49, 19}}},
     0x70, 0x7F, Layout::Grid},
    {BuiltInScreen::InterfacePreview4,
     {"Intro", "Logos", "Poetry.1", "Fiction", "Art", "Exit"},
     {{{10, 1}, {21, 1}, {34, 1}, {47, 1}, {59, 1}, {69, 1}}},
     0x10, 0x1F, Layout::Bar},
}};

using SectionMenu = void (*)();
constexpr std::array<SectionMenu, 5> kSectionMenus = {IntroMenu, LogosMenu, PoetryMenu, FictionMenu, ArtMenu};

// The six labels as length-prefixed strings on the heap.
HeapBuffer TakeLabels(const MainMenuVariant& variant) {
  HeapBuffer labels(kItems * kLabelSlot, "InterfaceMainMenu");
  for (std::size_t i = 0; i < kItems; ++i) {
    const std::string_view text = variant.labels[i];
    std::uint8_t* slot = labels.data() + i * kLabelSlot;
    slot[0] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), slot + 1);
  }
  return labels;
}

void WriteLabel(const MainMenuVariant& variant, const HeapBuffer& labels, int item, std::uint8_t attribute) {
  const std::uint8_t* slot = labels.data() + static_cast<std::size_t>(item - 1) * kLabelSlot;
  const ItemPlace place = variant.places[static_cast<std::size_t>(item - 1)];
  Console.SetAttribute(attribute);
  Console.MoveCursor(place.column, place.row);
  Console.WriteText(std::string_view(reinterpret_cast<const char*>(slot + 1), slot[0]));
}

bool IsMovementKey(const MainMenuVariant& variant, std::uint8_t key) {
  if (key == kKeyLeft || key == kKeyRight) return true;
  return variant.layout == Layout::Grid && (key == kKeyUp || key == kKeyDown);
}

int Moved(const MainMenuVariant& variant, int item, std::uint8_t key) {
  if (variant.layout == Layout::Bar) {
    if (key == kKeyLeft) return item == 1 ? kItems : item - 1;
    return item == kItems ? 1 : item + 1;
  }
  // Odd items in the left column, even ones in the right, three rows.
  switch (key) {
    case kKeyUp: return item <= 2 ? item + 4 : item - 2;
    case kKeyDown: return item >= 5 ? item - 4 : item + 2;
    default: return item % 2 == 1 ? item + 1 : item - 1;
  }
}

}  // namespace

void InterfaceMainMenu(int variantNumber) {
  const MainMenuVariant& variant = kVariants[static_cast<std::size_t>(std::clamp(variantNumber, 1, 4) - 1)];
  HeapBuffer labels = TakeLabels(variant);
  ShowBuiltInScreen(variant.screen);
  int current = 1;
  WriteLabel(variant, labels, current, variant.highlight);
  FlushKeyboard();

  for (;;) {
    LastKey = ReadKeyByte();
    const bool moving = IsMovementKey(variant, LastKey);
    if (moving) {
      WriteLabel(variant, labels, current, variant.normal);
      current = Moved(variant, current, LastKey);
    } else if (LastKey == kKeyEnter) {
      labels.Release();
      if (current != kExitItem) kSectionMenus[static_cast<std::size_t>(current - 1)]();
      labels = TakeLabels(variant);
      Console.SetAttribute(variant.highlight);
    }
    if (moving) WriteLabel(variant, labels, current, variant.highlight);
    if (LastKey == kKeyEsc || (LastKey == kKeyEnter && current == kExitItem)) return;
  }
}

}  // namespace vlma1
