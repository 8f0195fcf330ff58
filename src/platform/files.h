// Files of the stand-in PC: plain names in the current directory, that is in
// the folders the drive mounts behind it (drive.h), opened, read, written and
// deleted the way the original run-time did it. Every failure ends the
// program through the run-time error path with the DOS error number (2 file
// not found, 3 path not found, 4 too many open files, 5 access denied) or the
// run-time's own code (100 read past the end or a failed read, 101 a failed
// write). The caller names the place that shows in the report, e.g.
// `LoadScreenFile("2.tmp")`; the trace names the file as the program does.
//
// A DosFile closes itself when it goes out of scope; Close reports a failure.
//
// A MemoryFile puts bytes under a plain name without a file on the disk:
// while it lives, opening the name (DosFile::Open, and the graphics library's
// driver file) reads those bytes through the same reads, sizes and seeks as a
// disk file, and deleting the name takes it away. The fuzz targets feed their
// inputs this way; the program itself never makes one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vlma1 {

class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  ~DosFile();

  // Creates the file, or truncates an existing one, for writing.
  static DosFile Create(const std::string& name, const std::string& place);
  // Opens an existing file for reading.
  static DosFile Open(const std::string& name, const std::string& place);

  // Reads exactly `count` bytes; fewer available is run-time error 100.
  void Read(void* into, std::size_t count);
  // Reads up to `count` bytes and returns how many came (0 at the end).
  std::size_t ReadSome(void* into, std::size_t count);
  void Write(const void* from, std::size_t count);
  // Moves to a byte position; past the end is run-time error 100.
  void Seek(std::uint64_t position);
  std::uint64_t Size();
  void Close();

  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Name() const { return name_; }

 private:
  DosFile(std::FILE* file, std::string name, std::string place) : file_(file), name_(std::move(name)), place_(std::move(place)) {}

  std::FILE* file_ = nullptr;
  std::string name_;
  std::string place_;
};

// Bytes under a plain name, held in the process's memory and read through a
// C stream of their own, so that opening, reading and closing one make no
// system call. Names are matched without regard to case, as on a DOS disk,
// and are looked up before the disk. Creating a file always goes to the disk.
class MemoryFile {
 public:
  // An empty memory file named `name`.
  explicit MemoryFile(std::string name);
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  // Replaces the bytes, and gives the name back if a delete took it away.
  void Assign(std::span<const std::uint8_t> bytes);
  const std::string& Name() const { return name_; }
  // Whether the name still opens these bytes (no delete since Assign).
  bool Present() const { return present_; }

 private:
  friend std::FILE* OpenMemoryFile(const std::string& name);
  friend void DeleteDosFile(const std::string& name, const std::string& place);

  std::string name_;
  // Shared with the streams opened on it: an Assign while one is open leaves
  // that stream reading the bytes it opened, as a file replaced on the disk.
  std::shared_ptr<std::vector<std::uint8_t>> bytes_;
  bool present_ = true;
};

// The memory file named `name`, opened for reading at its start with a
// position of its own; null when no memory file bears the name.
std::FILE* OpenMemoryFile(const std::string& name);

// Deletes a file; a missing one is run-time error 2.
void DeleteDosFile(const std::string& name, const std::string& place);

// The DOS error number for a failed open, create or delete of `name`.
int DosErrorFor(int error, const std::string& name);

}  // namespace vlma1
