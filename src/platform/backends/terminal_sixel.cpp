// The sixel encoder. See terminal_sixel.h.
//
// chafa 1.12 has a sixel encoder of its own, but it builds its palette from
// a sample of the pixels, which shifts colours and loses small details in a
// colour of their own (a yellow dot on red and blue came out grey); the DAC
// itself makes a better palette, so the image is encoded here.
//
// A band is encoded in three steps: its colours and the bits of their own
// pixels column by column; each colour's stroke, in paint order, as the
// fewest runs of equal sixels that paint all its own pixels and none of a
// colour painted before it; the strokes packed into passes and written.
#include "platform/backends/terminal_sixel.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <string_view>

namespace vlma1 {

namespace {

// DCS with P2=1 (pixels not drawn stay as they are; here every pixel is
// drawn), then the data; ST ends it.
constexpr std::string_view kSixelStart = "\x1bP0;1;0q";
constexpr std::string_view kStringEnd = "\x1b\\";
// A run of at least this many equal sixels is written as a repeat (three
// take as many bytes either way).
constexpr int kSixelMinRepeat = 4;
constexpr char kNoSixel = '?';

void AppendNumber(std::string& out, std::uint32_t value) {
  char digits[10];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Appends a run of `count` equal sixels.
void AppendSixels(std::string& out, char sixel, int count) {
  if (count >= kSixelMinRepeat) {
    out += '!';
    AppendNumber(out, static_cast<std::uint32_t>(count));
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// The raster attributes, and the DAC entries the picture uses as colour
// registers.
void AppendHeader(std::string& out, std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac) {
  std::array<bool, 256> used{};
  for (std::uint8_t index : indexes) used[index] = true;

  out += "\"1;1;";
  AppendNumber(out, static_cast<std::uint32_t>(width));
  out += ';';
  AppendNumber(out, static_cast<std::uint32_t>(height));
  for (std::size_t entry = 0; entry < used.size(); ++entry) {
    if (!used[entry]) continue;
    out += '#';
    AppendNumber(out, static_cast<std::uint32_t>(entry));
    out += ";2";
    for (std::size_t k = 0; k < 3; ++k) {
      out += ';';
      AppendNumber(out, (DacLevelTo8Bit(dac[entry * 3 + k]) * 100u + 127u) / 255u);
    }
  }
}

}  // namespace

void SixelEncoder::Encode(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac, std::string& out) {
  out += kSixelStart;
  AppendHeader(out, indexes, width, height, dac);
  slotOf_.fill(-1);
  selected_ = -1;
  for (int top = 0; top < height; top += 6) {
    if (top > 0) out += '-';
    EncodeBand(indexes.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(width), width, std::min(6, height - top), out);
  }
  out += kStringEnd;
}

// The stroke of a colour over its columns first..last that paints its own
// bits and may paint those in later_: runs as long as they can be, each the
// bits its columns need. Appends its sixels to `sixels` when given; returns
// what it costs in bytes.
int SixelEncoder::Runs(const std::uint8_t* own, int first, int last, std::vector<char>* sixels) const {
  int cost = 0;
  for (int x = first; x <= last;) {
    std::uint8_t need = 0;
    std::uint8_t allowed = 0x3F;
    int end = x;
    for (; end <= last; ++end) {
      const std::uint8_t wantNeed = need | own[end];
      const std::uint8_t wantAllowed = allowed & static_cast<std::uint8_t>(own[end] | later_[static_cast<std::size_t>(end)]);
      if ((wantNeed & ~wantAllowed) != 0) break;
      need = wantNeed;
      allowed = wantAllowed;
    }
    const int count = end - x;
    cost += count < kSixelMinRepeat ? count : 2 + (count < 10 ? 1 : count < 100 ? 2 : count < 1000 ? 3 : 4);
    if (sixels != nullptr) sixels->insert(sixels->end(), static_cast<std::size_t>(count), static_cast<char>(kNoSixel + need));
    x = end;
  }
  return cost;
}

void SixelEncoder::EncodeBand(const std::uint8_t* band, int width, int rows, std::string& out) {
  const std::size_t w = static_cast<std::size_t>(width);

  // The band's colours, each in a slot, with its own bits column by column.
  for (std::uint8_t colour : colours_) slotOf_[colour] = -1;
  colours_.clear();
  for (std::size_t i = 0; i < w * static_cast<std::size_t>(rows); ++i) {
    if (slotOf_[band[i]] < 0) {
      slotOf_[band[i]] = static_cast<int>(colours_.size());
      colours_.push_back(band[i]);
    }
  }
  const std::size_t slots = colours_.size();
  bits_.assign(slots * w, 0);
  pixels_.assign(slots, 0);
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* line = band + static_cast<std::size_t>(k) * w;
    const auto bit = static_cast<std::uint8_t>(1u << k);
    for (std::size_t x = 0; x < w; ++x) {
      const std::size_t slot = static_cast<std::size_t>(slotOf_[line[x]]);
      bits_[slot * w + x] |= bit;
      ++pixels_[slot];
    }
  }

  // Each colour's columns: from the first that holds one of its pixels to the last.
  first_.resize(slots);
  last_.resize(slots);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::uint8_t* own = bits_.data() + slot * w;
    int first = 0;
    while (own[first] == 0) ++first;
    int last = width - 1;
    while (own[last] == 0) --last;
    first_[slot] = first;
    last_[slot] = last;
  }

  // Paint order: most pixels first (they may paint over the most), then by
  // register. (Choosing each colour by the cost of its stroke instead saved
  // under 0.1 % of the bytes on the sample issue's pictures at six times the
  // time.)
  order_.resize(slots);
  std::iota(order_.begin(), order_.end(), 0);
  std::sort(order_.begin(), order_.end(), [this](int a, int b) {
    const auto sa = static_cast<std::size_t>(a), sb = static_cast<std::size_t>(b);
    return pixels_[sa] != pixels_[sb] ? pixels_[sa] > pixels_[sb] : colours_[sa] < colours_[sb];
  });

  // Each colour's stroke, in paint order: what it may paint over is what
  // the colours after it paint.
  later_.assign(w, 0);
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::uint8_t* own = bits_.data() + slot * w;
    for (int x = first_[slot]; x <= last_[slot]; ++x) later_[static_cast<std::size_t>(x)] |= own[x];
  }
  chars_.clear();
  strokes_.clear();
  for (int index : order_) {
    const auto slot = static_cast<std::size_t>(index);
    const std::uint8_t* own = bits_.data() + slot * w;
    for (int x = first_[slot]; x <= last_[slot]; ++x) later_[static_cast<std::size_t>(x)] &= static_cast<std::uint8_t>(~own[x]);
    strokes_.push_back(Stroke{colours_[slot], first_[slot], last_[slot], chars_.size()});
    Runs(own, first_[slot], last_[slot], &chars_);
  }

