// Snapshots: what the display shows at one moment, for tests and tools.
// Natively they are files (snapshot_files.cpp): NAME.png always (the screen
// as the user sees it, in the colours the DAC holds then, blinking
// characters in their shown phase, the cursor not drawn); in text mode also
// NAME.txt (25 lines of 80 characters, UTF-8), NAME.scr (the 4000 bytes of
// video memory), NAME.pal (the 768 DAC bytes) and NAME.json (mode, cursor,
// blink mode, console window and attribute, time); in graphics mode NAME.raw,
// NAME.pal and NAME.json. In the browser page they are objects of the page
// (backends/web_snapshot.cpp) holding the same bytes.
#pragma once

#include <string>

namespace vlma1 {

// The folder snapshots go to; empty when none were asked for.
extern std::string SnapshotDir;

// Writes the snapshot NAME into SnapshotDir (the current directory when it is
// empty). A failure is reported on standard error and the run goes on.
void WriteSnapshot(const std::string& name);

// Where a snapshot goes: files natively, the page in a browser. One of the
// two definitions is linked into each program; WriteSnapshot calls it.
void StoreSnapshot(const std::string& name);

// Writes the snapshot only when snapshots were asked for (SnapshotDir set).
void WriteSnapshotIfAsked(const std::string& name);

// The 25 lines of the text screen as UTF-8, each ended by a newline.
std::string TextScreenAsUtf8();

}  // namespace vlma1
