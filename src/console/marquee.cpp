// MarqueePrompt: the animated prompt line at the foot of the ANSI viewer.
//
// Each pass sends two white sparks with a light-grey halo from the third
// character at each end toward each other, one character per step, leaving
// grey text behind; after the pass the whole line is grey again. Between the
// steps the keyboard is checked: Enter, Esc, Up, Down, PgUp, PgDn and "V"
// ("v" counts as "V") end the animation at once and stay in LastKey, and so
// do the viewer's added Home and End, as extended keys only; other keys are
// dropped. A key still waiting at the end of a pass ends it whatever it is.
// The form of the key that ended it goes back to the viewer, the one caller.
// Character k of the text stands at screen column column + k.
//
// The spark groups reach up to four characters past the middle and three
// before it. Characters outside the text are skipped, so a text of any
// length, even an empty one, is safe; from seven characters on nothing is
// ever skipped.
#include <algorithm>
#include <optional>

#include "console/console.h"

namespace vlma1 {

namespace {

constexpr std::uint8_t kGrey = 8;
constexpr std::uint8_t kLightGrey = 7;
constexpr std::uint8_t kWhite = 15;

bool EndsMarquee(KeyPress press) {
  constexpr std::uint8_t kEnding[] = {kKeyEnter, kKeyEsc, kKeyUp, kKeyPgUp, kKeyDown, kKeyPgDn, kKeyV};
  return std::find(std::begin(kEnding), std::end(kEnding), press.code) != std::end(kEnding) ||
         IsExtendedKey(press, kKeyHome) || IsExtendedKey(press, kKeyEnd);
}

KeyPress ReadMarqueeKey() {
  KeyPress press = ReadKeyPress();
  if (press.code == 'v') press.code = kKeyV;
  LastKey = press.code;
  return press;
}

class Marquee {
 public:
  Marquee(const std::string& text, int column, int row) : text_(text), column_(column), row_(row) {}

  // Writes five characters starting with character `first`, in five colours.
  void Group(int first, const std::uint8_t (&colours)[5]) const {
    for (int k = 0; k < 5; ++k) Put(first + k, colours[k]);
  }

  void Put(int k, std::uint8_t colour) const {
    if (k < 1 || k > Length()) return;
    Console.MoveCursor(column_ + k, row_);
    Console.SetTextColor(colour);
    Console.WriteChar(static_cast<std::uint8_t>(text_[static_cast<std::size_t>(k - 1)]));
  }

  void AllGrey() const {
    Console.MoveCursor(column_ + 1, row_);
    Console.SetTextColor(kGrey);
    Console.WriteText(text_);
  }

  int Length() const { return static_cast<int>(text_.size()); }

 private:
  std::string text_;
  int column_;
  int row_;
};

// If a key waits, reads it; when it is one that ends the marquee, its form.
std::optional<KeyForm> MarqueeKeyCheck() {
  if (!Console.KeyWaiting()) return std::nullopt;
  const KeyPress press = ReadMarqueeKey();
  if (!EndsMarquee(press)) return std::nullopt;
  return press.form;
}

}  // namespace

KeyForm MarqueePrompt(const std::string& text, std::uint8_t column, std::uint8_t row, std::uint16_t delay) {
  // The prompt is a string of at most 255 characters.
  const Marquee marquee(text.substr(0, 255), column, row);
  const int length = marquee.Length();
  // The colours of a five-character group: the spark, and the spark moving on.
  constexpr std::uint8_t kLight[5] = {kLightGrey, kLightGrey, kWhite, kLightGrey, kLightGrey};
  constexpr std::uint8_t kTrailLeft[5] = {kGrey, kGrey, kWhite, kLightGrey, kLightGrey};
  constexpr std::uint8_t kTrailRight[5] = {kLightGrey, kLightGrey, kWhite, kGrey, kGrey};

  for (;;) {
    for (int i = 1; i <= length / 2; ++i) {
      marquee.Group(i, kLight);
      marquee.Group(length - i - 3, kLight);
      if (const auto form = MarqueeKeyCheck()) return *form;
      Console.Delay(delay);
      if (const auto form = MarqueeKeyCheck()) return *form;
      marquee.Group(i, kTrailLeft);
      marquee.Group(length - i - 3, kTrailRight);
      if (const auto form = MarqueeKeyCheck()) return *form;
    }
    marquee.AllGrey();
    if (Console.KeyWaiting()) return ReadMarqueeKey().form;
  }
}

}  // namespace vlma1
