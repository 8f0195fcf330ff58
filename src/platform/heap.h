// The program heap: one accounted budget of 321,008 bytes for everything the
// magazine allocates (label tables, record buffers, row-store nodes, shade
// tables, pictures, the 4000-byte work buffers). Blocks are counted in 8-byte
// granules as the original run-time's heap did. Going past the budget ends the
// program with run-time error 203.
//
// Owners are RAII types: HeapBuffer for raw bytes, HeapBox<T> for one object.
// Nothing is freed by hand, and the free amount is readable, so tests can
// check that every level gives back what it took.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace vlma1 {

class AccountedHeap {
 public:
  static constexpr std::size_t kCapacity = 321008;
  static constexpr std::size_t kGranule = 8;

  static constexpr std::size_t Charge(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule * kGranule; }

  // Takes `bytes` from the budget, or ends the program with run-time error
  // 203 at `place`.
  void Take(std::size_t bytes, const std::string& place);
  void Give(std::size_t bytes);

  std::size_t Free() const { return kCapacity - used_; }
  std::size_t Used() const { return used_; }
  std::size_t HighWater() const { return highWater_; }
  void Reset() { used_ = highWater_ = 0; }

 private:
  std::size_t used_ = 0;
  std::size_t highWater_ = 0;
};

extern AccountedHeap Heap;

// A block of bytes on the accounted heap, zero-filled.
class HeapBuffer {
 public:
  HeapBuffer() = default;
  HeapBuffer(std::size_t size, const std::string& place) : size_(size) {
    Heap.Take(size, place);
    bytes_ = std::make_unique<std::uint8_t[]>(size);
  }
  HeapBuffer(HeapBuffer&& other) noexcept
      : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}
  HeapBuffer& operator=(HeapBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      bytes_ = std::move(other.bytes_);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ~HeapBuffer() { Release(); }

  void Release() {
    if (bytes_) Heap.Give(size_);
    bytes_.reset();
    size_ = 0;
  }

  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::uint8_t& operator[](std::size_t i) { return bytes_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return bytes_[i]; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
};

// One object on the accounted heap, charged at `charge` bytes (its size in
// the original memory layout, which may differ from sizeof(T) here).
template <class T>
class HeapBox {
 public:
  HeapBox() = default;
  HeapBox(std::size_t charge, const std::string& place) : charge_(charge) {
    Heap.Take(charge, place);
    object_ = std::make_unique<T>();
  }
  HeapBox(HeapBox&& other) noexcept : object_(std::move(other.object_)), charge_(std::exchange(other.charge_, 0)) {}
  HeapBox& operator=(HeapBox&& other) noexcept {
    if (this != &other) {
      Release();
      object_ = std::move(other.object_);
      charge_ = std::exchange(other.charge_, 0);
    }
    return *this;
  }
  ~HeapBox() { Release(); }

  void Release() {
    if (object_) Heap.Give(charge_);
    object_.reset();
    charge_ = 0;
  }

  explicit operator bool() const { return static_cast<bool>(object_); }
  T* get() const { return object_.get(); }
  T& operator*() const { return *object_; }
  T* operator->() const { return object_.get(); }

 private:
  std::unique_ptr<T> object_;
  std::size_t charge_ = 0;
};

}  // namespace vlma1
