// What a test does when a tool or a file from outside the project is missing
// (Xvfb, openbox, openmpt123, the shared corpora, ...): on a reader's machine
// it skips, so that a fresh clone runs what it can; where VLMA1_REQUIRE_ALL=1
// (CI, through .ci/run) it fails instead, since a skip there would hide that
// the machine lost something the tests need.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace vlma1::testing {

// Whether every tool and file must be there: VLMA1_REQUIRE_ALL=1.
inline bool RequireAll() {
  const char* value = std::getenv("VLMA1_REQUIRE_ALL");
  return value != nullptr && std::string_view(value) == "1";
}

// The program `name` as PATH finds it, when it is there.
inline std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The note that goes with a failure for something missing.
inline std::string RequiredNote(std::string_view missing) {
  return std::string(missing) + " (a failure, not a skip, where VLMA1_REQUIRE_ALL=1)";
}

}  // namespace vlma1::testing

// Skips the test because `missing` (a sentence saying what) is not there, or
// fails it where VLMA1_REQUIRE_ALL=1. For a test body or a fixture's SetUp.
#define VLMA1_SKIP_OR_FAIL_MISSING(missing)                                                     \
  do {                                                                                          \
    const std::string vlma1Missing = (missing);                                                 \
    if (::vlma1::testing::RequireAll()) GTEST_FAIL() << ::vlma1::testing::RequiredNote(vlma1Missing); \
    GTEST_SKIP() << vlma1Missing;                                                               \
  } while (false)
