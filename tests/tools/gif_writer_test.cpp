// The starter kit's GIF writer, read back through the magazine's own
// decoder (vlma1-inspect picture --raw): pictures that fill the LZW table
// and clear it many times over, one flat colour, and a two-colour table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tools/gif_writer.h"

namespace vlma1::tools {
namespace {

namespace fs = std::filesystem;

// Each case writes a picture with EncodeGif, has the decoder turn it into a raw screen dump, and
// compares that dump with the source pixels.
TEST(GifWriter, TheMagazinesDecoderReadsBackEveryPixel) {
  struct Case {
    const char* what;
    int width, height, colours;
    bool random;
  };
  const Case cases[] = {
      {"random pixels, the table cleared many times", 320, 200, 256, true},
      {"random pixels of four colours", 301, 77, 4, true},
      {"one flat colour", 320, 200, 16, false},
      {"two colours, the smallest table", 17, 5, 2, true},
  };
  // The process id in the folder name keeps two test processes that run at once from writing over
  // each other's picture.gif and out.raw.
  const fs::path dir = fs::temp_directory_path() / ("vlma1-gif-writer-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A fixed seed gives the same pixels on every run, so a failing case can be repeated.
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<GifColour> palette;
    // Entry i is (i, 255 - i, i * 7) cut to bytes; for example, i = 40 gives (40, 215, 24), since
    // 280 wraps to 24.
    for (int i = 0; i < c.colours; ++i) palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 7)});
    // Cases that are not random keep every pixel at the last index, which is 15 for the flat
    // 16-colour picture.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width * c.height), static_cast<std::uint8_t>(c.colours - 1));
    if (c.random) {
      for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(random() % static_cast<unsigned>(c.colours));
    }
    const std::vector<std::uint8_t> gif = EncodeGif(c.width, c.height, pixels, palette);
    std::ofstream(dir / "picture.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));

    // Standard error is merged into the pipe, so the decoder's messages can be attached to each
    // failed expectation below.
    const std::string command = std::string(VLMA1_INSPECT_TOOL) + " picture " + (dir / "picture.gif").string() + " --png " + (dir / "out.png").string() +
                                " --raw " + (dir / "out.raw").string() + " --mode 0 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char chunk[512];
      // Reads until end of stream in 512-byte chunks; if popen fails, output stays empty and the
      // size check below fails.
      for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, got);
      pclose(pipe);
    }
    std::ifstream in(dir / "out.raw", std::ios::binary);
    const std::vector<std::uint8_t> screen((std::istreambuf_iterator<char>(in)), {});
    // The dump is always a full 320 by 200 screen, whatever the picture's size, and this assertion
    // stops before any indexing into a missing or short file.
    ASSERT_EQ(screen.size(), 320u * 200u) << output;
    int wrong = 0;
    for (int y = 0; y < c.height; ++y) {
      // The picture sits at the top-left, so screen rows step by 320 and source rows by the width;
      // at 301 wide, pixel (0, 1) compares screen[320] with pixels[301].
      for (int x = 0; x < c.width; ++x) wrong += screen[static_cast<std::size_t>(y * 320 + x)] != pixels[static_cast<std::size_t>(y * c.width + x)];
    }
    EXPECT_EQ(wrong, 0) << output;
    // Status 0: the stream ends cleanly, no table overrun, no code past the end.
    EXPECT_NE(output.find("status 0"), std::string::npos) << output;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vlma1::tools
