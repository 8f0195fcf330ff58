// Start-up of the stand-in PC. See platform.h.
#include "platform/platform.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <sstream>

#include "platform/backend.h"
#include "platform/backends/headless.h"
#include "platform/keyboard.h"

namespace vlma1 {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

constexpr int kEnvironmentError = 2;

}  // namespace

void ShowDosPrompt(const std::vector<std::string>& args) {
  SetTextMode();
  Console.Reset();
  std::string command = "C:\\VLMA1>VLMA1";
  for (std::size_t i = 1; i < args.size(); ++i) {
    command += ' ';
    for (std::size_t pos = 0; pos < args[i].size();) command += static_cast<char>(UnicodeToCp437(DecodeUtf8(args[i], pos)).value_or('?'));
  }
  Console.WriteText(command);
  Console.LineBreak();
}

void ResetPlatform() {
  ActiveBackend.reset();
  CloseTrace();
  SnapshotDir.clear();
  Keyboard.bytes.clear();
  SetTextMode();
  Console.Reset();
  Heap.Reset();
  ResetRuntime();
  static HostProcessor hostProcessor;
  static PlainDos5 plainDos;
  Processor = &hostProcessor;
  Dos = &plainDos;
}

int StartPlatform(const std::vector<std::string>& args) {
  std::string video = EnvOrEmpty("VLMA1_VIDEO");
  if (!video.empty() && video != "headless") {
    std::cerr << "vlma1: VLMA1_VIDEO=" << video << " is not available; this build has the headless display\n";
    return kEnvironmentError;
  }

  // The key script: VLMA1_KEYS, or standard input when that is unset.
  std::string script;
  if (const char* keys = std::getenv("VLMA1_KEYS")) {
    script = keys;
  } else {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::vector<ScriptItem> items;
  try {
    items = ParseKeyScript(script);
  } catch (const KeyScriptError& error) {
    std::cerr << "vlma1: " << error.what() << "\n";
    return kEnvironmentError;
  }
  ActiveBackend = std::make_unique<HeadlessBackend>(std::move(items));

  std::string tracePath = EnvOrEmpty("VLMA1_TRACE");
  OpenTrace(tracePath);
  SnapshotDir = EnvOrEmpty("VLMA1_SNAP_DIR");

  ShowDosPrompt(args);
  return 0;
}

}  // namespace vlma1
