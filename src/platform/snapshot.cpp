// Snapshot files. See snapshot.h.
#include "platform/snapshot.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/text_console.h"
#include "platform/text_renderer.h"
#include "platform/trace.h"
#include "platform/video.h"

namespace vlma1 {

std::string SnapshotDir;

std::string TextScreenAsUtf8() {
  std::string out;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) line += static_cast<char>(CellChar(column, row));
    out += Cp437ToUtf8(line);
    out += '\n';
  }
  return out;
}

namespace {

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

bool WriteWhole(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

void WriteSnapshot(const std::string& name) {
  std::string base = (SnapshotDir.empty() ? std::string(".") : SnapshotDir) + "/" + name;
  TraceEvent("snap " + name);
  bool ok = true;
  try {
    ok = WritePng(base + ".png", RenderTextScreen(Video, BlinkPhase::Shown, CursorDrawing::Left));
  } catch (const std::exception& error) {
    std::cerr << "vlma1: snapshot " << name << ": " << error.what() << "\n";
    ok = false;
  }
  ok = WriteWhole(base + ".txt", TextScreenAsUtf8()) && ok;
  ok = WriteWhole(base + ".scr", std::string(Video.text.begin(), Video.text.end())) && ok;
  ok = WriteWhole(base + ".json", SnapshotJson()) && ok;
  if (!ok) std::cerr << "vlma1: could not write every file of the snapshot " << base << "\n";
}

void WriteSnapshotIfAsked(const std::string& name) {
  if (!SnapshotDir.empty()) WriteSnapshot(name);
}

}  // namespace vlma1
