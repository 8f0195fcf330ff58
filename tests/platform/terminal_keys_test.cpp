// Checks the terminal key decoder: the byte sequences that xterm, VTE, tmux,
// screen, rxvt and the Linux console send become the PC's key bytes; typed
// UTF-8 becomes CP437 or nothing; stray and unknown sequences vanish without
// taking the key after them; and a lone ESC turns into Esc only once the
// input has been quiet for the pause, whatever way the bytes were split.
#include "platform/backends/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vlma1 {
namespace {

using Keys = std::vector<PcKey>;

PcKey Ch(std::uint8_t code) { return PcKey{KeyKind::Character, code}; }
PcKey Ex(std::uint8_t scanCode) { return PcKey{KeyKind::Extended, scanCode}; }

std::string Printable(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == 0x1B) {
      out += "ESC ";
    } else if (c < 0x20 || c >= 0x7F) {
      out += "\\x" + std::to_string(c) + " ";
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Feeds everything at once, then lets the pause pass.
Keys DecodeAll(std::string_view bytes) {
  TerminalKeyDecoder decoder;
  Keys keys;
  decoder.Feed(bytes, keys);
  decoder.Settle(TerminalKeyDecoder::kEscapePauseMs, keys);
  return keys;
}

struct Case {
  std::string_view bytes;
  Keys keys;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Printable(c.bytes));
    EXPECT_EQ(DecodeAll(c.bytes), c.keys);
  }
}

TEST(TerminalKeys, CursorAndEditingKeysGiveTheirScanCodesInEveryDialect) {
  ExpectCases({
      // xterm and VTE in normal cursor mode, and tmux and screen.
      {"\x1b[A", {Ex(72)}},
      {"\x1b[B", {Ex(80)}},
      {"\x1b[C", {Ex(77)}},
      {"\x1b[D", {Ex(75)}},
      {"\x1b[H", {Ex(71)}},
      {"\x1b[F", {Ex(79)}},
      // Application cursor mode (SS3).
      {"\x1bOA", {Ex(72)}},
      {"\x1bOB", {Ex(80)}},
      {"\x1bOC", {Ex(77)}},
      {"\x1bOD", {Ex(75)}},
      {"\x1bOH", {Ex(71)}},
      {"\x1bOF", {Ex(79)}},
      // The numbered editing keys: screen, tmux, the Linux console, rxvt.
      {"\x1b[1~", {Ex(71)}},
      {"\x1b[7~", {Ex(71)}},
      {"\x1b[4~", {Ex(79)}},
      {"\x1b[8~", {Ex(79)}},
      {"\x1b[2~", {Ex(82)}},
      {"\x1b[3~", {Ex(83)}},
      {"\x1b[5~", {Ex(73)}},
      {"\x1b[6~", {Ex(81)}},
      // Modifiers are tolerated: Ctrl-Up, Shift-End, Ctrl-Del, rxvt's Ctrl-PgUp and Shift-Ins.
      {"\x1b[1;5A", {Ex(72)}},
      {"\x1b[1;2F", {Ex(79)}},
      {"\x1b[3;5~", {Ex(83)}},
      {"\x1b[5^", {Ex(73)}},
      {"\x1b[2$", {Ex(82)}},
      {"\x1b[a", {Ex(72)}},
      {"\x1bOd", {Ex(75)}},
      {"\x1b[Z", {Ex(15)}},
  });
}

TEST(TerminalKeys, FunctionKeysGiveF1ToF10InEveryDialect) {
  ExpectCases({
      {"\x1bOP", {Ex(59)}},    {"\x1bOQ", {Ex(60)}},    {"\x1bOR", {Ex(61)}},    {"\x1bOS", {Ex(62)}},
      {"\x1b[11~", {Ex(59)}},  {"\x1b[12~", {Ex(60)}},  {"\x1b[13~", {Ex(61)}},  {"\x1b[14~", {Ex(62)}},
      {"\x1b[[A", {Ex(59)}},   {"\x1b[[B", {Ex(60)}},   {"\x1b[[C", {Ex(61)}},   {"\x1b[[D", {Ex(62)}},
      {"\x1b[[E", {Ex(63)}},   {"\x1b[15~", {Ex(63)}},  {"\x1b[17~", {Ex(64)}},  {"\x1b[18~", {Ex(65)}},
      {"\x1b[19~", {Ex(66)}},  {"\x1b[20~", {Ex(67)}},  {"\x1b[21~", {Ex(68)}},  {"\x1b[1;2P", {Ex(59)}},
      {"\x1b[15;5~", {Ex(63)}}, {"\x1bO2Q", {Ex(60)}},
  });
}

