// The trace file. See trace.h.
#include "platform/trace.h"

#include <cstdio>

#include "platform/clock.h"

namespace vlma1 {

namespace {
// A single file handle is opened by OpenTrace and shared by the other two functions. While it is
// null, events are dropped.
std::FILE* traceFile = nullptr;
}

bool OpenTrace(const std::string& path) {
  CloseTrace();
  if (path.empty()) return true;
  traceFile = std::fopen(path.c_str(), "w");
  return traceFile != nullptr;
}

void CloseTrace() {
  if (traceFile != nullptr) std::fclose(traceFile);
  traceFile = nullptr;
}

void TraceEvent(std::string_view event) {
  if (traceFile == nullptr) return;
  // A string_view need not end in a null byte, so its length bounds the printed text.
  std::fprintf(traceFile, "%llu %.*s\n", static_cast<unsigned long long>(NowMs()), static_cast<int>(event.size()), event.data());
  std::fflush(traceFile);
}

}  // namespace vlma1
