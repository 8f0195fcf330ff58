// The exit path. See runtime.h.
#include "platform/runtime.h"

#include <sys/stat.h>

#include <cstdio>
#include <iostream>
#include <set>
#include <vector>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/heap.h"
#include "platform/snapshot.h"
#include "platform/trace.h"

namespace vlma1 {

std::vector<std::string> ProgramArguments;

namespace {
std::vector<std::function<void()>> endHooks;
std::set<std::string> createdFiles;
bool finished = false;
int finishedCode = 0;
}  // namespace

void Halt(int code) { throw ProgramEnd{EndKind::Normal, code, {}}; }

void RunError(int code, const std::string& place) { throw ProgramEnd{EndKind::RunTimeError, code, place}; }

void FailWithMessage(int code, const std::string& message) { throw ProgramEnd{EndKind::Failure, code, {}, message}; }

void EndProgram(EndKind kind, int code) { throw ProgramEnd{kind, code, {}}; }

void AtProgramEnd(std::function<void()> hook) { endHooks.push_back(std::move(hook)); }

void NoteFileCreated(const std::string& name) { createdFiles.insert(name); }
void NoteFileDeleted(const std::string& name) { createdFiles.erase(name); }

void HostPrint(const std::string& cp437Text) {
  // Line ends stay line ends; every other byte shows as its glyph.
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = cp437Text.find('\n', start)) != std::string::npos; start = end + 1) {
    out += Cp437ToUtf8(std::string_view(cp437Text).substr(start, end - start)) + "\n";
  }
  out += Cp437ToUtf8(std::string_view(cp437Text).substr(start));
  std::cout << out << std::flush;
}

void ResetRuntime() {
  ProgramArguments.clear();
  endHooks.clear();
  createdFiles.clear();
  finished = false;
  finishedCode = 0;
}

int FinishProgram(const ProgramEnd& end) {
  if (finished) return finishedCode;
  finished = true;
  finishedCode = end.code;

  // The real display comes back before anything is printed on it.
  if (ActiveBackend) ActiveBackend->Close();
  for (auto& hook : endHooks) hook();
  endHooks.clear();

  if (end.kind == EndKind::RunTimeError) {
    TraceEvent("runerror " + std::to_string(end.code) + " " + end.place);
    HostPrint("Runtime error " + std::to_string(end.code) + " at " + end.place + ".\n");
  }
  if (end.kind == EndKind::Failure) HostPrint(end.message);
  // Only a regular file is removed: whatever else bears the name now is not
  // what this run wrote.
  if (end.kind != EndKind::Normal) {
    for (const std::string& name : createdFiles) {
      struct stat info {};
      if (lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(name.c_str());
    }
  }
  createdFiles.clear();

  WriteSnapshotIfAsked("exit");
  TraceEvent("heap high-water=" + std::to_string(Heap.HighWater()));
  TraceEvent("exit " + std::to_string(end.code));
  CloseTrace();
  return end.code;
}

int RunProgram(const std::function<void()>& body) {
  try {
    body();
    return FinishProgram(ProgramEnd{EndKind::Normal, 0, {}});
  } catch (const ProgramEnd& end) {
    return FinishProgram(end);
  }
}

}  // namespace vlma1