TEST(TerminalKeys, ControlBytesGiveThePcKeysOfEnterBackspaceTabAndCtrlLetters) {
  ExpectCases({
      {"\r", {Ch(13)}},
      {"\n", {Ch(13)}},
      {"\x7f", {Ch(8)}},
      {"\x08", {Ch(8)}},
      {"\t", {Ch(9)}},
      {"\x03", {Ch(3)}},     // Ctrl-C is a key, not an interrupt
      {"\x1c", {Ch(28)}},    // Ctrl-\ likewise
      {"\x01\x1a", {Ch(1), Ch(26)}},
      {std::string_view("\0", 1), {Ex(3)}},  // Ctrl-@: never a bare 0 in the queue
      {"\x1bOM", {Ch(13)}},  // keypad Enter in application mode
  });
}

TEST(TerminalKeys, AltWithLetterOrDigitGivesThePcAltCodes) {
  ExpectCases({
      {"\x1bq", {Ex(16)}},
      {"\x1bx", {Ex(45)}},
      {"\x1bm", {Ex(50)}},
      {"\x1b" "1", {Ex(120)}},
      {"\x1b" "0", {Ex(129)}},
  });
}

TEST(TerminalKeys, TypedTextBecomesCp437AndCharactersWithoutAGlyphAreDropped) {
  ExpectCases({
      {"a Z~", {Ch('a'), Ch(' '), Ch('Z'), Ch('~')}},
      {"\xc3\xa9", {Ch(0x82)}},              // é
      {"\xc3\x87\xc3\xbc", {Ch(0x80), Ch(0x81)}},  // Çü
      {"\xe2\x96\x91", {Ch(0xB0)}},          // ░
      {"\xe2\x98\xba", {Ch(0x01)}},          // ☺ types the byte that draws it
      {"\xc2\xa0", {Ch(0xFF)}},              // no-break space
      {"\xe2\x82\xac", {}},                  // € has no CP437 form
      {"\xf0\x9f\x98\x80x", {Ch('x')}},     // nor has an emoji
      {"\xc2\x85", {}},                      // a C1 control is no key
      {"\xff" "a", {Ch('a')}},               // a byte that starts nothing
      {"\x80" "b", {Ch('b')}},               // a stray continuation byte
      {"\xc3" "c", {Ch('c')}},               // a lead byte cut short
      {"\xc1\x81", {}},                      // an overlong 'A'
      {"\xe0\x81\x81", {}},                  // another
  });
}

TEST(TerminalKeys, UnknownSequencesVanishWithoutTakingTheNextKey) {
  ExpectCases({
      {"\x1b[99~a", {Ch('a')}},            // an unknown number
      {"\x1b[?1;2cb", {Ch('b')}},          // a device report
      {"\x1b[200~c", {Ch('c')}},           // paste start, never asked for
      {"\x1b[1$pd", {Ex(71), Ch('p'), Ch('d')}},  // rxvt's Shift-Home, then text
      {"\x1b[ qe", {Ch('e')}},             // intermediates: nothing of ours
      {"\x1b[E" "f", {Ch('f')}},           // keypad 5 has no PC key here
      {"\x1bOzg", {Ch('g')}},              // unknown SS3 final
      {"\x1b[[Zh", {Ch('h')}},             // unknown Linux-console final
      {"\x1b[12\rx", {Ch(13), Ch('x')}},   // a sequence broken off by Enter
      {"\x1b[1;5\x1b[A", {Ex(72)}},        // broken off by the next sequence
      {"\x1bO\x1b[B", {Ex(80)}},
      {"\x1b[[\x7f", {Ch(8)}},
      {"\x1b[23~\x1b[24~i", {Ch('i')}},   // F11 and F12: the BIOS read never returns them
  });
}

