// What the fuzz targets that run the magazine's own code share: a fresh
// stand-in PC for every input, and the graphics driver held in memory.
//
// Every input runs on a machine just switched on: text mode, an empty
// keyboard and heap, a headless backend typing the given keys. Nothing is
// written to the disk: the targets put their input under the name the code
// opens with a MemoryFile, and the driver file that graphics start-up reads
// is a memory file too, made once for the whole run.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "picture/picture.h"
#include "platform/backends/headless.h"
#include "platform/files.h"

namespace vlma1::fuzz {

// Switches the stand-in PC on afresh, with `keys` as the key script.
inline void FreshMachine(std::vector<ScriptItem> keys = {}) {
  ResetPlatform();
  ActiveBackend = std::make_unique<HeadlessBackend>(std::move(keys));
}

// A fresh machine for one input, switched off again when the input is done,
// so that every input gives back all the memory it took. libFuzzer runs an
// input that allocates more blocks than it frees a second time, under the
// leak checker: a machine kept to the next input would send most inputs
// there.
class InputMachine {
 public:
  explicit InputMachine(std::vector<ScriptItem> keys = {}) { FreshMachine(std::move(keys)); }
  InputMachine(const InputMachine&) = delete;
  InputMachine& operator=(const InputMachine&) = delete;
  ~InputMachine() { ResetPlatform(); }
};

// SVGA256.BGI, as the sample issue ships it, for graphics start-up.
inline void HoldDriverInMemory() {
  static MemoryFile driver("SVGA256.BGI");
  const std::string bytes = DriverFileBytes(kPictureDriver);
  driver.Assign(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vlma1::fuzz
