// The five section menus as tables over one ListBox loop: a framed light-grey
// box over the main menu's screen, one entry per line ("  " and the label),
// the current entry in white and the others in black. Up and Down move the
// highlight (wrapping, except in the poetry list, which stops at its ends and
// scrolls its 14 rows by one inserted or deleted line with arrows at window
// column 34); Enter opens the entry's viewer; Esc puts the main menu's screen
// back from "2.tmp", which exists exactly while a section menu is open.
//
// The labels live on the heap only while no viewer runs: they are given back
// before a viewer starts and taken again when it returns, so each viewer has
// the heap to itself. A picture entry keeps the menu's screen in ScreenBackup
// around the graphics and puts it back; the text viewers put it back
// themselves. After any viewer the same entry is current and highlighted.
#include <algorithm>
#include <array>
#include <span>

#include "shell/menu_labels.h"
#include "shell/shell.h"

namespace vlma1 {

namespace {

constexpr const char* kMenuScreenFile = "2.tmp";
constexpr int kLabelSlots = 43;
constexpr std::size_t kLabelCapacity = 38;
constexpr std::size_t kLabelSlot = kLabelCapacity + 1;

constexpr std::uint8_t kBoxBackground = 7;
constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kGrey = 8;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kUpperHalf = 223;
constexpr std::uint8_t kFullBlock = 219;
constexpr std::uint8_t kLowerHalf = 220;
constexpr std::uint8_t kUpArrow = 24;
constexpr std::uint8_t kDownArrow = 25;
constexpr int kArrowColumn = 34;

enum class Viewer { Article, Ansi, Picture };

// What Enter on an entry opens: ViewArticle(kind, number), ViewAnsi(number)
// or ShowVgaItem(number).
struct Entry {
  Viewer viewer;
  int kind;
  int number;
};

constexpr Entry Article(int kind, int record) { return {Viewer::Article, kind, record}; }
constexpr Entry Ansi(int item) { return {Viewer::Ansi, 0, item}; }
constexpr Entry Picture(int item) { return {Viewer::Picture, 0, item}; }

enum class Scrolling { Wraps, Scrolls };
// When the cursor is hidden again around a viewer: never, after every viewer,
// or after every viewer but before the art selection article (Art's entry 1).
enum class CursorRule { Leave, HideAfter, HideAfterOrBeforeArticle };

struct ListBox {
  int left, top, right, bottom;
};

struct SectionMenuLayout {
  ListBox box;
  Scrolling scrolling;
  CursorRule cursor;
  std::span<const std::string_view> labels;
  std::span<const Entry> entries;
};

constexpr std::array<std::string_view, 6> kIntroLabels = {"Introduction", "Editorial",     "Memberlist",
                                                          "Article 1",    "Contributions", "Note from Programmer"};
constexpr std::array<Entry, 6> kIntroEntries = {Article(kArticles, 1), Article(kArticles, 2), Ansi(19),
                                                Article(kArticles, 3), Article(kArticles, 4), Article(kArticles, 5)};
constexpr std::array<Entry, 6> kLogosEntries = {Ansi(13), Ansi(14), Ansi(15), Ansi(16), Picture(1), Picture(2)};
constexpr std::array<Entry, 12> kArtEntries = {Article(kArticles, 6), Ansi(2), Ansi(3), Ansi(4),  Ansi(5),  Ansi(6),
                                               Ansi(7),               Picture(3), Ansi(9), Ansi(10), Ansi(11), Ansi(12)};

constexpr std::array<Entry, 40> MakePoemEntries() {
  std::array<Entry, 40> entries{};
  for (int n = 1; n <= 40; ++n) entries[static_cast<std::size_t>(n - 1)] = Article(kPoems, n);
  return entries;
}
constexpr std::array<Entry, 40> kPoemEntries = MakePoemEntries();
constexpr std::array<Entry, 4> kStoryEntries = {Article(kFiction, 1), Article(kFiction, 2), Article(kFiction, 3), Article(kFiction, 4)};

// The label of entry n (1-based) as a length-prefixed slot of the table.
class SectionLabels {
 public:
  explicit SectionLabels(std::span<const std::string_view> source) : source_(source) { Take(); }