// Input the magazine never asked for but a terminal may send anyway: mouse
// reports in the three encodings and control strings (title, colour and
// setting reports). Each is followed by a key that must survive.
const std::string kLongTitle = "\x1b]0;" + std::string(100, 't') + "\x07";
const std::string kLongCsi = "\x1b[" + std::string(60, '1') + ";2H";

TEST(TerminalKeys, MouseReportsAndControlStringsAreNeverTyped) {
  ExpectCases({
      {"\x1b[<0;10;5Ma", {Ch('a')}},               // SGR press
      {"\x1b[<0;10;5mb", {Ch('b')}},               // SGR release
      {"\x1b[<64;200;60Mc", {Ch('c')}},            // SGR wheel far out
      {"\x1b[M !!d", {Ch('d')}},                   // X10: button, column, row as bytes
      {"\x1b[M#\xff\xff" "e", {Ch('e')}},             // X10 past column 95: raw high bytes
      {"\x1b[M\x1b[Af", {Ch('f')}},                // the three bytes are the report whatever they are
      {"\x1b[32;10;5Mg", {Ch('g')}},               // urxvt
      {"\x1b]11;rgb:0000/0000/0000\x07h", {Ch('h')}},  // OSC ended by BEL
      {"\x1b]0;title\x1b\\i", {Ch('i')}},           // OSC ended by ESC backslash
      {"\x1bP1$r0m\x1b\\j", {Ch('j')}},             // DCS setting report
      {"\x1b_apc\x1b\\k", {Ch('k')}},               // APC
      {"\x1b^pm\x07l", {Ch('l')}},                  // PM
      {"\x1b]0;cut\x1b[Am", {Ex(72), Ch('m')}},     // a string broken off by a key
      {"\x1b]\x07\x1b]\x07n", {Ch('n')}},           // empty strings back to back
  });
}

TEST(TerminalKeys, AnOverlongSequenceIsDroppedAndInputGoesOn) {
  std::string noise = "\x1b[" + std::string(100, '1') + "A" + "z";
  EXPECT_EQ(DecodeAll(noise), Keys{Ch('z')});
}

TEST(TerminalKeys, LongAndUnknownSequencesAreDroppedWholeWhereverTheReadsSplitThem) {
  const std::string noise[] = {kLongTitle, kLongCsi, "\x1b[M !!", "\x1b[<0;10;5M", "\x1b]0;x\x1b\\", "\x1bP" + std::string(50, 'p') + "\x1b\\"};
  for (const std::string& sequence : noise) {
    const std::string whole = sequence + "k";
    for (std::size_t split = 1; split < whole.size(); ++split) {
      SCOPED_TRACE(Printable(whole) + " split at " + std::to_string(split));
      TerminalKeyDecoder decoder;
      Keys keys;
      decoder.Feed(std::string_view(whole).substr(0, split), keys);
      decoder.Settle(TerminalKeyDecoder::kEscapePauseMs - 1, keys);
      decoder.Feed(std::string_view(whole).substr(split), keys);
      EXPECT_EQ(keys, Keys{Ch('k')});
      EXPECT_FALSE(decoder.Pending());
    }
  }
}

// Found by fuzz/terminal_keys_fuzz.cpp: a sequence too long to wait for
// whole was read by other rules once the reads split it, so a parameter
// byte after an intermediate was typed or swallowed by where the split fell.
TEST(TerminalKeys, LongSequencesEndOrBreakOffAlikeWhereverTheReadsSplitThem) {
  struct LongCase {
    std::string bytes;
    Keys keys;
  };
  const LongCase cases[] = {
      {"\x1b[" + std::string(30, '6') + "'3k", {Ch('3'), Ch('k')}},  // a parameter after an intermediate breaks it off
      {"\x1b[" + std::string(40, '1') + " 5k", {Ch('5'), Ch('k')}},
      {"\x1b[" + std::string(40, '1') + "$Ak", {Ch('k')}},  // too long for rxvt's '$': an intermediate, A ends it
  };
  for (const LongCase& c : cases) {
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      SCOPED_TRACE(Printable(c.bytes) + " split at " + std::to_string(split));
      TerminalKeyDecoder decoder;
      Keys keys;
      decoder.Feed(std::string_view(c.bytes).substr(0, split), keys);
      decoder.Feed(std::string_view(c.bytes).substr(split), keys);
      decoder.Settle(TerminalKeyDecoder::kEscapePauseMs, keys);
      EXPECT_EQ(keys, c.keys);
    }
  }
}

