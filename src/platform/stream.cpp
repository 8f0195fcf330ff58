// The buffered read stream. See stream.h.
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/drive.h"
#include "platform/trace.h"

namespace vlma1 {

namespace {
// Once status_ holds this, Seek and Refill return at once, so a stream that failed stays failed.
constexpr int kStreamError = -1;
}

BufferedStream::BufferedStream(const std::string& name, std::size_t bufferSize, const std::string& place)
    : name_(name), object_(kObjectBytes, place), buffer_(bufferSize, place) {
  TraceEvent("open " + name);
  // Read-only: the archive may sit on read-only media. Not blocking, so that
  // a FIFO bearing the name cannot hang the open; only a regular file is read.
  fd_ = open(PathToRead(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info {};
  // A name that opens but is not a regular file (a folder, a FIFO, a device) is closed and treated
  // like a missing one.
  if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(fd_);
    fd_ = -1;
  }
  // A failed open does not throw: the stream starts in error and its reads yield zeros.
  if (fd_ < 0) SetError();
}

BufferedStream::BufferedStream(std::span<const std::uint8_t> bytes, std::size_t bufferSize, const std::string& place)
    : inMemory_(true), memory_(bytes), object_(kObjectBytes, place), buffer_(bufferSize, place) {}

BufferedStream::~BufferedStream() {
  if (fd_ >= 0) {
    close(fd_);
    TraceEvent("close " + name_);
  }
}

void BufferedStream::SetError() { status_ = kStreamError; }

// Dropping the buffered bytes makes the next read refill from the new position. In memory, a
// position past the end is taken as is and fails at that refill.
void BufferedStream::Seek(std::int64_t position) {
  if (status_ != 0) return;
  if (position < 0) return SetError();
  if (inMemory_) {
    memoryAt_ = static_cast<std::size_t>(position);
  } else if (lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) {
    return SetError();
  }
  next_ = end_ = 0;
}

bool BufferedStream::Refill() {
  // Running out of data sets the error just as a failure does, whether memoryAt_ reaches the end
  // or read() returns 0, so end of file and a broken read look alike afterwards.
  if (status_ != 0) return false;
  if (inMemory_) {
    if (memoryAt_ >= memory_.size()) {
      SetError();
      return false;
    }
    // With 10 bytes left and a 4096-byte buffer, end_ becomes 10 and memoryAt_ reaches the end.
    end_ = std::min(buffer_.size(), memory_.size() - memoryAt_);
    std::memcpy(buffer_.data(), memory_.data() + memoryAt_, end_);
    memoryAt_ += end_;
    next_ = 0;
    return true;
  }
  for (;;) {
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    // A read cut short by a signal is retried rather than failing the stream.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      SetError();
      return false;
    }
    next_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
}

std::uint8_t BufferedStream::RefillAndRead() {
  // A failed refill returns 0, the same as a zero byte; only the stream's status tells them apart.
  if (!Refill()) return 0;
  return buffer_[next_++];
}

std::size_t BufferedStream::Read(void* into, std::size_t count) {
  auto* out = static_cast<std::uint8_t*>(into);
  const std::size_t wanted = count;
  while (count > 0) {
    if (next_ == end_ && !Refill()) {
      // Asking for 8 bytes with 3 left copies the 3, zeroes the other 5 and returns 3.
      std::memset(out, 0, count);
      return wanted - count;
    }
    const std::size_t take = std::min(count, end_ - next_);
    std::memcpy(out, buffer_.data() + next_, take);
    next_ += take;
    out += take;
    count -= take;
  }
  return wanted;
}

}  // namespace vlma1
