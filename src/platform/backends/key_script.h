// The key script of a headless run: what the "user" types and when snapshots
// are taken. Tokens are separated by white space; ';' outside quotes starts a
// comment to the end of the line.
//
//   enter esc up down left right pgup pgdn home end ins del tab bksp space
//   f1 ... f10      keys as the PC keyboard delivers them (Up is 0 then 72)
//   'c'             one typed character (UTF-8 in the script, CP437 typed)
//   "text"          one key per character
//   #N              the raw byte N (0 to 255)
//   wait:MS         the next key or snap happens MS milliseconds of virtual
//                   time after the previous key was read (or the run started)
//   snap:NAME       a snapshot (NAME of letters, digits, '_', '-', '.')
//
// A key or snap without wait: happens when the program next looks for a key
// and none is waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vlma1 {

struct ScriptItem {
  enum class Kind { Key, Snap };
  Kind kind = Kind::Key;
  std::vector<std::uint8_t> bytes;      // the key's bytes: one, or 0 and a scan code
  std::string snapName;                 // for Snap
  std::optional<std::uint32_t> waitMs;  // set by wait:
};

struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a key script; throws KeyScriptError naming the bad token.
std::vector<ScriptItem> ParseKeyScript(std::string_view text);

}  // namespace vlma1
