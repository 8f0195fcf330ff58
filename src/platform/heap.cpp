// The accounted heap. See heap.h.
#include "platform/heap.h"

#include "platform/runtime.h"

namespace vlma1 {

AccountedHeap Heap;

void AccountedHeap::Take(std::size_t bytes, const std::string& place) {
  // The charge rounds up to whole 8-byte granules, so Take(13) counts 16 bytes.
  std::size_t charge = Charge(bytes);
  if (charge > Free()) RunError(203, place);
  used_ += charge;
  if (used_ > highWater_) highWater_ = used_;
}

void AccountedHeap::Give(std::size_t bytes) {
  std::size_t charge = Charge(bytes);
  // Giving back more than is used leaves zero rather than wrapping around.
  used_ = charge > used_ ? 0 : used_ - charge;
}

}  // namespace vlma1
