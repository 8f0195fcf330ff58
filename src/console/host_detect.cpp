// The host tests and ShowSystemInfo's two start-up lines.
//
// Each test is an interrupt request to the DOS services stand-in; a request
// that nothing resident answers comes back with its registers unchanged,
// which every test reads as "absent". The tests run in the order Windows,
// 4DOS, OS/2, DESQview and the first that holds decides the line.
#include <array>
#include <string_view>

#include "console/console.h"

namespace vlma1 {

namespace {

// The processor lines, by class. 254 is the small square.
constexpr std::array<std::string_view, 10> kCpuLines = {
    "\xFE Intel 8088 detected",   "\xFE Intel 8086 detected", "\xFE NEC V20 detected",
    "\xFE NEC V30 detected",      "\xFE Intel 80188 detected", "\xFE Intel 80186 detected",
    "\xFE 80286 detected",        "\xFE 80386 detected",       "\xFE 80486 detected",
    "\xFE Intel Pentium detected",
};

Registers Int2F(std::uint16_t ax, std::uint16_t bx = 0) {
  Registers regs;
  regs.ax = ax;
  regs.bx = bx;
  Dos->Int2F(regs);
  return regs;
}

Registers DosVersion() {
  Registers regs;
  regs.ax = 0x3000;
  Dos->Int21(regs);
  return regs;
}

}  // namespace

bool IsWindows() {
  if (Int2F(0x4680).ax == 0) return true;
  std::uint8_t al = Int2F(0x1600).al();
  return al != 0x00 && al != 0x80;
}

std::uint16_t WindowsVersion() { return Int2F(0x1600).ax; }

bool IsFourDos() { return Int2F(0xD44D, 0).ax == 0x44DD; }

bool IsOs2() { return DosVersion().al() > 10; }

bool IsDesqview(std::uint16_t& version) {
  Registers regs;
  regs.ax = 0x2B01;
  regs.cx = 0x4445;  // "DE"
  regs.dx = 0x5351;  // "SQ"
  Dos->Int21(regs);
  if (regs.al() == 0xFF) {
    version = 0;
    return false;
  }
  version = regs.bx;
  return true;
}

void ShowSystemInfo() {
  Console.WriteText(kCpuLines[DetectCpu() % kCpuLines.size()]);
  Console.LineBreak();
  Console.WriteText("\xFE Running under: ");

  std::uint16_t desqview = 0;
  if (IsWindows()) {
    Console.WriteText("Windows  ");
    Console.WriteNumber(WindowsVersion() & 0xFF);
    Console.WriteText(".");
    Console.WriteNumber(WindowsVersion() >> 8);  // queried again, as the original did
  } else if (IsFourDos()) {
    Console.WriteText("4DOS");
  } else if (IsOs2()) {
    Console.WriteText("OS/2");
  } else if (IsDesqview(desqview)) {
    Console.WriteText("DESQView ");
    Console.WriteNumber(desqview >> 8);
    Console.WriteText(".");
    Console.WriteNumber(desqview & 0xFF);
  } else {
    Console.WriteText("DOS ");
    Console.WriteNumber(DosVersion().al());
    Console.WriteText(".");
    Console.WriteNumber(DosVersion().ah());
  }
  Console.LineBreak();
}

}  // namespace vlma1
