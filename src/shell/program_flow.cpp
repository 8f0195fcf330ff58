// The program's main sequence, run once from start to end: the command-line
// check, the snapshot of the user's DOS screen, the system lines, the
// sound-device menu, the interface menu, and on every way out the closing
// sequence that puts the DOS screen back exactly, cursor row included. Every
// whole-screen change goes FadeOut, one 4000-byte copy, FadeIn. The exit code
// is 1 on every path, the usage text and the normal end alike.
#include <array>
#include <string_view>

#include "shell/shell.h"

namespace vlma1 {

std::uint8_t SavedCursorRow = 1;
std::uint16_t SoundDeviceCode = kDeviceSilent;
bool MusicActive = false;

void ResetShellState() {
  SavedCursorRow = 1;
  SoundDeviceCode = kDeviceSilent;
  MusicActive = false;
}

namespace {

constexpr int kExitCode = 1;
constexpr const char* kDosScreenFile = "1.tmp";
constexpr const char* kMusicFileName = "VLMA1MUS.DAT";
constexpr std::uint16_t kMixingRate = 8000;
constexpr std::uint16_t kEffectsAsWritten = 0;
constexpr std::uint16_t kRepeatForEver = 4;
constexpr std::uint8_t kOpeningPiece = 17;
constexpr std::uint8_t kClosingPiece = 18;

enum class MusicForm { WithMusic, WithoutMusic };

constexpr std::array<std::string_view, 10> kUsageLines = {
    "",
    "Velmora Magazine Issue #1 (VGA options)",
    "Type :  VLMA1 n",
    "n    :  VGA Mode Option",
    "",
    "        0  for 320x200x256c",
    "        1  for 640x400x256c",
    "        2  for 640x480x256c",
    "        3  for 800x600x256c",
    "        4  for 1024x768x256c",
};

bool ValidModeOption(const std::vector<std::string>& args) {
  if (args.size() < 2) return true;
  const std::string& option = args[1];
  return option.size() == 1 && option[0] >= '0' && option[0] <= '4';
}

// The usage text goes below whatever the DOS screen shows, and to the real
// standard output, where the user reads it once the program has ended.
[[noreturn]] void ShowUsage() {
  std::string printed = "\n";
  Console.LineBreak();
  Console.SetTextColor(7);
  Console.SetBackground(0);
  for (std::string_view line : kUsageLines) {
    Console.WriteText(line);
    Console.LineBreak();
    printed += std::string(line) + "\n";
  }
  HostPrint(printed);
  Halt(kExitCode);
}

void ClearToBlack() {
  FadeOut(10);
  Console.SetBackground(0);
  Console.ClearWindow();
  FadeIn(0);
}

void ShowMenuScreen(BuiltInScreen screen) {
  FadeOut(10);
  Console.SetBackground(0);
  ShowBuiltInScreen(screen);
  FadeIn(10);
  Console.SetBackground(0);
  Console.SetTextColor(10);
}

// Every device choice, "Silent" included, lets the player look for its
// devices; only a real device starts the music. Its status is not looked at:
// music that cannot start leaves the magazine silent.
void StartMusic(std::uint16_t device) {
  SoundDeviceCode = device;
  MusicPrepare();
  MusicActive = SoundDeviceCode != kDeviceSilent;
  if (!MusicActive) return;
  std::uint16_t status = 0;
  MusicSetVolumes(255, 255, 255, 255);
  MusicStart(status, SoundDeviceCode, kMixingRate, kEffectsAsWritten, kRepeatForEver, kMusicFileName);
}

// The closing sequence. The music plays on through the closing piece and the
// fades and stops only once the DOS screen is back.
[[noreturn]] void CloseMagazine(MusicForm form) {
  ClearToBlack();
  ViewAnsi(kClosingPiece);
  FadeOut(10);
  LoadScreenFile(kDosScreenFile);
  Console.MoveCursor(1, SavedCursorRow);
  FadeIn(10);
  if (form == MusicForm::WithMusic && MusicActive) MusicStop();
  SetCursorShape(1);
  FlushKeyboard();
  Halt(kExitCode);
}

}  // namespace

void RunMagazine(const std::vector<std::string>& args) {
  StartConsoleServices();
  Console.SetBreakChecking(BreakChecking::Off);
  if (!ValidModeOption(args)) ShowUsage();

  // The DOS screen is kept, then the system lines go under the prompt.
  SavedCursorRow = static_cast<std::uint8_t>(Console.CursorRow());
  SaveScreenFile(kDosScreenFile);
  Console.MoveCursor(1, SavedCursorRow);
  Console.LineBreak();
  ShowSystemInfo();
  Console.Delay(1000);
  CursorOff();

  ShowMenuScreen(BuiltInScreen::SoundMenuScreen);
  std::optional<std::uint16_t> device = SoundDeviceMenu();
  if (!device) CloseMagazine(MusicForm::WithoutMusic);
  StartMusic(*device);

  ClearToBlack();
  ViewAnsi(kOpeningPiece);

  ShowMenuScreen(BuiltInScreen::InterfaceMenuScreen);
  if (std::optional<int> interface = InterfaceMenu()) InterfaceMainMenu(*interface);
  CloseMagazine(MusicForm::WithMusic);
}

}  // namespace vlma1
