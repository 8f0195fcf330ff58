// Code page 437, the PC's character set, as Unicode.
//
// Every byte the magazine puts on screen is a CP437 glyph. Snapshots, the
// terminal and the data-file tools need the Unicode character that draws the
// same glyph: this table gives it for all 256 bytes, the control-code glyphs
// 1 to 31 and 127 (smiley faces, arrows, the house) included. Byte 0 is the
// blank glyph and maps to U+0000; callers that print text show it as a blank.
// Header-only so the build's own tools can use it before the library exists.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlma1 {

inline constexpr char16_t kCp437Glyphs[] =
    u"\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    u" !\"#$%&'()*+,-./0123456789:;<=>?"
    u"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    u"`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof(kCp437Glyphs) / sizeof(char16_t) == 257, "one glyph per byte plus the terminator");

// The Unicode character drawn by a CP437 byte.
constexpr char16_t Cp437ToUnicode(std::uint8_t byte) { return kCp437Glyphs[byte]; }

// The CP437 byte that draws a Unicode character, if there is one.
constexpr std::optional<std::uint8_t> UnicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  for (int b = 0; b < 256; ++b) {
    if (kCp437Glyphs[b] == c) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

// Appends the UTF-8 form of a Unicode character below U+10000.
inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// CP437 bytes as UTF-8 text; byte 0 becomes a blank.
inline std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char ch : bytes) {
    auto b = static_cast<std::uint8_t>(ch);
    AppendUtf8(out, b == 0 ? U' ' : Cp437ToUnicode(b));
  }
  return out;
}

// Decodes one UTF-8 character from text at pos, advancing pos. Malformed
// input yields U+FFFD and moves on by one byte, so every loop ends.
inline char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::uint8_t lead = byte(pos);
  int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra == 0) {
    ++pos;
    return lead;
  }
  if (extra < 0 || pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return U'\uFFFD';
  }
  char32_t c = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    std::uint8_t next = byte(pos + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return U'\uFFFD';
    }
    c = (c << 6) | (next & 0x3F);
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace vlma1
