// Start-up of the stand-in PC. See platform.h.
#include "platform/platform.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/backend.h"
#include "platform/backends/headless.h"
#include "platform/keyboard.h"
#ifdef __EMSCRIPTEN__
#include "platform/backends/web.h"
#else
#include "platform/backends/terminal.h"
#include "platform/backends/window.h"
#endif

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
  ResetMusic();
  SetAudioOutput(AudioOutput::None);
  ActiveBackend.reset();
  CloseTrace();
  SnapshotDir.clear();
  Keyboard.bytes.clear();
  ResetGraphics();
  SetTextMode();
  Console.Reset();
  Heap.Reset();
  ResetRuntime();
  ResetDrive();
  static HostProcessor hostProcessor;
  static PlainDos5 plainDos;
  Processor = &hostProcessor;
  Dos = &plainDos;
}

namespace {

// The key script of a scripted run: VLMA1_KEYS, or standard input when that
// is unset. False, said on standard error, when it does not parse.
std::optional<std::vector<ScriptItem>> ReadKeyScript() {
  std::string script;
  if (const char* keys = std::getenv("VLMA1_KEYS")) {
    script = keys;
  } else {
    script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  try {
    return ParseKeyScript(script);
  } catch (const KeyScriptError& error) {
    std::cerr << "vlma1: " << error.what() << "\n";
    return std::nullopt;
  }
}

#ifdef __EMSCRIPTEN__
// In the browser page the display is the page: in real time, or with the key
// script of VLMA1_KEYS in virtual time, as headless.
int ChooseBackend(std::string& display) {
  if (!display.empty() && display != "web") {
    std::cerr << "vlma1: VLMA1_VIDEO=" << display << " is not web, the only display in a browser\n";
    return kEnvironmentError;
  }
  if (std::getenv("VLMA1_KEYS") == nullptr) {
    display = "web";
    ActiveBackend = MakeWebBackend();
    return 0;
  }
  display = "headless";
  std::optional<std::vector<ScriptItem>> script = ReadKeyScript();
  if (!script) return kEnvironmentError;
  ActiveBackend = MakeScriptedWebBackend(std::move(*script));
  return 0;
}
#else
// The display: VLMA1_VIDEO when it is set; otherwise a window where a
// display can be opened, else the terminal where standard input and output
// are terminals, else headless.
int ChooseBackend(std::string& display) {
  if (display.empty() || display == "window") {
    ActiveBackend = MakeWindowBackend();
    if (ActiveBackend) {
      display = "window";
      return 0;
    }
    if (display == "window") {
      std::cerr << "vlma1: VLMA1_VIDEO=window, but no display can be opened\n";
      return kEnvironmentError;
    }
  }
  if (display.empty() || display == "terminal") {
    std::string problem;
    ActiveBackend = MakeTerminalBackend(problem);
    if (!problem.empty()) {
      std::cerr << "vlma1: " << problem << "\n";
      return kEnvironmentError;
    }
    if (ActiveBackend) {
      display = "terminal";
      return 0;
    }
    if (display == "terminal") {
      std::cerr << "vlma1: VLMA1_VIDEO=terminal, but standard input and output are not both terminals\n";
      return kEnvironmentError;
    }
  }
  if (!display.empty() && display != "headless") {
    std::cerr << "vlma1: VLMA1_VIDEO=" << display << " is not one of window, terminal, headless\n";
    return kEnvironmentError;
  }
  display = "headless";
  std::optional<std::vector<ScriptItem>> script = ReadKeyScript();
  if (!script) return kEnvironmentError;
  ActiveBackend = std::make_unique<HeadlessBackend>(std::move(*script));
  return 0;
}
#endif

}  // namespace

int StartPlatform(const std::vector<std::string>& args) {
  std::string display = EnvOrEmpty("VLMA1_VIDEO");
  if (int status = ChooseBackend(display); status != 0) return status;
  // From here every way out goes through the exit path. (Not before: the
  // headless key script may still be read from a standard input that never
  // ends, where only the signal's own action can end the wait.)
  CatchEndSignals();

  // Where the music goes: nowhere headless unless asked, the host's audio otherwise.
  std::string audio = EnvOrEmpty("VLMA1_AUDIO");
  // (In the browser page "sdl" names the page's Web Audio.)
  if (audio.empty()) audio = display == "headless" ? "none" : "sdl";
  if (audio == "none") {
    SetAudioOutput(AudioOutput::None);
  } else if (audio == "sdl") {
    SetAudioOutput(AudioOutput::Host);
  } else if (audio.starts_with("wav:") && audio.size() > 4) {
    SetAudioOutput(AudioOutput::WavFile, audio.substr(4));
  } else {
    std::cerr << "vlma1: VLMA1_AUDIO=" << audio << " is not one of sdl, wav:PATH, none\n";
    return kEnvironmentError;
  }

  std::string tracePath = EnvOrEmpty("VLMA1_TRACE");
  if (!OpenTrace(tracePath)) {
    std::cerr << "vlma1: cannot write the trace file " << tracePath << "\n";
    return kEnvironmentError;
  }
  SnapshotDir = EnvOrEmpty("VLMA1_SNAP_DIR");
  ProgramArguments.assign(args.begin() + (args.empty() ? 0 : 1), args.end());

  ShowDosPrompt(args);
  return 0;
}

}  // namespace vlma1
