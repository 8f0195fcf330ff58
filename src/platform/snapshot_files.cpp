// Snapshots as files in SnapshotDir, for tests, tools and scripts: NAME.png
// always; in text mode NAME.txt, NAME.scr, NAME.pal and NAME.json; in
// graphics mode NAME.raw, NAME.pal and NAME.json. See snapshot.h.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/png_writer.h"
#include "platform/snapshot.h"
#include "platform/text_console.h"
#include "platform/text_renderer.h"
#include "platform/video.h"

namespace vlma1 {

namespace {

// Built by hand: every value is a number or true/false, so nothing needs quoting or escaping. The
// cursor comes from Video, the window and attribute from Console.
std::string SnapshotJson() {
  std::string json = "{\n";
  json += "  \"mode\": \"text\",\n";
  json += "  \"time\": " + std::to_string(NowMs()) + ",\n";
  json += "  \"cursor\": {\"column\": " + std::to_string(Video.cursorColumn) + ", \"row\": " + std::to_string(Video.cursorRow) +
          ", \"visible\": " + (CursorVisible() ? "true" : "false") + ", \"start\": " + std::to_string(Video.cursorStart) +
          ", \"end\": " + std::to_string(Video.cursorEnd) + "},\n";
  json += std::string("  \"blink\": ") + (Video.blink == BlinkMode::Blink ? "true" : "false") + ",\n";
  json += "  \"window\": {\"left\": " + std::to_string(Console.WindowLeft()) + ", \"top\": " + std::to_string(Console.WindowTop()) +
          ", \"right\": " + std::to_string(Console.WindowRight()) + ", \"bottom\": " + std::to_string(Console.WindowBottom()) + "},\n";
  json += "  \"attribute\": " + std::to_string(Console.Attribute()) + "\n";
  json += "}\n";
  return json;
}

// Graphics mode has no cursor or console window; it reports the mode number, the pixel size and
// the drawing position held in Graphics.
std::string GraphicsSnapshotJson() {
  std::string json = "{\n";
  json += "  \"mode\": " + std::to_string(Graphics.mode) + ",\n";
  json += "  \"time\": " + std::to_string(NowMs()) + ",\n";
  json += "  \"width\": " + std::to_string(Graphics.width) + ",\n";
  json += "  \"height\": " + std::to_string(Graphics.height) + ",\n";
  json += "  \"position\": {\"x\": " + std::to_string(Graphics.x) + ", \"y\": " + std::to_string(Graphics.y) + "}\n";
  json += "}\n";
  return json;
}

// Any earlier file of the name is truncated. The result is the stream's state after the write, so
// a failed open and a short write both give false, with no reason given.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

// In graphics mode: the picture at the mode's resolution, the framebuffer's
// palette indexes, the DAC and the mode.
bool WriteGraphicsSnapshot(const std::string& base) {
  // Each later line puts the write before `&& ok`, so a failed file never stops the next from
  // being tried: if the .png fails, .raw, .pal and .json are still written and the result is
  // false.
  bool ok = WritePng(base + ".png", GraphicsScreenIndexed(Graphics, Video.dac));
  ok = WriteWhole(base + ".raw", std::string(Graphics.pixels.begin(), Graphics.pixels.end())) && ok;
  ok = WriteWhole(base + ".pal", std::string(Video.dac.begin(), Video.dac.end())) && ok;
  return WriteWhole(base + ".json", GraphicsSnapshotJson()) && ok;
}

void StoreSnapshot(const std::string& name) {
  // The folder is made on the first snapshot, so a script can name a new one.
  if (!SnapshotDir.empty()) {
    std::error_code ignored;
    // Errors are dropped here; a folder that cannot be made shows up as every file write failing.
    std::filesystem::create_directories(SnapshotDir, ignored);
  }
  // With SnapshotDir "out" and name "exit", base is "out/exit" and the files become out/exit.png,
  // out/exit.txt and so on; with no folder set, "./exit".
  std::string base = (SnapshotDir.empty() ? std::string(".") : SnapshotDir) + "/" + name;
  if (Graphics.active) {
    if (!WriteGraphicsSnapshot(base)) std::cerr << "vlma1: could not write every file of the snapshot " << base << "\n";
    return;
  }
  bool ok = true;
  // A throw from rendering is caught so the four plain files are still written and the run goes
  // on.
  try {
    ok = WritePng(base + ".png", RenderTextScreen(Video, BlinkPhase::Shown, CursorDrawing::Left));
  } catch (const std::exception& error) {
    std::cerr << "vlma1: snapshot " << name << ": " << error.what() << "\n";
    ok = false;
  }
  ok = WriteWhole(base + ".txt", TextScreenAsUtf8()) && ok;
  ok = WriteWhole(base + ".scr", std::string(Video.text.begin(), Video.text.end())) && ok;
  ok = WriteWhole(base + ".pal", std::string(Video.dac.begin(), Video.dac.end())) && ok;
  ok = WriteWhole(base + ".json", SnapshotJson()) && ok;
  // One line covers every failure, after every file has been tried.
  if (!ok) std::cerr << "vlma1: could not write every file of the snapshot " << base << "\n";
}

}  // namespace vlma1
