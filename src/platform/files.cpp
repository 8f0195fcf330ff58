// DOS-style files over the host's C library. See files.h.
#include "platform/files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/runtime.h"
#include "platform/trace.h"

namespace vlma1 {

int DosErrorFor(int error, const std::string& name) {
  switch (error) {
    case ENOENT: {
      // DOS tells a missing file (2) from a missing folder on its path (3).
      std::filesystem::path parent = std::filesystem::path(name).parent_path();
      std::error_code ignored;
      return parent.empty() || std::filesystem::is_directory(parent, ignored) ? 2 : 3;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:
      return 5;
  }
}

DosFile::DosFile(DosFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)), name_(std::move(other.name_)), place_(std::move(other.place_)) {}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) std::fclose(file_);
    file_ = std::exchange(other.file_, nullptr);
    name_ = std::move(other.name_);
    place_ = std::move(other.place_);
  }
  return *this;
}

DosFile::~DosFile() {
  if (file_ != nullptr) {
    std::fclose(file_);
    TraceEvent("close " + name_);
  }
}

namespace {

// Opens `name` only as a regular file. A symbolic link is not followed, so
// its target is never written; a FIFO or a device cannot hang the open; and
// anything but a regular file bearing the name (a directory, a FIFO, a link)
// is access denied, as DOS answers for what is not a file. Returns null with
// errno set on failure.
std::FILE* OpenRegularFile(const std::string& name, int flags, const char* mode) {
  const int fd = open(name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    errno = EACCES;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}

// The memory files that live, in the order they were made. Empty in the
// program; a MemoryFile adds itself while it lives.
std::vector<MemoryFile*> memoryFiles;

MemoryFile* FindMemoryFile(const std::string& name) {
  for (MemoryFile* file : memoryFiles) {
    if (file->Present() && strcasecmp(file->Name().c_str(), name.c_str()) == 0) return file;
  }
  return nullptr;
}

}  // namespace

MemoryFile::MemoryFile(std::string name) : name_(std::move(name)), fd_(memfd_create(name_.c_str(), MFD_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("cannot make the memory file " + name_);
  memoryFiles.push_back(this);
}

MemoryFile::~MemoryFile() {
  std::erase(memoryFiles, this);
  close(fd_);
}

void MemoryFile::Assign(std::span<const std::uint8_t> bytes) {
  if (ftruncate(fd_, 0) != 0) throw std::runtime_error("cannot empty the memory file " + name_);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (wrote <= 0) throw std::runtime_error("cannot fill the memory file " + name_);
    done += static_cast<std::size_t>(wrote);
  }
  present_ = true;
}

std::FILE* OpenMemoryFile(const std::string& name) {
  const MemoryFile* file = FindMemoryFile(name);
  if (file == nullptr) return nullptr;
  // Opening the descriptor's /proc entry, not duplicating it, gives this
  // opening a position of its own, as opening a disk file twice does.
  const int fd = open(("/proc/self/fd/" + std::to_string(file->fd_)).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "rb");
  if (stream == nullptr) close(fd);
  return stream;
}

DosFile DosFile::Create(const std::string& name, const std::string& place) {
  TraceEvent("create " + name);
  std::FILE* file = OpenRegularFile(name, O_WRONLY | O_CREAT | O_TRUNC, "wb");
  if (file == nullptr) RunError(DosErrorFor(errno, name), place);
  NoteFileCreated(name);
  return DosFile(file, name, place);
}

DosFile DosFile::Open(const std::string& name, const std::string& place) {
  TraceEvent("open " + name);
  std::FILE* file = OpenMemoryFile(name);
  if (file == nullptr) file = OpenRegularFile(name, O_RDONLY, "rb");
  if (file == nullptr) RunError(DosErrorFor(errno, name), place);
  return DosFile(file, name, place);
}

void DosFile::Read(void* into, std::size_t count) {
  if (ReadSome(into, count) != count) RunError(100, place_);
}

std::size_t DosFile::ReadSome(void* into, std::size_t count) {
  if (file_ == nullptr) RunError(103, place_);
  std::size_t got = std::fread(into, 1, count, file_);
  if (got < count && std::ferror(file_)) RunError(100, place_);
  return got;
}

void DosFile::Write(const void* from, std::size_t count) {
  if (file_ == nullptr) RunError(103, place_);
  if (std::fwrite(from, 1, count, file_) != count) RunError(101, place_);
}

std::uint64_t DosFile::Size() {
  if (file_ == nullptr) RunError(103, place_);
  struct stat info {};
  if (fstat(fileno(file_), &info) != 0) RunError(100, place_);
  return static_cast<std::uint64_t>(info.st_size);
}

void DosFile::Seek(std::uint64_t position) {
  if (position > Size()) RunError(100, place_);
  if (std::fseek(file_, static_cast<long>(position), SEEK_SET) != 0) RunError(100, place_);
}

void DosFile::Close() {
  if (file_ == nullptr) return;
  int result = std::fclose(std::exchange(file_, nullptr));
  TraceEvent("close " + name_);
  if (result != 0) RunError(101, place_);
}

void DeleteDosFile(const std::string& name, const std::string& place) {
  TraceEvent("delete " + name);
  if (MemoryFile* file = FindMemoryFile(name)) {
    file->present_ = false;
    return;
  }
  if (std::remove(name.c_str()) != 0) RunError(DosErrorFor(errno, name), place);
  NoteFileDeleted(name);
}

}  // namespace vlma1
