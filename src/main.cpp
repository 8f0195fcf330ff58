// VLMA1: the reader of "Velmora Magazine" issue #1.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (int status = vlma1::StartPlatform(args); status != 0) return status;
  return vlma1::RunProgram([&] { vlma1::RunMagazine(args); });
}
