// PNG files of rendered screens, not interlaced, through libpng: 8-bit RGB,
// or palette indexes at 4 bits a pixel for up to 16 colours and 8 bits for
// more (the PC's screens are palette pictures, so this is their own form,
// at a quarter to a sixth of the bytes for zlib to read).
//
// Paletted rows go unfiltered, as the PNG format advises for palettes: a
// filter turns the indexes of flat areas into noise. Their zlib level was
// chosen by measurement over the ANSI corpus rendered by vlma1-inspect
// (kPaletteLevel); RGB images keep libpng's defaults.
//
// The file is written under a temporary name in the destination's folder and
// renamed over the destination only once it is complete, so a failed write
// leaves whatever was there before and no partial file. On failure WritePng
// returns false with errno as the failing system call left it (EINVAL for an
// image whose size and pixel count disagree).
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// zlib's level for paletted rows. vlma1-inspect ansi --png over the 121
// corpus pieces, processor time and bytes of all the PNGs: level 1 1.71 s
// 5.23 MB, 2 1.70 s 4.49 MB, 3 1.73 s 4.07 MB, 4 1.96 s 3.89 MB, 6 (zlib's
// default) 2.41 s 3.06 MB, 9 8.59 s 2.70 MB. Level 3 is the last before the
// time climbs.
constexpr int kPaletteLevel = 3;

// How an image is laid out in the file.
struct PngLayout {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  const std::uint8_t* palette = nullptr;  // RGB triples
  int colours = 0;
};

// Encodes the image into an open stream. libpng reports errors by jumping back
// to the setjmp below, so nothing with a destructor may live in this function.
bool EncodePng(std::FILE* stream, const PngLayout& layout, png_bytepp rows) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), layout.bitDepth,
               layout.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_color colours[256];
    for (int i = 0; i < layout.colours; ++i) {
      colours[i] = {layout.palette[i * 3], layout.palette[i * 3 + 1], layout.palette[i * 3 + 2]};
    }
    png_set_PLTE(png, info, colours, layout.colours);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kPaletteLevel);
  }
  png_write_info(png, info);
  // Rows hold a byte a pixel; libpng packs them to the bit depth.
  if (layout.bitDepth < 8) png_set_packing(png);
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

// Writes the rows of `pixels` (`stride` bytes each) to `path` as laid out.
bool WriteRows(const std::string& path, const PngLayout& layout, const std::uint8_t* pixels, std::size_t stride) {
  // libpng takes non-const row pointers but only reads them when writing.
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(pixels + y * stride);

  TemporaryFile file(path);
  if (file.Stream() == nullptr) return false;
  errno = 0;
  if (!EncodePng(file.Stream(), layout, rows.data())) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return file.Commit();
}

}  // namespace

bool WritePng(const std::string& path, const RgbImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
    errno = EINVAL;
    return false;
  }
  const PngLayout layout{image.width, image.height};
  return WriteRows(path, layout, image.pixels.data(), static_cast<std::size_t>(image.width) * 3);
}

bool WritePng(const std::string& path, const IndexedImage& image) {
  const std::size_t colours = image.palette.size() / 3;
  const bool fits = image.indexes.empty() || *std::max_element(image.indexes.begin(), image.indexes.end()) < colours;
  if (image.width <= 0 || image.height <= 0 || image.palette.size() % 3 != 0 || colours == 0 || colours > 256 || !fits ||
      image.indexes.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    errno = EINVAL;
    return false;
  }
  const PngLayout layout{image.width, image.height, PNG_COLOR_TYPE_PALETTE, colours <= 16 ? 4 : 8, image.palette.data(),
                         static_cast<int>(colours)};
  return WriteRows(path, layout, image.indexes.data(), static_cast<std::size_t>(image.width));
}

}  // namespace vlma1