  void Take() {
    table_ = HeapBuffer(kLabelSlots * kLabelSlot, "SectionMenu");
    for (std::size_t i = 0; i < source_.size() && i < kLabelSlots; ++i) {
      const std::string_view text = source_[i].substr(0, kLabelCapacity);
      std::uint8_t* slot = table_.data() + i * kLabelSlot;
      slot[0] = static_cast<std::uint8_t>(text.size());
      std::copy(text.begin(), text.end(), slot + 1);
    }
  }
  void Give() { table_.Release(); }

  std::string Line(int entry) const {
    const std::uint8_t* slot = table_.data() + static_cast<std::size_t>(entry - 1) * kLabelSlot;
    return "  " + std::string(reinterpret_cast<const char*>(slot + 1), slot[0]);
  }

 private:
  std::span<const std::string_view> source_;
  HeapBuffer table_;
};

class SectionMenuRun {
 public:
  explicit SectionMenuRun(const SectionMenuLayout& menu)
      : menu_(menu), entries_(static_cast<int>(menu.entries.size())), rows_(menu.box.bottom - menu.box.top - 1), labels_(menu.labels) {}

  void Run() {
    SaveScreenFile(kMenuScreenFile);
    DrawFrame();
    UseBoxWindow();
    Console.ClearWindow();
    Console.SetTextColor(kBlack);
    const int visible = std::min(rows_, entries_);
    for (int entry = 1; entry <= visible; ++entry) {
      Console.WriteText(labels_.Line(entry));
      if (entry < visible) Console.LineBreak();  // the last line stays put so the window never scrolls
    }
    if (Scrolls() && entries_ > rows_) WriteAt(kArrowColumn, rows_, kDownArrow);
    WriteEntry(1, 1, kWhite);

    for (;;) {
      LastKey = ReadKeyByte();
      if (LastKey == kKeyEsc) break;
      if (LastKey == kKeyEnter) {
        Open(menu_.entries[static_cast<std::size_t>(current_ - 1)]);
      } else if (LastKey == kKeyUp || LastKey == kKeyDown) {
        if (Scrolls()) {
          Scroll(LastKey);
        } else {
          Wrap(LastKey);
        }
      }
    }

    Console.SetWindow(1, 1, kTextColumns, kTextRows);
    labels_.Give();
    LoadScreenFile(kMenuScreenFile);
    LastKey = kNoKey;
  }

 private:
  bool Scrolls() const { return menu_.scrolling == Scrolling::Scrolls; }

  void UseBoxWindow() {
    Console.SetWindow(menu_.box.left + 1, menu_.box.top + 1, menu_.box.right - 1, menu_.box.bottom - 1);
    Console.SetBackground(kBoxBackground);
  }

  static void Put(int column, int row, std::uint8_t character, std::uint8_t colour) {
    Console.MoveCursor(column, row);
    Console.SetTextColor(colour);
    Console.WriteChar(character);
  }

  // Top and left edges lit in white, bottom and right in grey, on light grey.
  void DrawFrame() {
    const ListBox& b = menu_.box;
    Console.SetWindow(1, 1, kTextColumns, kTextRows);
    Console.SetBackground(kBoxBackground);
    for (int column = b.left; column < b.right; ++column) Put(column, b.top, kUpperHalf, kWhite);
    for (int row = b.top; row <= b.bottom; ++row) Put(b.left, row, kFullBlock, kWhite);
    for (int column = b.left + 1; column < b.right; ++column) Put(column, b.bottom, kLowerHalf, kGrey);
    for (int row = b.top; row <= b.bottom; ++row) Put(b.right, row, kFullBlock, kGrey);
  }

  static void WriteAt(int column, int row, std::uint8_t character) {
    Console.MoveCursor(column, row);
    Console.SetTextColor(kBlack);
    Console.WriteChar(character);
  }

  void WriteEntry(int entry, int row, std::uint8_t colour) {
    Console.MoveCursor(1, row);
    Console.SetTextColor(colour);
    Console.WriteText(labels_.Line(entry));
  }

