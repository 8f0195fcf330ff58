// The trace: one line per platform event, each starting with the clock's time
// in milliseconds (virtual time headless, time since start otherwise). Written
// only when VLMA1_TRACE names a file; every line is flushed at once so that a
// run that dies still leaves its trace.
#pragma once

#include <string>
#include <string_view>

namespace vlma1 {

bool OpenTrace(const std::string& path);  // empty path: no trace; false when it cannot be written
void CloseTrace();
void TraceEvent(std::string_view event);

}  // namespace vlma1
