// Fuzzes the GIF picture with any bytes, read from memory: the headers, the
// sub-blocks and the LZW data must stay inside their buffers, the drawing
// inside the framebuffer, and every picture must end. The input's last byte
// picks the graphics mode (0 to 4), so that clipping at every screen size is
// reached; a file that ends with the GIF trailer is drawn in 320x200.
//
// Graphics start once per mode and stay on: a mode set clears up to 768 KB,
// far more than decoding a small picture costs, so the picture is opened and
// decoded (GifPicture::Decode, the drawing Display does once graphics are
// on) in the mode as it stands, and only a change of mode starts graphics
// again. The palette a picture brings is not loaded: that loop is bounded by
// the colour table and reads nothing else. The driver is a memory file, so
// no file is read or written per input.
#include <cstdint>
#include <span>

#include "fuzz_machine.h"

namespace {

void EnterMode(std::int16_t mode) {
  if (vlma1::Graphics.active && vlma1::Graphics.mode == mode) return;
  vlma1::StartGraphics(mode, {}, 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vlma1::fuzz::HoldDriverInMemory();
  vlma1::fuzz::FreshMachine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    EnterMode(static_cast<std::int16_t>(size > 0 ? (data[size - 1] + 1) % vlma1::kSvgaModes.size() : 0));
    vlma1::HeapBox<vlma1::GifPicture> picture(vlma1::GifPicture::kChargeBytes, "fuzz");
    picture->OpenBytes(std::span<const std::uint8_t>(data, size), 0);
    picture->Decode();
  } catch (const vlma1::ProgramEnd&) {
    // Graphics that cannot start end the program: a clean end, not a crash.
    vlma1::fuzz::FreshMachine();
  }
  return 0;
}
