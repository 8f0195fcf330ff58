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

// SVGA256.BGI, as the sample issue ships it, for graphics start-up.
inline void HoldDriverInMemory() {
  static MemoryFile driver("SVGA256.BGI");
  const std::string bytes = DriverFileBytes(kPictureDriver);
  driver.Assign(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vlma1::fuzz
