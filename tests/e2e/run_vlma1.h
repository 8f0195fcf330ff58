// Runs the real vlma1 binary headless in a fresh folder of its own, with a
// key script, and gathers what a test looks at: the exit code, standard
// output and error, the trace, and the snapshots.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vlma1::testing {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::filesystem::path dir;  // the run's current directory and snapshot folder
  std::shared_ptr<void> cleanup;  // removes dir when the last copy goes

  std::string File(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string Trace() const { return File("trace.txt"); }
  std::string SnapText(const std::string& name) const { return File(name + ".txt"); }
  std::string SnapScreen(const std::string& name) const { return File(name + ".scr"); }
  std::string SnapJson(const std::string& name) const { return File(name + ".json"); }
  bool Exists(const std::string& name) const { return std::filesystem::exists(dir / name); }

  // The trace lines that contain `part`, without their time stamps.
  std::vector<std::string> TraceLines(const std::string& part) const {
    std::vector<std::string> lines;
    std::istringstream in(Trace());
    for (std::string line; std::getline(in, line);) {
      if (line.find(part) == std::string::npos) continue;
      lines.push_back(line.substr(line.find(' ') + 1));
    }
    return lines;
  }
};

// Prepares a fresh folder for a run; `setup` may put files in it first.
// A fresh folder holding the sample issue's data files and graphics driver,
// all but the music module, which the tests that want music bring.
inline std::filesystem::path MakeRunDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vlma1-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  const std::filesystem::path issue = std::filesystem::path(VLMA1_BINARY).parent_path() / "issue";
  for (const auto& entry : std::filesystem::directory_iterator(issue)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "VLMA1MUS.DAT" && name[0] != '.') std::filesystem::copy_file(entry.path(), std::filesystem::path(pattern) / name);
  }
  return pattern;
}

// Extra environment for a run, e.g. {"VLMA1_AUDIO", "wav:out.wav"}.
using Environment = std::vector<std::pair<std::string, std::string>>;

// The snapshot files of a run (screens, pixels, palettes), by name.
inline std::vector<std::string> SnapshotFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".scr" || extension == ".raw" || extension == ".pal") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the reader `program` with `args` (after the program name) and the key
// script `keys` in `dir`. A VLMA1_ISSUE of the test's own environment is not
// passed on: a run names its issue folder in `environment`.
inline RunResult RunReader(const std::string& program, const std::vector<std::string>& args, const std::string& keys, std::filesystem::path dir,
                           const Environment& environment = {}) {
  RunResult run;
  run.dir = dir;
  run.cleanup = std::shared_ptr<void>(nullptr, [dir](void*) { std::filesystem::remove_all(dir); });
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(200);
    int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    setenv("VLMA1_VIDEO", "headless", 1);
    setenv("VLMA1_KEYS", keys.c_str(), 1);
    setenv("VLMA1_SNAP_DIR", dir.c_str(), 1);
    setenv("VLMA1_TRACE", (dir / "trace.txt").c_str(), 1);
    unsetenv("VLMA1_ISSUE");
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(201);
  }
  int status = 0;
  waitpid(child, &status, 0);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = run.File("stdout.txt");
  run.err = run.File("stderr.txt");
  return run;
}

// Runs the build's vlma1 with `args` and the key script `keys` in `dir`.
inline RunResult RunVlma1(const std::vector<std::string>& args, const std::string& keys, std::filesystem::path dir = MakeRunDir(),
                          const Environment& environment = {}) {
  return RunReader(VLMA1_BINARY, args, keys, std::move(dir), environment);
}

}  // namespace vlma1::testing
