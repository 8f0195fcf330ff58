// A fresh stand-in PC for every test: a text mode set, empty keyboard and
// heap, the host probes, and a headless backend whose key script the test
// gives. Each test runs in a fresh current directory of its own (files the
// program writes land there; it is removed afterwards), which is also the
// snapshot folder. Tests that only need the machine leave the script empty; a key read
// then ends the "program" with ProgramEnd (the script has run out), which a
// test can expect.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/backends/headless.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/runtime.h"
#include "program_state.h"

namespace vlma1::testing {

// Runs `action`, which must end the program, and returns how it ended.
inline ProgramEnd EndOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the program did not end";
  return ProgramEnd{EndKind::Normal, -1, {}};
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    UseScript("");
    previousDir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "vlma1-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir_ = pattern;
    std::filesystem::current_path(workDir_);
    SnapshotDir = workDir_.string();
  }
  void TearDown() override {
    ResetProgramState();
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(workDir_);
  }

  // Replaces the backend by a headless one running `script`.
  void UseScript(std::string_view script) { ActiveBackend = std::make_unique<HeadlessBackend>(ParseKeyScript(script)); }

  // The text of a screen row (1-based), CP437 bytes.
  static std::string RowText(int row) {
    std::string text;
    for (int column = 1; column <= kTextColumns; ++column) text += static_cast<char>(CellChar(column, row));
    return text;
  }

  // Writes `text` at a screen position in an attribute, bypassing the console.
  static void Poke(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (char c : text) {
      CellChar(column, row) = static_cast<std::uint8_t>(c);
      CellAttr(column, row) = attribute;
      ++column;
    }
  }

  // Where two 4000-byte screen images first differ, as "row R column C", or
  // "" when they are the same: a readable failure for whole-screen compares.
  static std::string ScreenDifference(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) {
        const std::size_t cell = i / 2;
        return "row " + std::to_string(cell / kTextColumns + 1) + " column " + std::to_string(cell % kTextColumns + 1) +
               (i % 2 == 0 ? " (character)" : " (attribute)");
      }
    }
    return "";
  }

  std::filesystem::path previousDir_;
  std::filesystem::path workDir_;
};

}  // namespace vlma1::testing
