// The headless backend. See headless.h.
#include "platform/backends/headless.h"

#include <algorithm>
#include <iostream>

#include "platform/keyboard.h"
#include "platform/runtime.h"
#include "platform/snapshot.h"

namespace vlma1 {

void HeadlessBackend::Fire() {
  const ScriptItem& item = script_[next_++];
  if (item.kind == ScriptItem::Kind::Snap) {
    WriteSnapshot(item.snapName);
  } else {
    for (std::uint8_t byte : item.bytes) Keyboard.bytes.push_back(byte);
  }
}

// A timed item already due happens now; then untimed snaps are taken and
// the next untimed key is typed. A timed item not yet due waits for its moment.
void HeadlessBackend::LookForKey() {
  AdvanceTo(now_);
  if (!Keyboard.bytes.empty()) return;
  while (next_ < script_.size() && !NextIsTimed()) {
    bool isKey = script_[next_].kind == ScriptItem::Kind::Key;
    Fire();
    if (isKey) return;
  }
  if (next_ >= script_.size()) ScriptRanOut();

  idleLooks_ = idleLookTime_ == now_ ? idleLooks_ + 1 : 1;
  idleLookTime_ = now_;
  if (idleLooks_ >= kSpinLimit) AdvanceTo(std::max(now_, NextDue()));
}

void HeadlessBackend::WaitForKey() {
  while (Keyboard.bytes.empty()) {
    if (next_ >= script_.size()) ScriptRanOut();
    if (NextIsTimed()) {
      AdvanceTo(std::max(now_, NextDue()));
    } else {
      LookForKey();
    }
  }
}

bool HeadlessBackend::NextFallsDueBy(std::uint64_t time) const {
  return NextIsTimed() && Keyboard.bytes.empty() && NextDue() <= time;
}

// Every wait and key look passes here: an end signal that has arrived ends
// the run at the first of them, as in the real-time backends.
void HeadlessBackend::AdvanceTo(std::uint64_t time) {
  EndIfSignalled();
  while (NextFallsDueBy(time)) {
    now_ = std::max(now_, NextDue());
    Fire();
  }
  now_ = std::max(now_, time);
}

void HeadlessBackend::ScriptRanOut() {
  WriteSnapshot("final");
  std::cerr << "vlma1: the key script has run out; wrote the snapshot \"final\"\n";
  EndProgram(EndKind::ScriptEnded, kScriptEndedExitCode);
}

}  // namespace vlma1
