// The headless backend: virtual time, keys from a script, snapshots. No test
// ever sleeps: a delay moves the clock at once, and a blocking key read jumps
// the clock to the next scripted key.
//
// When the script has run out and the program looks for a key, the run writes
// the snapshot "final", says so on standard error and ends with exit code 125.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/backends/key_script.h"

namespace vlma1 {

constexpr int kScriptEndedExitCode = 125;

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(std::vector<ScriptItem> script) : script_(std::move(script)) {}

  std::uint64_t NowMs() override { return now_; }
  void LookForKey() override;
  void WaitForKey() override;
  void KeyTaken() override { lastKeyRead_ = now_; }
  void Delay(std::uint32_t ms) override { AdvanceTo(now_ + ms); }
  void Close() override {}

 private:
  bool NextIsTimed() const { return next_ < script_.size() && script_[next_].waitMs.has_value(); }
  // A timed item counts from the moment the previous key was read, so it
  // cannot fall due while that key still waits in the buffer.
  bool NextFallsDueBy(std::uint64_t time) const;
  std::uint64_t NextDue() const { return lastKeyRead_ + *script_[next_].waitMs; }
  void Fire();
  void AdvanceTo(std::uint64_t time);
  [[noreturn]] void ScriptRanOut();

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::uint64_t now_ = 0;
  std::uint64_t lastKeyRead_ = 0;
  // Looks in a row that found nothing while the clock stood still. A program
  // that polls the keyboard without waiting would otherwise spin for ever in
  // virtual time; after kSpinLimit such looks the clock moves to the next key.
  static constexpr int kSpinLimit = 10000;
  int idleLooks_ = 0;
  std::uint64_t idleLookTime_ = 0;
};

}  // namespace vlma1
