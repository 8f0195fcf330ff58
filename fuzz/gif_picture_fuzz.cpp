// Fuzzes the GIF picture with any bytes, read from memory: the headers, the
// sub-blocks and the LZW data must stay inside their buffers, the drawing
// inside the framebuffer, and every picture must end. The input's last byte
// picks the graphics mode (0 to 4), so that clipping at every screen size is
// reached; a file that ends with the GIF trailer starts in 320x200, the
// cheapest. The driver file is written once, at start-up, into a private
// folder that stays the current directory while the fuzzer runs; the paths
// libFuzzer was given are made absolute first, and crash inputs land in the
// folder it was started from unless -artifact_prefix says otherwise.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture.h"
#include "platform/backends/headless.h"

namespace {

namespace fs = std::filesystem;

fs::path driverFolder;

void RemoveDriverFolder() {
  std::error_code ignored;
  fs::remove_all(driverFolder, ignored);
}

void EnterDriverFolder() {
  std::string pattern = (fs::temp_directory_path() / "vlma1-fuzz-gif-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  driverFolder = pattern;
  std::ofstream(driverFolder / "SVGA256.BGI", std::ios::binary) << vlma1::DriverFileBytes(vlma1::kPictureDriver);
  fs::current_path(driverFolder);
  std::atexit(RemoveDriverFolder);
}

// libFuzzer's options that name files or folders.
constexpr std::string_view kPathOptions[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-merge_control_file=",
                                             "-features_dir=", "-stop_file="};

// The arguments with every path made absolute against `base`, and an
// artifact prefix of `base` where none was given.
std::vector<std::string> AbsolutePaths(int argc, char** argv, const fs::path& base) {
  std::vector<std::string> args(argv, argv + argc);
  bool hasArtifactPrefix = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string& arg = args[i];
    if (arg == "-ignore_remaining_args=1") break;
    if (arg.empty()) continue;
    if (arg[0] != '-') {
      arg = (base / arg).string();  // a corpus folder or an input file
      continue;
    }
    for (std::string_view option : kPathOptions) {
      if (arg.starts_with(option)) {
        hasArtifactPrefix = hasArtifactPrefix || option == "-artifact_prefix=";
        arg = std::string(option) + (base / arg.substr(option.size())).string();
      }
    }
  }
  if (!hasArtifactPrefix) args.insert(args.begin() + 1, "-artifact_prefix=" + (base / "").string());
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args = AbsolutePaths(*argc, *argv, fs::current_path());
  static std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  EnterDriverFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vlma1::ResetPlatform();
  vlma1::ActiveBackend = std::make_unique<vlma1::HeadlessBackend>(std::vector<vlma1::ScriptItem>{});
  try {
    vlma1::HeapBox<vlma1::GifPicture> picture(vlma1::GifPicture::kChargeBytes, "fuzz");
    picture->OpenBytes(std::span<const std::uint8_t>(data, size), 0);
    picture->Mode = static_cast<std::int16_t>(size > 0 ? (data[size - 1] + 1) % vlma1::kSvgaModes.size() : 0);
    picture->Display();
    vlma1::CloseGraph();
  } catch (const vlma1::ProgramEnd&) {
    // Graphics that cannot start end the program: a clean end, not a crash.
  }
  return 0;
}
