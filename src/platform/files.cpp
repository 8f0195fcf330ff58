// DOS-style files over the host's C library. See files.h.
#include "platform/files.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/drive.h"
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

// One opening of a memory file: the bytes it opened and its own position.
struct MemoryStream {
  std::shared_ptr<const std::vector<std::uint8_t>> bytes;
  std::size_t position = 0;
};

ssize_t ReadMemoryStream(void* cookie, char* into, std::size_t count) {
  auto& stream = *static_cast<MemoryStream*>(cookie);
  const std::vector<std::uint8_t>& bytes = *stream.bytes;
  if (stream.position >= bytes.size()) return 0;
  const std::size_t got = std::min(count, bytes.size() - stream.position);
  std::copy_n(bytes.data() + stream.position, got, reinterpret_cast<std::uint8_t*>(into));
  stream.position += got;
  return static_cast<ssize_t>(got);
}

// Seeks as lseek does on a disk file: anywhere from the start on, past the end too.
int SeekMemoryStream(void* cookie, off64_t* offset, int whence) {
  auto& stream = *static_cast<MemoryStream*>(cookie);
  const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off64_t>(stream.position) : static_cast<off64_t>(stream.bytes->size());
  if (*offset < -base) {
    errno = EINVAL;
    return -1;
  }
  *offset += base;
  stream.position = static_cast<std::size_t>(*offset);
  return 0;
}

int CloseMemoryStream(void* cookie) {
  delete static_cast<MemoryStream*>(cookie);
  return 0;
}

}  // namespace

MemoryFile::MemoryFile(std::string name) : name_(std::move(name)), bytes_(std::make_shared<std::vector<std::uint8_t>>()) {
  memoryFiles.push_back(this);
}

MemoryFile::~MemoryFile() { std::erase(memoryFiles, this); }

void MemoryFile::Assign(std::span<const std::uint8_t> bytes) {
  // The buffer is refilled in place unless a stream still reads it.
  if (bytes_.use_count() == 1) {
    bytes_->assign(bytes.begin(), bytes.end());
  } else {
    bytes_ = std::make_shared<std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
  }
  present_ = true;
}

std::FILE* OpenMemoryFile(const std::string& name) {
  const MemoryFile* file = FindMemoryFile(name);
  if (file == nullptr) return nullptr;
  auto stream = std::make_unique<MemoryStream>(MemoryStream{file->bytes_});
  std::FILE* opened = fopencookie(stream.get(), "rb", {ReadMemoryStream, nullptr, SeekMemoryStream, CloseMemoryStream});
  if (opened != nullptr) stream.release();
  return opened;
}

DosFile DosFile::Create(const std::string& name, const std::string& place) {
  TraceEvent("create " + name);
  const std::string path = PathToCreate(name, place);
  std::FILE* file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, "wb");
  if (file == nullptr) RunError(DosErrorFor(errno, path), place);
  NoteFileCreated(path);
  return DosFile(file, name, place);
}

DosFile DosFile::Open(const std::string& name, const std::string& place) {
  TraceEvent("open " + name);
  std::FILE* file = OpenMemoryFile(name);
  const std::string path = PathToRead(name);
  if (file == nullptr) file = OpenRegularFile(path, O_RDONLY, "rb");
  if (file == nullptr) RunError(DosErrorFor(errno, path), place);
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
  if (fileno(file_) < 0) {
    // A memory file has no descriptor: its size is where its end is.
    const long position = std::ftell(file_);
    if (position < 0 || std::fseek(file_, 0, SEEK_END) != 0) RunError(100, place_);
    const long end = std::ftell(file_);
    if (end < 0 || std::fseek(file_, position, SEEK_SET) != 0) RunError(100, place_);
    return static_cast<std::uint64_t>(end);
  }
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
  const std::string path = PathToRead(name);
  if (std::remove(path.c_str()) != 0) RunError(DosErrorFor(errno, path), place);
  NoteFileDeleted(path);
}

}  // namespace vlma1
