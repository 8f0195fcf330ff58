// Our GIF decoder against giflib over outside GIF files: those vendored in
// tests/data/gif (always there; tests Vendored/...), and the shared corpus
// (VLMA1_CORPORA/gif, else ../shared/corpora/gif beside the source tree;
// tests SharedCorpora/..., skipped when it is absent, a failure then under
// VLMA1_REQUIRE_ALL=1).
//   - A file giflib reads whole (DGifSlurp) shows, in the smallest mode that
//     holds it and again in 320x200, exactly giflib's pixels of its first
//     image wherever the image and the screen overlap.
//   - A file giflib rejects still ends cleanly with us: a known status, and
//     every byte of the accounted heap given back.
// A file whose damaged data we read differently on purpose is listed in
// kOurOwnReading with the reason, and checked only for a clean end.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture.h"
#include "platform_fixture.h"
#include "require_all.h"

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

struct OwnReading {
  std::string_view file;  // relative to its corpus folder
  std::string_view reason;
};

// Files giflib reads whole where our pixels differ by design. None so far:
// in this corpus the decoder's own readings of damaged data (no table entry
// for a first code without a clear, a too-high code right after clears
// taken as 0, going on past a code above the free slot, stopping at a
// zero-length block) come up only in files that giflib refuses.
constexpr std::array<OwnReading, 0> kOurOwnReading{};

fs::path VendoredDir() { return fs::path(VLMA1_SOURCE_DIR) / "tests" / "data" / "gif"; }

fs::path SharedCorpusDir() {
  if (const char* dir = std::getenv("VLMA1_CORPORA"); dir != nullptr && *dir != '\0') return fs::path(dir) / "gif";
  return fs::path(VLMA1_SOURCE_DIR) / ".." / "shared" / "corpora" / "gif";
}

// One file of a corpus: its folder and its name relative to that folder. An
// empty name stands for a corpus that is not there, so that the test can say so.
struct CorpusFile {
  fs::path dir;
  std::string name;
};

// gtest names a failing file by this.
void PrintTo(const CorpusFile& file, std::ostream* out) { *out << (file.dir / file.name); }

std::vector<CorpusFile> CorpusFiles(const fs::path& dir) {
  std::vector<CorpusFile> files;
  if (fs::is_directory(dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (entry.is_regular_file() && entry.path().extension() == ".gif") files.push_back({dir, fs::relative(entry.path(), dir).string()});
    }
  }
  std::sort(files.begin(), files.end(), [](const CorpusFile& a, const CorpusFile& b) { return a.name < b.name; });
  if (files.empty()) files.push_back({dir, {}});
  return files;
}

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// --- giflib's reading ----------------------------------------------------------

struct MemoryReader {
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const std::size_t take = std::min(static_cast<std::size_t>(count), reader->bytes.size() - reader->at);
  if (take > 0) std::memcpy(into, reader->bytes.data() + reader->at, take);  // an empty file has no data() to copy from
  reader->at += take;
  return static_cast<int>(take);
}

struct GiflibImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, de-interlaced
};

// giflib's first image, when it reads the whole file.
std::optional<GiflibImage> GiflibFirstImage(const std::vector<std::uint8_t>& bytes) {
  MemoryReader reader{bytes};
  int error = 0;
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> gif(DGifOpen(&reader, ReadFromMemory, &error), [](GifFileType* file) {
    int ignored = 0;
    DGifCloseFile(file, &ignored);
  });
  if (gif == nullptr || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1) return std::nullopt;
  const SavedImage& image = gif->SavedImages[0];
  GiflibImage result{image.ImageDesc.Width, image.ImageDesc.Height, {}};
  result.pixels.assign(image.RasterBits, image.RasterBits + static_cast<std::ptrdiff_t>(result.width) * result.height);
  return result;
}

// --- our reading ------------------------------------------------------------------

int SmallestModeHolding(int width, int height) {
  for (std::size_t mode = 0; mode < kSvgaModes.size(); ++mode) {
    if (width <= kSvgaModes[mode].width && height <= kSvgaModes[mode].height) return static_cast<int>(mode);
  }
  return static_cast<int>(kSvgaModes.size()) - 1;
}

