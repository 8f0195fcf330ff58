// Snapshots: what the display shows at one moment, written as files for tests
// and tools. NAME.png always (the screen as the user sees it, in the colours
// the DAC holds then, blinking characters in their shown phase, the cursor
// not drawn); in text mode also NAME.txt (25 lines of 80 characters, UTF-8),
// NAME.scr (the 4000 bytes of video memory) and NAME.json (mode, cursor,
// blink mode, console window and attribute, time).
#pragma once

#include <string>

namespace vlma1 {

// The folder snapshots go to; empty when none were asked for.
extern std::string SnapshotDir;

// Writes the snapshot NAME into SnapshotDir (the current directory when it is
// empty). A failure is reported on standard error and the run goes on.
void WriteSnapshot(const std::string& name);

// Writes the snapshot only when snapshots were asked for (SnapshotDir set).
void WriteSnapshotIfAsked(const std::string& name);

// The 25 lines of the text screen as UTF-8, each ended by a newline.
std::string TextScreenAsUtf8();

}  // namespace vlma1