  // The four short menus: the entry on window row n is entry n.
  void Wrap(std::uint8_t key) {
    WriteEntry(current_, current_, kBlack);
    if (key == kKeyUp) {
      current_ = current_ == 1 ? entries_ : current_ - 1;
    } else {
      current_ = current_ == entries_ ? 1 : current_ + 1;
    }
    WriteEntry(current_, current_, kWhite);
  }

  // The poetry list: the highlight moves until it meets the window's edge,
  // then the lines move under it.
  void Scroll(std::uint8_t key) {
    if (key == kKeyUp && current_ > 1) {
      WriteEntry(current_, highlightRow_, kBlack);
      --current_;
      if (highlightRow_ == 1) {
        Console.MoveCursor(1, 1);
        Console.InsertLine();
      } else {
        --highlightRow_;
      }
      WriteEntry(current_, highlightRow_, kWhite);
    } else if (key == kKeyDown && current_ < entries_) {
      WriteEntry(current_, highlightRow_, kBlack);
      ++current_;
      if (highlightRow_ == rows_) {
        Console.MoveCursor(1, 1);
        Console.DeleteLine();
      } else {
        ++highlightRow_;
      }
      WriteEntry(current_, highlightRow_, kWhite);
    }
    // Rows 13 and 2 are where an arrow lands after a one-line scroll.
    WriteAt(kArrowColumn, rows_ - 1, ' ');
    WriteAt(kArrowColumn, rows_, current_ + rows_ - highlightRow_ < entries_ ? kDownArrow : ' ');
    WriteAt(kArrowColumn, 2, ' ');
    WriteAt(kArrowColumn, 1, current_ - highlightRow_ + 1 > 1 ? kUpArrow : ' ');
  }

  void Open(const Entry& entry) {
    labels_.Give();
    Console.SetWindow(1, 1, kTextColumns, kTextRows);
    const bool article = entry.viewer == Viewer::Article;
    const bool hideBefore = menu_.cursor == CursorRule::HideAfterOrBeforeArticle && article && current_ == 1;
    if (hideBefore) CursorOff();
    switch (entry.viewer) {
      case Viewer::Article: ViewArticle(entry.kind, entry.number); break;
      case Viewer::Ansi: ViewAnsi(static_cast<std::uint8_t>(entry.number)); break;
      case Viewer::Picture:
        ScreenBackup = Video.text;
        ShowVgaItem(static_cast<std::uint8_t>(entry.number));
        Video.text = ScreenBackup;
        break;
    }
    if (menu_.cursor != CursorRule::Leave && !hideBefore) CursorOff();
    UseBoxWindow();
    labels_.Take();
  }

  const SectionMenuLayout& menu_;
  const int entries_;
  const int rows_;
  SectionLabels labels_;
  int current_ = 1;
  int highlightRow_ = 1;
};

void RunSectionMenu(const SectionMenuLayout& menu) { SectionMenuRun(menu).Run(); }

}  // namespace

void IntroMenu() {
  static constexpr SectionMenuLayout kMenu = {{27, 5, 53, 12}, Scrolling::Wraps, CursorRule::Leave, kIntroLabels, kIntroEntries};
  RunSectionMenu(kMenu);
}

void LogosMenu() {
  static const SectionMenuLayout kMenu = {{20, 4, 59, 11}, Scrolling::Wraps, CursorRule::HideAfter, kLogosLabels, kLogosEntries};
  RunSectionMenu(kMenu);
}

void PoetryMenu() {
  static const SectionMenuLayout kMenu = {{21, 4, 58, 19}, Scrolling::Scrolls, CursorRule::Leave, kPoemTitles, kPoemEntries};
  RunSectionMenu(kMenu);
}

void FictionMenu() {
  static const SectionMenuLayout kMenu = {{19, 4, 61, 9}, Scrolling::Wraps, CursorRule::Leave, kStoryTitles, kStoryEntries};
  RunSectionMenu(kMenu);
}

void ArtMenu() {
  static const SectionMenuLayout kMenu = {{21, 4, 60, 17}, Scrolling::Wraps, CursorRule::HideAfterOrBeforeArticle, kArtLabels,
                                          kArtEntries};
  RunSectionMenu(kMenu);
}

}  // namespace vlma1
