// The buffered read stream of the object and stream library, as the picture
// viewer reads its archive through it: a file opened read-only, a read buffer
// on the accounted heap, seeks to absolute positions and reads of any length.
//
// A stream never ends the program. A file that cannot be opened (missing, not
// a regular file), a seek before the start or a read past the end sets the
// error state; from then on every read gives zero bytes, as the library did.
// Heap exhaustion when the stream is made is run-time error 203, as for
// every heap request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/heap.h"

namespace vlma1 {

class BufferedStream {
 public:
  // The stream object's own size in the original memory layout, charged to
  // the heap beside its buffer.
  static constexpr std::size_t kObjectBytes = 18;

  BufferedStream(const std::string& name, std::size_t bufferSize, const std::string& place);
  // A stream over bytes in memory, read through the same buffer: the same
  // reader for tools, tests and fuzzing, with no file between.
  BufferedStream(std::span<const std::uint8_t> bytes, std::size_t bufferSize, const std::string& place);
  ~BufferedStream();
  BufferedStream(const BufferedStream&) = delete;
  BufferedStream& operator=(const BufferedStream&) = delete;

  void Seek(std::int64_t position);
  // Reads `count` bytes; on failure the rest of `into` is zero-filled.
  // Returns how many bytes were read before a failure.
  std::size_t Read(void* into, std::size_t count);
  std::uint8_t ReadByte() {
    if (next_ < end_) return buffer_[next_++];
    return RefillAndRead();
  }
  // 0 while every operation succeeded.
  int Status() const { return status_; }

 private:
  std::uint8_t RefillAndRead();
  bool Refill();
  void SetError();

  std::string name_;
  int fd_ = -1;
  bool inMemory_ = false;
  std::span<const std::uint8_t> memory_;
  std::size_t memoryAt_ = 0;
  HeapBuffer object_;
  HeapBuffer buffer_;
  std::size_t next_ = 0;  // next byte of the buffer to hand out
  std::size_t end_ = 0;   // bytes in the buffer
  int status_ = 0;
};

}  // namespace vlma1