TEST(TerminalKeys, SkippingALongSequenceEndsWithThePause) {
  const std::string unfinished[] = {"\x1b]0;" + std::string(40, 'a'), "\x1b[" + std::string(40, '2'), "\x1b]0;" + std::string(40, 'a') + "\x1b"};
  for (const std::string& bytes : unfinished) {
    SCOPED_TRACE(Printable(bytes));
    TerminalKeyDecoder decoder;
    Keys keys;
    decoder.Feed(bytes, keys);
    EXPECT_TRUE(decoder.Pending()) << "the terminal backend wakes to settle only what is pending";
    decoder.Settle(TerminalKeyDecoder::kEscapePauseMs, keys);
    EXPECT_FALSE(decoder.Pending());
    decoder.Feed("z", keys);
    EXPECT_EQ(keys, Keys{Ch('z')});
  }
}

TEST(TerminalKeys, LoneEscBecomesEscOnlyAfterThePause) {
  TerminalKeyDecoder decoder;
  Keys keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Settle(0, keys);
  decoder.Settle(TerminalKeyDecoder::kEscapePauseMs - 1, keys);
  EXPECT_TRUE(keys.empty()) << "still within the pause";
  decoder.Settle(TerminalKeyDecoder::kEscapePauseMs, keys);
  EXPECT_EQ(keys, Keys{Ch(27)});
  EXPECT_FALSE(decoder.Pending());
  decoder.Settle(TerminalKeyDecoder::kEscapePauseMs * 10, keys);
  EXPECT_EQ(keys, Keys{Ch(27)}) << "settling twice types nothing more";
}

TEST(TerminalKeys, SequencesSplitAcrossReadsWithinThePauseAreWhole) {
  const std::string_view sequences[] = {"\x1b[A", "\x1bOP", "\x1b[15~", "\x1b[[E", "\x1b[1;5D", "\xe2\x96\x91"};
  for (std::string_view whole : sequences) {
    for (std::size_t split = 1; split < whole.size(); ++split) {
      SCOPED_TRACE(Printable(whole) + " split at " + std::to_string(split));
      TerminalKeyDecoder decoder;
      Keys keys;
      decoder.Feed(whole.substr(0, split), keys);
      decoder.Settle(TerminalKeyDecoder::kEscapePauseMs - 1, keys);
      EXPECT_TRUE(keys.empty());
      decoder.Feed(whole.substr(split), keys);
      EXPECT_EQ(keys, DecodeAll(whole));
      EXPECT_FALSE(decoder.Pending());
    }
  }
}

TEST(TerminalKeys, EscFollowedByEscOrAnotherKeyGivesEscThenThatKey) {
  ExpectCases({
      {"\x1b\x1b", {Ch(27), Ch(27)}},
      {"\x1b\x1b[A", {Ch(27), Ex(72)}},
      {"\x1b\r", {Ch(27), Ch(13)}},
      {"\x1b" "A", {Ch(27), Ch('A')}},
      {"\x1b\xc3\xa9", {Ch(27), Ch(0x82)}},
  });
}

TEST(TerminalKeys, UnfinishedInputAfterThePauseIsDroppedAndDecodingGoesOn) {
  const std::string_view unfinished[] = {"\x1b[", "\x1b[1;", "\x1bO", "\x1b[[", "\xe2\x96"};
  for (std::string_view bytes : unfinished) {
    SCOPED_TRACE(Printable(bytes));
    TerminalKeyDecoder decoder;
    Keys keys;
    decoder.Feed(bytes, keys);
    decoder.Settle(TerminalKeyDecoder::kEscapePauseMs, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_FALSE(decoder.Pending());
    decoder.Feed("q", keys);
    EXPECT_EQ(keys, Keys{Ch('q')});
  }
}

}  // namespace
}  // namespace vlma1
