// Checks the kitty encoder byte for byte: the keys of the first command, the
// pixels' base64, and the cut into commands of at most 4096 characters, m=1
// on all but the last, with no empty command when the data fills the last
// chunk exactly.
#include "platform/backends/terminal_kitty.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vlma1 {
namespace {

// `count` copies of `text`.
std::string Repeated(std::string_view text, std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += text;
  return out;
}

// `count` pixels of FF 00 80, whose base64 is "/wCA" each.
std::vector<std::uint8_t> Pixels(std::size_t count) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t k = 0; k < count; ++k) rgb.insert(rgb.end(), {0xFF, 0x00, 0x80});
  return rgb;
}

TEST(TerminalKitty, TwoPixelsGoInOneCommandWithTheirSizeAndCells) {
  // Red, then 00 AA 55: "/wAA" "AKpV".
  const std::vector<std::uint8_t> rgb = {0xFF, 0x00, 0x00, 0x00, 0xAA, 0x55};
  EXPECT_EQ(KittyImage(rgb, 2, 1, 3, 4), "\x1b_Ga=T,f=24,s=2,v=1,c=3,r=4,C=1,q=2,m=0;/wAAAKpV\x1b\\");
}

TEST(TerminalKitty, TheBase64IsCutIntoCommandsOf4096Characters) {
  struct Case {
    const char* name;
    int width;
    int height;
    std::string expected;
  };
  const Case cases[] = {
      {"1024 pixels fill one command exactly", 32, 32,
       "\x1b_Ga=T,f=24,s=32,v=32,c=8,r=6,C=1,q=2,m=0;" + Repeated("/wCA", 1024) + "\x1b\\"},
      {"1025 pixels take a second command for the last one", 1025, 1,
       "\x1b_Ga=T,f=24,s=1025,v=1,c=8,r=6,C=1,q=2,m=1;" + Repeated("/wCA", 1024) + "\x1b\\" + "\x1b_Gm=0;/wCA\x1b\\"},
      {"2049 pixels: two full commands and a third", 2049, 1,
       "\x1b_Ga=T,f=24,s=2049,v=1,c=8,r=6,C=1,q=2,m=1;" + Repeated("/wCA", 1024) + "\x1b\\" + "\x1b_Gm=1;" +
           Repeated("/wCA", 1024) + "\x1b\\" + "\x1b_Gm=0;/wCA\x1b\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> rgb = Pixels(static_cast<std::size_t>(c.width * c.height));
    EXPECT_EQ(KittyImage(rgb, c.width, c.height, 8, 6), c.expected);
  }
}

}  // namespace
}  // namespace vlma1
