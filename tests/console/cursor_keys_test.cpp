// Checks the cursor and blink controls and the keyboard flush: CursorOff hides
// the cursor through bit 5 of its start line, the two cursor kinds give their
// scan lines and show it again, SetBlinking switches attribute bit 7 between
// blinking and bright backgrounds, and FlushKeyboard drops what waits (an
// extended key whole) without looking for new keys or touching LastKey.
#include <gtest/gtest.h>

#include <cstdint>

#include "console/console.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

class CursorKeys : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    LastKey = kNoKey;
  }
  void TearDown() override {
    LastKey = kNoKey;
    PlatformTest::TearDown();
  }
};

TEST_F(CursorKeys, CursorOffHidesTheCursorWithBit5OfTheStartLine) {
  CursorOff();
  EXPECT_NE(Video.cursorStart & 0x20, 0);
  EXPECT_FALSE(CursorVisible());
}

TEST_F(CursorKeys, CursorShapeKindsGiveTheirScanLinesAndShowTheCursor) {
  struct Case {
    int kind;
    std::uint8_t start, end;
  };
  constexpr Case kCases[] = {{1, 6, 7}, {2, 4, 7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind);
    CursorOff();
    SetCursorShape(c.kind);
    EXPECT_EQ(Video.cursorStart, c.start);
    EXPECT_EQ(Video.cursorEnd, c.end);
    EXPECT_TRUE(CursorVisible());
  }
}

TEST_F(CursorKeys, SetBlinkingSwitchesBetweenBrightBackgroundsAndBlinking) {
  SetBlinking(0);
  EXPECT_EQ(Video.blink, BlinkMode::BrightBackground);
  SetBlinking(1);
  EXPECT_EQ(Video.blink, BlinkMode::Blink);
  SetBlinking(0);
  EXPECT_EQ(Video.blink, BlinkMode::BrightBackground);
}

TEST_F(CursorKeys, FlushKeyboardConsumesBothBytesOfAnArrowAndLeavesLastKey) {
  UseScript("'a'");
  LastKey = kKeyEnter;
  Keyboard.TypeExtended(kKeyUp);
  FlushKeyboard();
  EXPECT_TRUE(Keyboard.bytes.empty());
  EXPECT_EQ(LastKey, kKeyEnter);
  EXPECT_EQ(ReadKeyByte(), 'a') << "the next read sees fresh input, not the arrow's scan code";
}

TEST_F(CursorKeys, FlushKeyboardDropsEveryKeyWaitingWhateverItsKind) {
  Keyboard.Type('x');
  Keyboard.TypeExtended(kKeyPgDn);
  Keyboard.Type(kKeyEsc);
  Keyboard.TypeExtended(kKeyLeft);
  FlushKeyboard();
  EXPECT_TRUE(Keyboard.bytes.empty());
  EXPECT_EQ(LastKey, kNoKey);
}

TEST_F(CursorKeys, FlushKeyboardDoesNotTypeScriptedKeys) {
  UseScript("'a'");
  FlushKeyboard();
  EXPECT_TRUE(Keyboard.bytes.empty());
  EXPECT_EQ(Console.ReadKey(), 'a');
}

}  // namespace
}  // namespace vlma1
