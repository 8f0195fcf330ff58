// The processor time of the calling thread, for benchmarks whose rate is
// taken over their own work only (not over a loaded machine's wall time).
#pragma once

#include <time.h>

inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
