// The kitty encoder. See terminal_kitty.h.
//
// chafa 1.12 has a kitty encoder of its own, but it base64-encodes each chunk
// with its own padding, which spoils the last bytes of every chunk (every
// 128th pixel part transparent); here the image is encoded whole (GLib's
// base64, which libchafa brings) and only then cut into chunks.
#include "platform/backends/terminal_kitty.h"

#include <glib.h>

#include <memory>
#include <string_view>

namespace vlma1 {

namespace {

constexpr std::string_view kStringEnd = "\x1b\\";
// At most this many base64 characters a command; a multiple of four, so
// every chunk but the last holds whole groups.
constexpr std::size_t kKittyChunk = 4096;

struct GFree {
  void operator()(gchar* text) const { g_free(text); }
};

void AppendNumber(std::string& out, std::uint32_t value) { out += std::to_string(value); }

}  // namespace

std::string KittyImage(std::span<const std::uint8_t> rgb, int width, int height, int columns, int rows) {
  const std::unique_ptr<gchar, GFree> encoded(g_base64_encode(rgb.data(), rgb.size()));
  const std::string_view data(encoded.get());

  std::string out = "\x1b_Ga=T,f=24,s=";
  AppendNumber(out, static_cast<std::uint32_t>(width));
  out += ",v=";
  AppendNumber(out, static_cast<std::uint32_t>(height));
  out += ",c=";
  AppendNumber(out, static_cast<std::uint32_t>(columns));
  out += ",r=";
  AppendNumber(out, static_cast<std::uint32_t>(rows));
  out += ",C=1,q=2,";
  for (std::size_t at = 0; at < data.size(); at += kKittyChunk) {
    if (at > 0) out += "\x1b_G";
    const bool more = at + kKittyChunk < data.size();
    out += more ? "m=1;" : "m=0;";
    out += data.substr(at, kKittyChunk);
    out += kStringEnd;
  }
  return out;
}

}  // namespace vlma1
