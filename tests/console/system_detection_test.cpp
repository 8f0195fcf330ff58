// Checks the processor and host detection behind the two start-up lines.
//
// DetectCpu is driven by a fake processor built from the traits the
// self-tests tell apart (which flag bits stick, whether the shift count is
// taken modulo 32, whether an interrupt cuts a doubly prefixed string
// instruction short, which prefetched code runs, whether the ID flag flips);
// the fake counts its calls, so the cache can be seen to run no test at all.
// The host tests are driven by a fake DOS that answers only the requests a
// real resident program answers, with the registers it expects; anything
// else comes back unchanged, as from a DOS with nothing resident.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform_fixture.h"

namespace vlma1 {
namespace {

// What a processor does with the flags register: bits that always read as 1,
// and bits a program can set.
struct FlagsBehaviour {
  std::uint16_t forcedOn;
  std::uint16_t settable;
};
constexpr FlagsBehaviour kEarlyFlags{0xF002, 0x0FD5};  // 8086 to 80188, V20, V30
constexpr FlagsBehaviour kRealMode286Flags{0x0002, 0x0FD5};
constexpr FlagsBehaviour kThirtyTwoBitFlags{0x0002, 0x7FD5};

struct CpuTraits {
  FlagsBehaviour flags;
  bool shiftCountModulo32 = false;        // the 80186 and later
  bool stringCutShortByInterrupt = false; // the Intel early parts
  bool runsPrefetchedIncrement = false;   // a store into fetched code goes unseen
  bool storeAheadSeen = false;            // the 80386
  bool idFlagFlips = false;               // the Pentium
  bool hasThirtyTwoBitFlags = false;      // the ID test may run at all
};

class FakeProcessor final : public ProcessorProbe {
 public:
  explicit FakeProcessor(const CpuTraits& traits) : traits_(traits) {}

  std::uint16_t FlagsRoundTrip(std::uint16_t value) override {
    ++calls;
    return static_cast<std::uint16_t>((value & traits_.flags.settable) | traits_.flags.forcedOn);
  }
  bool StoreAheadTakesEffect() override {
    ++calls;
    return traits_.storeAheadSeen;
  }
  bool IdFlagToggles() override {
    ++calls;
    if (!traits_.hasThirtyTwoBitFlags) ADD_FAILURE() << "the 32-bit flags test ran on a processor without them";
    return traits_.idFlagFlips;
  }
  std::uint8_t ShiftRightByte(std::uint8_t value, std::uint8_t count) override {
    ++calls;
    if (traits_.shiftCountModulo32) count &= 31;
    return count >= 8 ? 0 : static_cast<std::uint8_t>(value >> count);
  }
  std::uint16_t RepeatedLoadWithTwoPrefixes(std::uint16_t count) override {
    ++calls;
    return traits_.stringCutShortByInterrupt ? static_cast<std::uint16_t>(count / 3) : 0;
  }
  bool PrefetchedIncrementRuns() override {
    ++calls;
    return traits_.runsPrefetchedIncrement;
  }

  int calls = 0;

 private:
  CpuTraits traits_;
};

struct CpuCase {
  const char* what;
  CpuTraits traits;
  std::uint8_t cpuClass;
  const char* line;
};

const CpuCase kCpuCases[] = {
    {"8088", {kEarlyFlags, false, true, true}, 0, "\xFE Intel 8088 detected"},
    {"8086", {kEarlyFlags, false, true, false}, 1, "\xFE Intel 8086 detected"},
    {"NEC V20", {kEarlyFlags, false, false, false}, 2, "\xFE NEC V20 detected"},
    {"NEC V30", {kEarlyFlags, false, false, true}, 3, "\xFE NEC V30 detected"},
    {"80188", {kEarlyFlags, true, true, true}, 4, "\xFE Intel 80188 detected"},
    {"80186", {kEarlyFlags, true, true, false}, 5, "\xFE Intel 80186 detected"},
    {"80286", {kRealMode286Flags, true}, 6, "\xFE 80286 detected"},
    {"80386", {kThirtyTwoBitFlags, true, false, false, true, false, true}, 7, "\xFE 80386 detected"},
    {"80486", {kThirtyTwoBitFlags, true, false, false, false, false, true}, 8, "\xFE 80486 detected"},
    {"Pentium", {kThirtyTwoBitFlags, true, false, false, false, true, true}, 9, "\xFE Intel Pentium detected"},
    // Bits 12 to 15 must all stick for the early family, and bits 12 to 14
    // must all stay clear for the 80286.
    {"bit 15 free", {{0x7002, 0x0FD5}, true, false, false, false, true, true}, 9, "\xFE Intel Pentium detected"},
    {"only bit 12 settable", {{0x0002, 0x1FD5}, true, false, false, false, false, true}, 8, "\xFE 80486 detected"},
};

std::string Trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

class SystemDetection : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ResetCpuDetection();
  }
  void TearDown() override {
    ResetCpuDetection();
    PlatformTest::TearDown();
  }