constexpr int kKnownStatuses[] = {0, kGifNoStream, kGifNotGif, kGifNoGlobalColours, kGifNoImageDescriptor,
                                  kLzwDataEnded, kLzwBadCodeSize, kLzwBadCode, kLzwTableFull};

bool IsKnownStatus(int status) { return std::find(std::begin(kKnownStatuses), std::end(kKnownStatuses), status) != std::end(kKnownStatuses); }

class GifCorpus : public testing::PlatformTest, public ::testing::WithParamInterface<CorpusFile> {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::ofstream(workDir_ / "SVGA256.BGI", std::ios::binary) << DriverFileBytes(kPictureDriver);
  }

  // Shows the picture as the reader does, in `mode` (-1: the smallest mode
  // that holds it), and leaves graphics open for the caller to look at.
  void Show(const std::vector<std::uint8_t>& bytes, int mode) {
    picture_ = HeapBox<GifPicture>(GifPicture::kChargeBytes, "GifCorpus");
    picture_->OpenBytes(bytes, 0);
    picture_->Mode = static_cast<std::int16_t>(mode >= 0 ? mode : SmallestModeHolding(picture_->ImageWidth, picture_->ImageHeight));
    picture_->Display();
  }

  // Graphics closed and the picture released: the heap must be whole again.
  void EndShow() {
    CloseGraph();
    picture_.Release();
    EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity) << "the picture kept heap memory";
  }

  HeapBox<GifPicture> picture_;
};

// The screen's pixels against giflib's where the image and the screen overlap.
void ExpectSamePixels(const GiflibImage& expected) {
  const int width = std::min(expected.width, Graphics.width);
  const int height = std::min(expected.height, Graphics.height);
  int differing = 0;
  std::string first;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int ours = Graphics.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Graphics.width) + static_cast<std::size_t>(x)];
      const int theirs = expected.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(expected.width) + static_cast<std::size_t>(x)];
      if (ours != theirs && differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): ours " + std::to_string(ours) + ", giflib " + std::to_string(theirs);
      }
    }
  }
  EXPECT_EQ(differing, 0) << "pixels differ in a " << width << "x" << height << " area of a " << Graphics.width << "x"
                          << Graphics.height << " screen, first at " << first;
}

TEST_P(GifCorpus, ShowsGiflibsPixelsOrEndsCleanly) {
  const CorpusFile& file = GetParam();
  if (file.name.empty() && file.dir == VendoredDir()) FAIL() << "no vendored GIF files at " << file.dir;
  if (file.name.empty()) VLMA1_SKIP_OR_FAIL_MISSING("no shared GIF corpus at " + file.dir.string());
  const std::vector<std::uint8_t> bytes = ReadFile(file.dir / file.name);
  const std::optional<GiflibImage> expected = GiflibFirstImage(bytes);
  const bool ownReading = std::any_of(kOurOwnReading.begin(), kOurOwnReading.end(),
                                      [&](const OwnReading& entry) { return entry.file == file.name; });

  for (const int mode : {-1, 0}) {
    SCOPED_TRACE(mode < 0 ? "in the smallest mode that holds it" : "in 320x200");
    Show(bytes, mode);
    EXPECT_TRUE(IsKnownStatus(picture_->Status)) << "status " << picture_->Status;
    EXPECT_TRUE(picture_->OpenStatus >= 0 && picture_->OpenStatus <= kGifNoImageDescriptor) << "open status " << picture_->OpenStatus;
    if (expected && !ownReading) {
      EXPECT_EQ(picture_->ImageWidth, expected->width);
      EXPECT_EQ(picture_->ImageHeight, expected->height);
      ExpectSamePixels(*expected);
    }
    EndShow();
  }
}

std::string TestName(const ::testing::TestParamInfo<CorpusFile>& info) {
  if (info.param.name.empty()) return "absent";
  std::string name;
  for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Vendored, GifCorpus, ::testing::ValuesIn(CorpusFiles(VendoredDir())), TestName);
INSTANTIATE_TEST_SUITE_P(SharedCorpora, GifCorpus, ::testing::ValuesIn(CorpusFiles(SharedCorpusDir())), TestName);

}  // namespace
}  // namespace vlma1
