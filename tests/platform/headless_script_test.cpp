// The key script and the headless backend's virtual time: which keys a script
// types, when untimed and timed keys and snapshots happen, and the end of a
// script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform_fixture.h"

namespace vlma1 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Concatenates every parsed item's bytes in order, so wait and snap items, which carry no bytes,
// drop out of the comparison; for example "up down" gives 0,72,0,80.
Bytes KeyBytes(std::string_view script) {
  Bytes bytes;
  for (const ScriptItem& item : ParseKeyScript(script)) bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
  return bytes;
}

TEST(KeyScript, TokensBecomeTheBytesThePcKeyboardDelivers) {
  // Extended keys become two bytes, a zero and then the scan code; quoted characters and #n give
  // one byte each, with 'é' and '■' mapped to 130 and 254; an unquoted ';' comments out the rest
  // of its line.
  const std::pair<const char*, Bytes> cases[] = {
      {"enter esc tab bksp space", {13, 27, 9, 8, 32}},
      {"up down left right", {0, 72, 0, 80, 0, 75, 0, 77}},
      {"pgup pgdn home end ins del", {0, 73, 0, 81, 0, 71, 0, 79, 0, 82, 0, 83}},
      {"f1 f10", {0, 59, 0, 68}},
      {"'a' 'A' ' ' ''' ';'", {'a', 'A', ' ', '\'', ';'}},
      {"\"hi there\"", {'h', 'i', ' ', 't', 'h', 'e', 'r', 'e'}},
      {"'é' '■'", {130, 254}},
      {"#0 #255 #27", {0, 255, 27}},
      {"enter ; a comment with esc and 'x'\n down", {13, 0, 80}},
      {"enter;comment right after a key\nesc", {13, 27}},
      {"  \n\t ", {}},
  };
  for (const auto& [script, bytes] : cases) EXPECT_EQ(KeyBytes(script), bytes) << script;
}

TEST(KeyScript, WaitAndSnapAttachToTheRightItems) {
  // A wait binds to the item after it rather than standing alone: wait:250 goes with snap:a, enter
  // has none, wait:0 goes with 'x', and snap:b-2.c is the fourth item.
  std::vector<ScriptItem> items = ParseKeyScript("wait:250 snap:a enter wait:0 'x' snap:b-2.c");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::Snap);
  EXPECT_EQ(items[0].snapName, "a");
  EXPECT_EQ(items[0].waitMs, 250u);
  EXPECT_FALSE(items[1].waitMs.has_value());
  EXPECT_EQ(items[2].waitMs, 0u);
  EXPECT_EQ(items[3].snapName, "b-2.c");
}

TEST(KeyScript, BadTokensAreRefusedWithTheirText) {
  // Each entry breaks one rule: unknown word, wrong quote length, unclosed quote, #n outside
  // 0..255, a wait with no number, two waits in a row, a wait with nothing after it, or a snap
  // name that is empty, leaves the directory, starts with a dot or holds a slash.
  const char* bad[] = {"sideways", "'ab'", "''", "'x", "\"open", "#256", "#-1", "#", "wait:", "wait:x",
                       "wait:5 wait:6 enter", "enter wait:5", "wait:5 \"\" enter", "snap:", "snap:../up", "snap:.hidden", "snap:a/b", "'€'"};
  for (const char* script : bad) {
    EXPECT_THROW(ParseKeyScript(script), KeyScriptError) << script;
  }
}

class HeadlessTest : public testing::PlatformTest {};

TEST_F(HeadlessTest, UntimedKeysAreTypedOnlyWhenTheProgramLooks) {
  UseScript("'a' 'b'");
  // Nothing is typed when the script loads; the first look types 'a', and BufferOnly checks the
  // buffer without typing 'b'.
  EXPECT_TRUE(Keyboard.bytes.empty());
  EXPECT_TRUE(Console.KeyWaiting());
  EXPECT_EQ(Keyboard.bytes.size(), 1u);  // one key per look
  EXPECT_TRUE(Console.KeyWaiting(KeyCheck::BufferOnly));
  EXPECT_EQ(Console.ReadKey(), 'a');
  EXPECT_EQ(Console.ReadKey(), 'b');
  EXPECT_EQ(NowMs(), 0u);
}

