// The key script parser. See key_script.h.
#include "platform/backends/key_script.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/cp437.h"

namespace vlma1 {

namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t byte;      // the character, or 0 for an extended key
  std::uint8_t scanCode;  // for extended keys
};

// A byte of 0 marks an extended key, typed as 0 followed by the scan code.
constexpr std::array<NamedKey, 25> kNamedKeys = {{
    {"enter", 13, 0}, {"esc", 27, 0},   {"tab", 9, 0},     {"bksp", 8, 0},    {"space", 32, 0},
    {"up", 0, 72},    {"down", 0, 80},  {"left", 0, 75},   {"right", 0, 77},  {"pgup", 0, 73},
    {"pgdn", 0, 81},  {"home", 0, 71},  {"end", 0, 79},    {"ins", 0, 82},    {"del", 0, 83},
    {"f1", 0, 59},    {"f2", 0, 60},    {"f3", 0, 61},     {"f4", 0, 62},     {"f5", 0, 63},
    {"f6", 0, 64},    {"f7", 0, 65},    {"f8", 0, 66},     {"f9", 0, 67},     {"f10", 0, 68},
}};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Rejects empty digits, trailing characters ("12x"), signs, overflow and values above `limit`.
std::optional<std::uint32_t> ParseNumber(std::string_view digits, std::uint32_t limit) {
  std::uint32_t value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value > limit) return std::nullopt;
  return value;
}

// Decodes each UTF-8 character in turn and throws on the first one CP437 lacks.
std::vector<std::uint8_t> Cp437Keys(std::string_view utf8, std::string_view token) {
  std::vector<std::uint8_t> keys;
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto byte = UnicodeToCp437(DecodeUtf8(utf8, pos));
    if (!byte) throw KeyScriptError("key script: a character the PC keyboard cannot type in " + std::string(token));
    keys.push_back(*byte);
  }
  return keys;
}

bool ValidSnapName(std::string_view name) {
  // A leading '.' is refused even though '.' is allowed later in the name.
  if (name.empty() || name[0] == '.') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::vector<ScriptItem> ParseKeyScript(std::string_view text) {
  std::vector<ScriptItem> items;
  std::optional<std::uint32_t> pendingWait;
  // The pending wait attaches to the next item added and is cleared by the exchange, so each wait:
  // delays exactly one item.
  auto add = [&](ScriptItem item) {
    item.waitMs = std::exchange(pendingWait, std::nullopt);
    items.push_back(std::move(item));
  };

  std::size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (IsSpace(c)) {
      ++pos;
      continue;
    }
    // Skips to the newline but not past it; the newline is then consumed as white space.
    if (c == ';') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
      continue;
    }

    // A quoted token runs to its closing quote; any other to the next blank.
    std::size_t start = pos;
    if (c == '\'' || c == '"') {
      std::size_t close = text.find(c, pos + 1);
      // For ''' the search finds the second quote first, which would mean an empty ''. When a
      // third quote follows, it is taken as the closing quote instead, so the token types a single
      // quote.
      if (c == '\'' && close == pos + 1 && pos + 2 < text.size() && text[pos + 2] == '\'') close = pos + 2;  // '''
      if (close == std::string_view::npos) throw KeyScriptError("key script: unclosed quote in " + std::string(text.substr(start, 20)));
      pos = close + 1;
    } else {
      while (pos < text.size() && !IsSpace(text[pos]) && text[pos] != ';') ++pos;
    }
    // The token is never empty, because its first character is neither blank nor ';'. That makes
    // front() valid.
    std::string_view token = text.substr(start, pos - start);

    if (token.front() == '\'') {
      std::vector<std::uint8_t> keys = Cp437Keys(token.substr(1, token.size() - 2), token);
      // '' gives zero characters and is rejected here.
      if (keys.size() != 1) throw KeyScriptError("key script: '...' holds exactly one character: " + std::string(token));
      add({ScriptItem::Kind::Key, keys, {}, {}});
    } else if (token.front() == '"') {
      std::vector<std::uint8_t> keys = Cp437Keys(token.substr(1, token.size() - 2), token);
      if (keys.empty()) throw KeyScriptError("key script: \"...\" holds at least one character: " + std::string(token));
      // Each character is its own item, so a preceding wait: applies only to the first character.
      for (std::uint8_t key : keys) add({ScriptItem::Kind::Key, {key}, {}, {}});
    } else if (token.front() == '#') {
      auto value = ParseNumber(token.substr(1), 255);
      if (!value) throw KeyScriptError("key script: #N needs a byte 0 to 255: " + std::string(token));
      add({ScriptItem::Kind::Key, {static_cast<std::uint8_t>(*value)}, {}, {}});
    } else if (token.starts_with("wait:")) {
      auto value = ParseNumber(token.substr(5), 86'400'000);
      if (!value) throw KeyScriptError("key script: wait:MS needs milliseconds: " + std::string(token));
      // A wait must be used by an item before another wait is given.
      if (pendingWait) throw KeyScriptError("key script: two waits in a row: " + std::string(token));
      pendingWait = value;
    } else if (token.starts_with("snap:")) {
      std::string_view name = token.substr(5);
      if (!ValidSnapName(name)) throw KeyScriptError("key script: a snapshot name is letters, digits, '_', '-' and '.': " + std::string(token));
      add({ScriptItem::Kind::Snap, {}, std::string(name), {}});
    } else {
      const NamedKey* found = nullptr;
      for (const NamedKey& key : kNamedKeys) {
        // Names match exactly and are case-sensitive.
        if (key.name == token) found = &key;
      }
      if (found == nullptr) throw KeyScriptError("key script: unknown key " + std::string(token));
      std::vector<std::uint8_t> bytes = {found->byte};
      // Extended keys give two bytes: 0, then the scan code.
      if (found->byte == 0) bytes.push_back(found->scanCode);
      add({ScriptItem::Kind::Key, bytes, {}, {}});
    }
  }
  // A wait with no item after it would never be attached to anything.
  if (pendingWait) throw KeyScriptError("key script: wait: at the end, with nothing to wait for");
  return items;
}

}  // namespace vlma1
