// Graphics start-up for a picture, and the wait that ends one.
//
// StartGraphics registers "svga256" before every picture; registering a name
// already in the driver table gives its number back, so repeated pictures
// never fill the table. Failures end the program with the viewer's own two
// messages, after the display is back and the music stopped.
#include <string>

#include "picture/picture.h"

namespace vlma1 {

namespace {
constexpr int kTableFullExitCode = 1;
constexpr int kGraphicsErrorExitCode = 99;
constexpr int kWaitTextColour = 15;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscape = 27;
}  // namespace

void StartGraphics(std::int16_t mode, std::span<const std::uint8_t> colours, int count) {
  const int driver = RegisterDriver(kPictureDriver);
  if (driver == kGrError) FailWithMessage(kTableFullExitCode, "Graphics Table Full");
  InitGraph(driver, mode, "");
  if (const int result = GraphResult(); result != kGrOk) {
    FailWithMessage(kGraphicsErrorExitCode, "Graphics Error: " + GraphErrorMsg(result) + "\n");
  }

  ClearDevice();
  SetColor(kWaitTextColour);
  const std::string waitText = "Please wait. . .";
  // Integer division truncating toward zero, as the 32-bit arithmetic did.
  const std::int32_t x = (GetMaxX() - TextWidth(waitText)) / 2;
  const std::int32_t y = (GetMaxY() - TextHeight("P")) / 2;
  MoveTo(x, y);
  OutText(waitText);
  MoveTo(0, 0);

  // The table's 8-bit levels as the DAC's 6-bit ones. The wait text, drawn
  // in index 15, now shows in the picture's colour 15.
  for (int i = 0; i < count && static_cast<std::size_t>(i) * 3 + 2 < colours.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 3;
    SetRgbPalette(i, colours[at] >> 2, colours[at + 1] >> 2, colours[at + 2] >> 2);
  }
}

std::uint8_t WaitForEnterOrEscape() {
  for (;;) {
    std::uint8_t key = Console.ReadKey();
    if (key == 0) key = Console.ReadKey();
    if (key == kEnter || key == kEscape) return key;
  }
}

}  // namespace vlma1