  // Passes: a stroke goes into the first pass after every earlier stroke
  // it overlaps where no stroke of that pass overlaps it.
  for (auto& pass : passes_) pass.clear();
  std::size_t passCount = 0;
  for (std::size_t i = 0; i < strokes_.size(); ++i) {
    Stroke& stroke = strokes_[i];
    auto overlaps = [&stroke](const Stroke& other) { return other.first <= stroke.last && stroke.first <= other.last; };
    int earliest = 0;
    for (std::size_t j = 0; j < i; ++j) {
      if (overlaps(strokes_[j])) earliest = std::max(earliest, strokes_[j].pass + 1);
    }
    std::size_t pass = static_cast<std::size_t>(earliest);
    for (; pass < passCount; ++pass) {
      const bool free = std::none_of(passes_[pass].begin(), passes_[pass].end(), [&](int j) { return overlaps(strokes_[static_cast<std::size_t>(j)]); });
      if (free) break;
    }
    if (pass == passCount) {
      ++passCount;
      if (passes_.size() < passCount) passes_.emplace_back();
    }
    stroke.pass = static_cast<int>(pass);
    std::vector<int>& strokes = passes_[pass];
    const auto at = std::find_if(strokes.begin(), strokes.end(), [&](int j) { return strokes_[static_cast<std::size_t>(j)].first > stroke.first; });
    strokes.insert(at, static_cast<int>(i));
  }

  // The passes, each from the band's left edge.
  for (std::size_t pass = 0; pass < passCount; ++pass) {
    if (pass > 0) out += '$';
    int at = 0;
    for (int index : passes_[pass]) {
      const Stroke& stroke = strokes_[static_cast<std::size_t>(index)];
      AppendSixels(out, kNoSixel, stroke.first - at);
      if (stroke.colour != selected_) {
        out += '#';
        AppendNumber(out, stroke.colour);
        selected_ = stroke.colour;
      }
      const char* sixels = chars_.data() + stroke.chars;
      const int count = stroke.last - stroke.first + 1;
      for (int x = 0; x < count;) {
        int end = x + 1;
        while (end < count && sixels[end] == sixels[x]) ++end;
        AppendSixels(out, sixels[x], end - x);
        x = end;
      }
      at = stroke.last + 1;
    }
  }
}

std::string SixelImage(std::span<const std::uint8_t> indexes, int width, int height, const DacPalette& dac) {
  std::string out;
  SixelEncoder().Encode(indexes, width, height, dac, out);
  return out;
}

}  // namespace vlma1
