// The prompt marquee: which keys end it and how, where the sparks stand when
// it ends, and that no text length makes it reach outside its text.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

// The viewer's "V" prompt: 24 characters, 254 at both ends.
const std::string kVgaPrompt = "\xFE Hit 'V' for VGA Mode \xFE";
constexpr int kColumn = 27;
constexpr int kRow = 25;
constexpr int kDelay = 70;

class MarqueeTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    Console.SetBackground(0);
    Console.MoveCursor(kColumn + 1, kRow);
    Console.SetTextColor(8);
    Console.WriteText(kVgaPrompt);
  }
  // The foreground colour of character k of the prompt.
  static int ColourOf(int k) { return CellAttr(kColumn + k, kRow) & 0x0F; }
};

TEST_F(MarqueeTest, EndingKeysReturnAtOnceWithTheirCode) {
  const std::pair<const char*, int> cases[] = {
      {"enter", 13}, {"esc", 27}, {"up", 72}, {"down", 80}, {"pgup", 73}, {"pgdn", 81},
      {"'V'", 86},   {"'v'", 86}, {"'H'", 72}, {"'P'", 80}, {"'I'", 73}, {"'Q'", 81},
  };
  for (const auto& [keys, code] : cases) {
    SCOPED_TRACE(keys);
    UseScript(keys);
    MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay);
    EXPECT_EQ(LastKey, code);
    EXPECT_EQ(NowMs(), 0u);  // caught by the first check, before any wait
  }
}

// The viewer tells Home and End from the typed "G" and "O" by the form the
// marquee hands back; only the extended forms end it.
TEST_F(MarqueeTest, ReturnsTheFormOfTheKeyThatEndedIt) {
  struct Case {
    const char* keys;
    int code;
    KeyForm form;
  };
  const Case cases[] = {
      {"home", kKeyHome, KeyForm::Extended}, {"end", kKeyEnd, KeyForm::Extended},
      {"up", kKeyUp, KeyForm::Extended},     {"'H'", kKeyUp, KeyForm::Character},
      {"esc", kKeyEsc, KeyForm::Character},  {"'v'", kKeyV, KeyForm::Character},
      {"'G' 'O' down", kKeyDown, KeyForm::Extended},  // typed G and O are dropped like any letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    UseScript(c.keys);
    EXPECT_EQ(MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay), c.form);
    EXPECT_EQ(LastKey, c.code);
  }
  // At the end of a pass any key ends it, and its form comes back with it.
  UseScript("'G'");
  EXPECT_EQ(MarqueePrompt("*", kColumn, kRow, kDelay), KeyForm::Character);
  UseScript("left");
  EXPECT_EQ(MarqueePrompt("*", kColumn, kRow, kDelay), KeyForm::Extended);
}

TEST_F(MarqueeTest, OtherKeysAreConsumedAndTheAnimationGoesOn) {
  UseScript("'x' left 'h' down");
  MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay);
  EXPECT_EQ(LastKey, kKeyDown);
  // One key per check: x, then Left (0, 75), then h, then Down. The checks of
  // the first step come before and after its wait and after its trail, so Down
  // lands at the first check of the second step.
  EXPECT_EQ(NowMs(), static_cast<std::uint64_t>(kDelay));
}

TEST_F(MarqueeTest, FirstLightStepPutsSparksOnTheThirdCharacterFromEachEnd) {
  UseScript("down");
  MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay);
  const int length = static_cast<int>(kVgaPrompt.size());
  const int expected[] = {7, 7, 15, 7, 7};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(ColourOf(1 + k), expected[k]) << "left " << k;
    EXPECT_EQ(ColourOf(length - 4 + k), expected[k]) << "right " << k;
  }
  EXPECT_EQ(ColourOf(6), 8);
  EXPECT_EQ(ColourOf(length - 5), 8);
}

TEST_F(MarqueeTest, SparksLeaveGreyBehindAsTheyMoveInward) {
  // Due just after the first wait: it lands in the second step's wait and is
  // seen by the check that follows it.
  UseScript("wait:71 down");
  MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay);
  EXPECT_EQ(NowMs(), 2u * kDelay);
  const int length = static_cast<int>(kVgaPrompt.size());
  const int left[] = {8, 7, 7, 15, 7, 7};    // characters 1 to 6
  const int right[] = {7, 7, 15, 7, 7, 8};   // characters L-5 to L
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(ColourOf(1 + k), left[k]) << "left " << k;
    EXPECT_EQ(ColourOf(length - 5 + k), right[k]) << "right " << k;
  }
}

TEST_F(MarqueeTest, AKeyWaitingAtTheEndOfAPassEndsItWhateverItIs) {
  // A one-character text has no steps: only the end-of-pass check runs.
  UseScript("'z'");
  MarqueePrompt("*", kColumn, kRow, kDelay);
  EXPECT_EQ(LastKey, 'z');
}

TEST_F(MarqueeTest, AfterAWholePassTheLineIsGreyAgain) {
  const int length = static_cast<int>(kVgaPrompt.size());
  // Twelve steps of 70 ms make a pass; the key lands in the next pass's first wait.
  UseScript("wait:" + std::to_string(kDelay * (length / 2) + 1) + " esc");
  MarqueePrompt(kVgaPrompt, kColumn, kRow, kDelay);
  // The second pass's first light step stands on a grey line.
  EXPECT_EQ(ColourOf(6), 8);
  EXPECT_EQ(ColourOf(12), 8);
  EXPECT_EQ(ColourOf(length - 5), 8);
  EXPECT_EQ(ColourOf(3), 15);
}

TEST_F(MarqueeTest, ShortTextsNeverReachOutsideTheirCharacters) {
  for (int length = 0; length <= 8; ++length) {
    SCOPED_TRACE(length);
    Video.text.fill(0);
    std::string text(static_cast<std::size_t>(length), 'A');
    UseScript("wait:1000 esc");
    MarqueePrompt(text, 10, 5, 10);
    EXPECT_EQ(LastKey, kKeyEsc);
    for (int column = 1; column <= 80; ++column) {
      bool inside = column >= 11 && column <= 10 + length;
      EXPECT_EQ(CellChar(column, 5), inside ? 'A' : 0) << column;
    }
  }
}

}  // namespace
}  // namespace vlma1