TEST_F(HeadlessTest, ABlockingReadJumpsTheClockToATimedKey) {
  UseScript("wait:300 'a' wait:50 'b'");
  // The delay leaves the clock at 100, short of 300, so ReadKey jumps it to 300; 'b' is due 50 ms
  // after that read, and 300+20 is still short, so the second read jumps to 350.
  Console.Delay(100);
  EXPECT_EQ(Console.ReadKey(), 'a');
  EXPECT_EQ(NowMs(), 300u);
  Console.Delay(20);
  EXPECT_EQ(Console.ReadKey(), 'b');
  EXPECT_EQ(NowMs(), 350u);  // 50 ms after 'a' was read
}

TEST_F(HeadlessTest, ATimedKeyLandsDuringADelayWhateverTheProgramDoes) {
  UseScript("wait:25 'a'");
  // The key is due at 25, so the first check at 10 finds nothing, and the key lands during the
  // third delay, which ends at 30.
  Console.Delay(10);
  EXPECT_FALSE(Console.KeyWaiting(KeyCheck::BufferOnly));
  Console.Delay(10);
  Console.Delay(10);
  EXPECT_TRUE(Console.KeyWaiting(KeyCheck::BufferOnly));
  EXPECT_EQ(NowMs(), 30u);
}

TEST_F(HeadlessTest, UntimedSnapshotsWaitForTheProgramToLook) {
  UseScript("snap:first 'a'");
  CellChar(1, 1) = 'Q';
  // The delay alone takes no snapshot; the ReadKey look takes it before typing 'a', so it shows
  // the 'Q' as the first cell of an 80-character row.
  Console.Delay(1000);
  EXPECT_FALSE(std::filesystem::exists(workDir_ / "first.txt"));
  EXPECT_EQ(Console.ReadKey(), 'a');
  EXPECT_TRUE(std::filesystem::exists(workDir_ / "first.png"));
  EXPECT_TRUE(std::filesystem::exists(workDir_ / "first.scr"));
  EXPECT_TRUE(std::filesystem::exists(workDir_ / "first.json"));
  std::ifstream text(workDir_ / "first.txt");
  std::string row1;
  std::getline(text, row1);
  EXPECT_EQ(row1.substr(0, 1), "Q");
  EXPECT_EQ(row1.size(), 80u);
}

TEST_F(HeadlessTest, ARunOutScriptEndsWithCode125AtTheNextLook) {
  // The look after the last key finds the script empty and throws ProgramEnd with code 125, and
  // final.png is written.
  UseScript("'a'");
  EXPECT_EQ(Console.ReadKey(), 'a');
  try {
    Console.KeyWaiting();
    FAIL() << "the script should have ended the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.kind, EndKind::ScriptEnded);
    EXPECT_EQ(end.code, 125);
  }
  EXPECT_TRUE(std::filesystem::exists(workDir_ / "final.png"));
}

TEST_F(HeadlessTest, ATimedKeyAlreadyDueIsTypedAtTheNextLook) {
  // A wait:0 after 'a' is due at once, so the next look types 'b' and the clock stays at 0.
  UseScript("'a' wait:0 'b'");
  EXPECT_EQ(Console.ReadKey(), 'a');
  EXPECT_TRUE(Console.KeyWaiting());
  EXPECT_EQ(Console.ReadKey(), 'b');
  EXPECT_EQ(NowMs(), 0u);
}

TEST_F(HeadlessTest, APollingLoopWithoutDelaysStillReachesATimedKey) {
  UseScript("wait:40 'a'");
  int looks = 0;
  while (!Console.KeyWaiting()) ++looks;
  EXPECT_GT(looks, 0);
  EXPECT_EQ(NowMs(), 40u);
}

}  // namespace
}  // namespace vlma1
