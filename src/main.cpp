// VLMA1: the reader of "Velmora Magazine" issue #1.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <sstream>

#include "platform/backends/web.h"
#endif

namespace {

// One reading of the magazine, from the DOS prompt to the exit code.
int ReadMagazine(const std::vector<std::string>& args) {
  if (int status = vlma1::StartPlatform(args); status != 0) return status;
  return vlma1::RunProgram([&] { vlma1::RunMagazine(args); });
}

}  // namespace

int main(int argc, char** argv) { return ReadMagazine(std::vector<std::string>(argv, argv + argc)); }

#ifdef __EMSCRIPTEN__
// The browser page's way in: the command line's arguments separated by
// spaces. Resolves, once the magazine has ended, with its exit code; the DOS
// screen it leaves stays on the page.
extern "C" EMSCRIPTEN_KEEPALIVE int vlma1_read(const char* arguments) {
  std::vector<std::string> args = {"vlma1"};
  std::istringstream words(arguments);
  for (std::string word; words >> word;) args.push_back(word);
  const int code = ReadMagazine(args);
  vlma1::ShowFinalWebFrame();
  return code;
}
#endif