  // Runs ShowSystemInfo where the start-up runs it, below the prompt line.
  static void ShowBelowPrompt() {
    Console.MoveCursor(1, 2);
    ShowSystemInfo();
  }
};

// ---------------------------------------------------------------------------
// Processor

TEST_F(SystemDetection, DetectCpuTellsTheTenClassesApart) {
  for (const CpuCase& c : kCpuCases) {
    SCOPED_TRACE(c.what);
    FakeProcessor processor(c.traits);
    Processor = &processor;
    ResetCpuDetection();
    EXPECT_EQ(DetectCpu(), c.cpuClass);
  }
}

TEST_F(SystemDetection, SecondDetectCpuRunsNoTestAndReturnsTheFirstResult) {
  for (const CpuCase& c : kCpuCases) {
    SCOPED_TRACE(c.what);
    FakeProcessor processor(c.traits);
    Processor = &processor;
    ResetCpuDetection();
    const std::uint8_t first = DetectCpu();
    const int callsOfFirst = processor.calls;
    EXPECT_GT(callsOfFirst, 0);

    FakeProcessor other(kCpuCases[0].traits);  // another answer, were it asked
    Processor = &other;
    EXPECT_EQ(DetectCpu(), first);
    EXPECT_EQ(other.calls, 0);
  }
}

TEST_F(SystemDetection, ProcessorLineNamesEachClass) {
  for (const CpuCase& c : kCpuCases) {
    SCOPED_TRACE(c.what);
    FakeProcessor processor(c.traits);
    Processor = &processor;
    ResetCpuDetection();
    SetTextMode();
    Console.Reset();
    ShowBelowPrompt();
    EXPECT_EQ(Trimmed(RowText(2)), c.line);
  }
}

// ---------------------------------------------------------------------------
// Host

struct HostAnswers {
  std::optional<std::uint16_t> enhancedModeCheck{}; // AX after INT 2Fh AX=4680h
  std::optional<std::uint16_t> windowsVersion{};   // AX after INT 2Fh AX=1600h
  bool fourDos = false;                            // answers INT 2Fh AX=D44Dh BX=0
  std::uint16_t dosVersion = 0x0005;               // AX after INT 21h AH=30h: AL major, AH minor
  std::optional<std::uint16_t> desqview{};         // BX after the DESQview request
};

class FakeDos final : public DosServices {
 public:
  explicit FakeDos(const HostAnswers& answers) : answers_(answers) {}

  void Int21(Registers& regs) override {
    if (regs.ah() == 0x30) {
      regs.ax = answers_.dosVersion;
    } else if (regs.ah() == 0x2B) {
      const bool desqviewAsked = regs.ax == 0x2B01 && regs.cx == 0x4445 && regs.dx == 0x5351;
      if (answers_.desqview && desqviewAsked) {
        regs.ax = 0x2B00;
        regs.bx = *answers_.desqview;
      } else {
        regs.ax = static_cast<std::uint16_t>((regs.ax & 0xFF00) | 0xFF);  // an invalid date, refused
      }
    }
  }

