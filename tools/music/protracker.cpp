// Writes a Module out as the bytes of a ProTracker "M.K." file. See
// protracker.h for the layout and the checks.
#include "protracker.h"

#include <algorithm>

namespace vlma1::music {

namespace {

class ByteWriter {
 public:
  void Byte(unsigned value) { bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF)); }
  void Word(std::size_t value) {
    Byte(static_cast<unsigned>(value >> 8));
    Byte(static_cast<unsigned>(value));
  }
  // Text padded with zero bytes to exactly `size`.
  void Text(const std::string& text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) Byte(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

void CheckSample(const Sample& sample, int slot) {
  auto fault = [&](const std::string& what) { throw CompositionFault("sample " + std::to_string(slot) + " (" + sample.name + "): " + what); };
  if (sample.name.size() > kNameSize) fault("name longer than 22 characters");
  if (sample.data.size() % 2 != 0 || sample.data.size() > 2 * 0xFFFF) fault("length not a whole number of words up to 65535");
  if (sample.volume > 64 || sample.finetune > 15) fault("volume or finetune out of range");
  if (sample.repeatStart % 2 != 0 || sample.repeatLength % 2 != 0 || sample.repeatLength < 2) fault("repeat not in whole words");
  if (!sample.data.empty() && sample.repeatStart + sample.repeatLength > sample.data.size()) fault("repeat runs past the end");
}

void CheckCell(const Cell& cell, std::size_t pattern) {
  bool known = cell.period == 0 || std::find(kPeriods.begin(), kPeriods.end(), cell.period) != kPeriods.end();
  if (!known) throw CompositionFault("pattern " + std::to_string(pattern) + ": period " + std::to_string(cell.period) + " is not in the table");
  if (cell.instrument > kSampleSlots || cell.effect > 0xF) throw CompositionFault("pattern " + std::to_string(pattern) + ": bad cell");
}

void WriteHeader(ByteWriter& out, const Module& module) {
  out.Text(module.songName, kSongNameSize);
  for (const Sample& sample : module.samples) {
    out.Text(sample.name, kNameSize);
    out.Word(sample.data.size() / 2);
    out.Byte(sample.finetune);
    out.Byte(sample.volume);
    out.Word(sample.data.empty() ? 0 : sample.repeatStart / 2);
    out.Word(sample.data.empty() ? 1 : sample.repeatLength / 2);
  }
  out.Byte(static_cast<unsigned>(module.orders.size()));
  out.Byte(127);  // the restart byte of ProTracker's files; players start the song over from its first position
  for (int i = 0; i < kOrderSlots; ++i) out.Byte(i < static_cast<int>(module.orders.size()) ? module.orders[i] : 0);
  out.Text("M.K.", 4);
}

// Each cell is four bytes: the instrument's high nibble and the period's top
// four bits, the period's low byte, the instrument's low nibble and the
// command, the parameter.
void WritePattern(ByteWriter& out, const Pattern& pattern) {
  for (const Cell& cell : pattern) {
    out.Byte((cell.instrument & 0xF0u) | (cell.period >> 8 & 0x0Fu));
    out.Byte(cell.period & 0xFFu);
    out.Byte((cell.instrument & 0x0Fu) << 4 | cell.effect);
    out.Byte(cell.param);
  }
}

}  // namespace

std::vector<std::uint8_t> WriteModule(const Module& module) {
  if (module.songName.size() > kSongNameSize) throw CompositionFault("song name longer than 20 characters");
  if (module.orders.empty() || module.orders.size() > kOrderSlots) throw CompositionFault("the song needs 1 to 128 positions");
  for (std::uint8_t order : module.orders) {
    if (order >= module.patterns.size()) throw CompositionFault("position names pattern " + std::to_string(order) + ", which does not exist");
  }
  // ProTracker stores patterns up to the highest one the order table names.
  std::size_t stored = *std::max_element(module.orders.begin(), module.orders.end()) + 1u;
  if (stored != module.patterns.size()) throw CompositionFault("a pattern is never played");
  for (int slot = 0; slot < kSampleSlots; ++slot) CheckSample(module.samples[slot], slot + 1);
  for (std::size_t p = 0; p < module.patterns.size(); ++p) {
    for (const Cell& cell : module.patterns[p]) CheckCell(cell, p);
  }

  ByteWriter out;
  WriteHeader(out, module);
  for (const Pattern& pattern : module.patterns) WritePattern(out, pattern);
  for (const Sample& sample : module.samples) {
    for (std::int8_t value : sample.data) out.Byte(static_cast<std::uint8_t>(value));
  }
  return out.Take();
}

}  // namespace vlma1::music
