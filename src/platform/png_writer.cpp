// PNG files of rendered screens: 8-bit RGB, not interlaced, through libpng.
//
// The file is written under a temporary name in the destination's folder and
// renamed over the destination only once it is complete, so a failed write
// leaves whatever was there before and no partial file. On failure WritePng
// returns false with errno as the failing system call left it (EINVAL for an
// image whose size and pixel count disagree).
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/png_writer.h"

namespace vlma1 {
namespace {

// libpng's own handlers print to stderr; a failed snapshot is reported by the
// return value alone.
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Encodes the image into an open stream. libpng reports errors by jumping back
// to the setjmp below, so nothing with a destructor may live in this function.
bool EncodePng(std::FILE* stream, const RgbImage& image, png_bytepp rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }

  png_init_io(png, stream);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// A file written under a temporary name beside its destination. Unless
// Commit succeeds, the destructor closes and removes it.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& destination) : destination_(destination), name_(destination + ".XXXXXX") {
    const int fd = mkstemp(name_.data());
    if (fd < 0) return;
    created_ = true;
    // mkstemp makes the file private; a snapshot is an ordinary readable file.
    fchmod(fd, 0644);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) close(fd);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  ~TemporaryFile() {
    const int error = errno;  // keep the cause of the failure for the caller
    if (stream_ != nullptr) std::fclose(stream_);
    if (created_ && !committed_) unlink(name_.c_str());
    errno = error;
  }

  std::FILE* Stream() const { return stream_; }

  // Closes the file (flushing what is buffered) and moves it to the destination.
  bool Commit() {
    std::FILE* stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) return false;
    committed_ = std::rename(name_.c_str(), destination_.c_str()) == 0;
    return committed_;
  }

 private:
  std::string destination_;
  std::string name_;
  std::FILE* stream_ = nullptr;
  bool created_ = false;
  bool committed_ = false;
};

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    errno = EINVAL;
    return false;
  }

  // libpng takes non-const row pointers but only reads them when writing.
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels.data() + y * static_cast<std::size_t>(image.width) * 3);
  }

  TemporaryFile file(path);
  if (file.Stream() == nullptr) return false;
  errno = 0;
  if (!EncodePng(file.Stream(), image, rows.data())) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return file.Commit();
}

}  // namespace vlma1
