// VLMA1: the reader of "Velmora Magazine" issue #1.
#include <cstdlib>
#include <iostream>
#include <optional>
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

// One reading of the magazine, from the DOS prompt to the exit code. The
// issue is looked for before the platform starts, so that a VLMA1_ISSUE
// without it is told on the terminal as it was found, with no display open.
int ReadMagazine(const std::vector<std::string>& args) {
  std::string problem;
  const char* named = std::getenv("VLMA1_ISSUE");
  const std::optional<vlma1::IssueLocation> issue = vlma1::LocateIssue(named == nullptr ? "" : named, vlma1::ProgramPath(), problem);
  if (!issue) {
    std::cerr << "vlma1: " << problem << "\n";
    return 2;
  }
  if (int status = vlma1::StartPlatform(args); status != 0) return status;
  vlma1::MountIssue(*issue);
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