  void Int2F(Registers& regs) override {
    if (regs.ax == 0x4680 && answers_.enhancedModeCheck) {
      regs.ax = *answers_.enhancedModeCheck;
    } else if (regs.ax == 0x1600 && answers_.windowsVersion) {
      regs.ax = *answers_.windowsVersion;
    } else if (regs.ax == 0xD44D && regs.bx == 0 && answers_.fourDos) {
      regs.ax = 0x44DD;
    }
  }

 private:
  HostAnswers answers_;
};

struct HostCase {
  const char* what;
  HostAnswers answers;
  const char* line;
};

TEST_F(SystemDetection, HostLineNamesTheFirstEnvironmentFoundInTheOrderWindows4DosOs2Desqview) {
  const HostCase kCases[] = {
      {"plain DOS 5.0", {}, "\xFE Running under: DOS 5.0"},
      {"DOS 6.22", {.dosVersion = 0x1606}, "\xFE Running under: DOS 6.22"},
      {"enhanced-mode check with a silent version query",
       {.enhancedModeCheck = 0x0000, .windowsVersion = 0x0000},
       "\xFE Running under: Windows  0.0"},
      {"Windows 3.1", {.windowsVersion = 0x0A03}, "\xFE Running under: Windows  3.10"},
      {"Windows/386 2.x answering AL=FFh", {.windowsVersion = 0x00FF}, "\xFE Running under: Windows  255.0"},
      {"version query answering AL=80h", {.windowsVersion = 0x0080}, "\xFE Running under: DOS 5.0"},
      {"4DOS", {.fourDos = true}, "\xFE Running under: 4DOS"},
      {"4DOS inside Windows", {.windowsVersion = 0x0A03, .fourDos = true}, "\xFE Running under: Windows  3.10"},
      {"OS/2 2.0", {.dosVersion = 0x0014}, "\xFE Running under: OS/2"},
      {"4DOS under OS/2", {.fourDos = true, .dosVersion = 0x0014}, "\xFE Running under: 4DOS"},
      {"DOS major 10", {.dosVersion = 0x1E0A}, "\xFE Running under: DOS 10.30"},
      {"DESQview 2.26", {.desqview = 0x021A}, "\xFE Running under: DESQView 2.26"},
      {"DESQview under OS/2", {.dosVersion = 0x0014, .desqview = 0x021A}, "\xFE Running under: OS/2"},
  };
  for (const HostCase& c : kCases) {
    SCOPED_TRACE(c.what);
    FakeDos dos(c.answers);
    Dos = &dos;
    SetTextMode();
    Console.Reset();
    ShowBelowPrompt();
    EXPECT_EQ(Trimmed(RowText(2)), "\xFE Intel Pentium detected");
    EXPECT_EQ(Trimmed(RowText(3)), c.line);
    EXPECT_EQ(Console.CursorColumn(), 1) << "the second line ends with a line break";
    EXPECT_EQ(Console.CursorRow(), 4);
  }
}

TEST_F(SystemDetection, DefaultHostShowsAPentiumUnderDos5) {
  Poke(1, 1, "C:\\VLMA1>VLMA1", 0x07);
  ShowBelowPrompt();
  EXPECT_EQ(Trimmed(RowText(1)), "C:\\VLMA1>VLMA1");
  EXPECT_EQ(Trimmed(RowText(2)), "\xFE Intel Pentium detected");
  EXPECT_EQ(Trimmed(RowText(3)), "\xFE Running under: DOS 5.0");
  EXPECT_EQ(Trimmed(RowText(4)), "");
}

TEST_F(SystemDetection, WithoutDesqviewItsVersionWordIsZero) {
  std::uint16_t version = 0x1234;
  EXPECT_FALSE(IsDesqview(version));
  EXPECT_EQ(version, 0);

  FakeDos dos(HostAnswers{.desqview = 0x021A});
  Dos = &dos;
  EXPECT_TRUE(IsDesqview(version));
  EXPECT_EQ(version, 0x021A);
}

}  // namespace
}  // namespace vlma1
