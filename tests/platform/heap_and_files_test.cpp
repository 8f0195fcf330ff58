// Checks the accounted heap and the DOS-style files, the two run-time services
// whose failures end the program with a code and a place.
//
// Heap: blocks are charged in 8-byte granules, every owner gives back exactly
// what it took however it was moved, going past the 321,008-byte budget is
// run-time error 203 at the caller's place, and the high-water mark keeps the
// peak. Heap tests hold a sentinel block throughout, so that an owner giving
// back more than it took shows in Used() instead of vanishing at zero.
//
// Files: each failure ends the program with the DOS error number or the
// run-time's own code and the place the caller named; the files a run
// created are removed on every way out but the normal one; a memory file is
// read under its name like a disk file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform_fixture.h"

namespace vlma1 {
namespace {

using testing::EndOf;

constexpr char kPlace[] = "LoadScreenFile(\"2.tmp\")";


void WriteHostFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// ---------------------------------------------------------------------------
// The accounted heap

class AccountedHeapTest : public testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    sentinel_ = HeapBuffer(kSentinelCharge, "sentinel");
  }
  void TearDown() override {
    sentinel_.Release();
    PlatformTest::TearDown();
  }

  static constexpr std::size_t kSentinelCharge = 24;
  HeapBuffer sentinel_;
};

TEST_F(AccountedHeapTest, BlocksAreChargedInWholeEightByteGranules) {
  struct Case {
    std::size_t bytes, charge;
  };
  constexpr Case kCases[] = {{0, 0}, {1, 8}, {7, 8}, {8, 8}, {9, 16}, {160, 160}, {4000, 4000}, {8311, 8312}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.bytes << " bytes");
    {
      HeapBuffer buffer(c.bytes, "granule");
      EXPECT_EQ(buffer.size(), c.bytes);
      EXPECT_EQ(Heap.Used(), kSentinelCharge + c.charge);
      EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity - kSentinelCharge - c.charge);
    }
    EXPECT_EQ(Heap.Used(), kSentinelCharge);
  }
}

TEST_F(AccountedHeapTest, HeapBufferIsZeroFilled) {
  HeapBuffer buffer(100, "zero");
  for (std::size_t i = 0; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << "byte " << i;
}

HeapBuffer TakeRecordBuffer() {
  HeapBuffer buffer(8311, "ReadRecord");
  buffer[0] = 42;
  return buffer;
}

TEST_F(AccountedHeapTest, MovedHeapBufferGivesBackExactlyOnceWhenItsLastOwnerGoes) {
  {
    HeapBuffer record = TakeRecordBuffer();
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 8312);

    std::vector<HeapBuffer> owners;
    owners.push_back(std::move(record));
    EXPECT_EQ(record.size(), 0u) << "a moved-from buffer owns nothing";
    owners.emplace_back(100, "second");
    owners.emplace_back(4000, "third");  // may move the first two inside the vector
    EXPECT_EQ(owners[0][0], 42);
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 8312 + 104 + 4000);

    HeapBuffer moved(std::move(owners[1]));
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 8312 + 104 + 4000) << "a move takes nothing";

    // Assigning over a live buffer gives back what that buffer held.
    owners[2] = std::move(moved);
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 8312 + 104);

    owners[0].Release();
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 104);
    EXPECT_EQ(owners[0].size(), 0u);
  }
  EXPECT_EQ(Heap.Used(), kSentinelCharge);
  sentinel_.Release();
  EXPECT_EQ(Heap.Free(), AccountedHeap::kCapacity);
}

struct Node {
  std::array<int, 3> values{};
};

TEST_F(AccountedHeapTest, HeapBoxIsChargedItsGivenSizeAndGivesItBackWhenMovedAndDestroyed) {
  {
    HeapBox<Node> box(13, "node");
    EXPECT_TRUE(box);
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 16);
    HeapBox<Node> other(std::move(box));
    EXPECT_FALSE(box);
    HeapBox<Node> third(40, "node");
    third = std::move(other);
    EXPECT_EQ(Heap.Used(), kSentinelCharge + 16);
  }
  EXPECT_EQ(Heap.Used(), kSentinelCharge);
}

TEST_F(AccountedHeapTest, TakingPastTheBudgetIsRunTimeError203AtTheCallersPlace) {
  const ProgramEnd end = EndOf([] { HeapBuffer tooBig(AccountedHeap::kCapacity - kSentinelCharge + 1, "NewRowNode"); });
  EXPECT_EQ(end.kind, EndKind::RunTimeError);
  EXPECT_EQ(end.code, 203);
  EXPECT_EQ(end.place, "NewRowNode");
  EXPECT_EQ(Heap.Used(), kSentinelCharge) << "a refused request takes nothing";
}

TEST_F(AccountedHeapTest, TheLastGranuleCanBeTakenAndThenNothingMore) {
  // 4 bytes short of the budget still costs the whole last granule.
  HeapBuffer most(AccountedHeap::kCapacity - kSentinelCharge - 4, "most");
  EXPECT_EQ(Heap.Free(), 0u);
  const ProgramEnd end = EndOf([] { HeapBuffer one(1, "one more byte"); });
  EXPECT_EQ(end.code, 203);
  EXPECT_EQ(end.place, "one more byte");
  HeapBuffer empty(0, "nothing");
  EXPECT_EQ(Heap.Free(), 0u);
}

TEST_F(AccountedHeapTest, HighWaterKeepsThePeakAfterBlocksAreGivenBack) {
  {
    HeapBuffer a(100, "a");
    HeapBuffer b(200, "b");
  }
  EXPECT_EQ(Heap.Used(), kSentinelCharge);
  EXPECT_EQ(Heap.HighWater(), kSentinelCharge + 104 + 200);
  HeapBuffer c(50, "c");
  EXPECT_EQ(Heap.HighWater(), kSentinelCharge + 104 + 200);
  HeapBuffer d(1000, "d");
  EXPECT_EQ(Heap.HighWater(), kSentinelCharge + 56 + 1000);
}

// ---------------------------------------------------------------------------
// DOS files

using DosFileTest = testing::PlatformTest;

struct FailureCase {
  const char* what;
  std::function<void()> action;
  int code;
};

void ExpectRunTimeError(const FailureCase& c) {
  SCOPED_TRACE(c.what);
  const ProgramEnd end = EndOf(c.action);
  EXPECT_EQ(end.kind, EndKind::RunTimeError);
  EXPECT_EQ(end.code, c.code);
  EXPECT_EQ(end.place, kPlace);
}

TEST_F(DosFileTest, EachFailureEndsTheProgramWithItsCodeAndTheCallersPlace) {
  std::filesystem::create_directory("SUBDIR");
  WriteHostFile("SHORT.DAT", "abcd");
  const FailureCase kCases[] = {
      {"open of a missing file", [] { DosFile::Open("MISSING.DAT", kPlace); }, 2},
      {"open of a directory", [] { DosFile::Open("SUBDIR", kPlace); }, 5},
      {"open through a file taken for a directory", [] { DosFile::Open("SHORT.DAT/FILE.DAT", kPlace); }, 3},
      {"read past the end", [] {
         DosFile file = DosFile::Open("SHORT.DAT", kPlace);
         std::array<char, 10> bytes{};
         file.Read(bytes.data(), bytes.size());
       }, 100},
      {"seek past the end", [] { DosFile::Open("SHORT.DAT", kPlace).Seek(5); }, 100},
      {"delete of a missing file", [] { DeleteDosFile("MISSING.TMP", kPlace); }, 2},
  };
  for (const FailureCase& c : kCases) ExpectRunTimeError(c);
}

// Linux reports a missing directory in a path as a missing file (ENOENT);
// DOS tells the two apart: path not found, 3.
TEST_F(DosFileTest, PathThroughAMissingDirectoryIsError3ForOpenCreateAndDelete) {
  std::filesystem::create_directory("SUBDIR");
  const FailureCase kCases[] = {
      {"open", [] { DosFile::Open("NODIR/FILE.DAT", kPlace); }, 3},
      {"create", [] { DosFile::Create("NODIR/NEW.TMP", kPlace); }, 3},
      {"delete", [] { DeleteDosFile("NODIR/1.TMP", kPlace); }, 3},
      {"open, missing file in a directory that exists", [] { DosFile::Open("SUBDIR/FILE.DAT", kPlace); }, 2},
  };
  for (const FailureCase& c : kCases) ExpectRunTimeError(c);
}

TEST_F(DosFileTest, ReadOfExactlyWhatIsLeftSucceedsAndOneByteMoreIsError100) {
  WriteHostFile("REC.DAT", "abcdefgh");
  DosFile file = DosFile::Open("REC.DAT", "ReadRecord(\"REC.DAT\")");
  EXPECT_EQ(file.Size(), 8u);
  file.Seek(3);
  std::array<char, 5> five{};
  file.Read(five.data(), five.size());
  EXPECT_EQ(std::string(five.data(), five.size()), "defgh");

  file.Seek(3);
  std::array<char, 6> six{};
  const ProgramEnd end = EndOf([&] { file.Read(six.data(), six.size()); });
  EXPECT_EQ(end.code, 100);
  EXPECT_EQ(end.place, "ReadRecord(\"REC.DAT\")");
}

TEST_F(DosFileTest, CreatedFileIsWrittenAndDeleted) {
  {
    DosFile file = DosFile::Create("1.tmp", "SaveScreenFile(\"1.tmp\")");
    file.Write("screen", 6);
    file.Close();
  }
  EXPECT_EQ(std::filesystem::file_size("1.tmp"), 6u);
  DeleteDosFile("1.tmp", "DeleteScreenFile(\"1.tmp\")");
  EXPECT_FALSE(std::filesystem::exists("1.tmp"));
}

TEST_F(DosFileTest, FilesTheRunCreatedAreRemovedOnEveryEndButTheNormalOne) {
  struct Case {
    EndKind kind;
    int code;
    bool kept;
  };
  constexpr Case kCases[] = {
      {EndKind::Normal, 1, true},
      {EndKind::RunTimeError, 2, false},
      {EndKind::ScriptEnded, kScriptEndedExitCode, false},
      {EndKind::Interrupted, 130, false},
  };
  WriteHostFile("VLMA1POE.DAT", "records");
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "end kind " << static_cast<int>(c.kind));
    ResetRuntime();
    DosFile::Create("1.tmp", "SaveScreenFile(\"1.tmp\")").Close();
    DosFile::Create("2.tmp", "SaveScreenFile(\"2.tmp\")").Close();
    DosFile::Open("VLMA1POE.DAT", "ReadRecord").Close();

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(FinishProgram(ProgramEnd{c.kind, c.code, "somewhere"}), c.code);
    ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(std::filesystem::exists("1.tmp"), c.kept);
    EXPECT_EQ(std::filesystem::exists("2.tmp"), c.kept);
    EXPECT_TRUE(std::filesystem::exists("VLMA1POE.DAT")) << "a file the run only read is never removed";
    std::filesystem::remove("1.tmp");
    std::filesystem::remove("2.tmp");
  }
}

TEST_F(DosFileTest, OnlyARegularFileIsCreatedOrOpenedAndNothingElseIsFollowedOrRemoved) {
  WriteHostFile("TARGET.DAT", "keep me");
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a symbolic link", [] { std::filesystem::create_symlink("TARGET.DAT", "1.tmp"); }},
      {"a FIFO", [] { ASSERT_EQ(mkfifo("1.tmp", 0600), 0); }},
      {"a directory", [] { std::filesystem::create_directory("1.tmp"); }},
  };
  for (const Case& c : cases) {
    c.make();
    // Each is access denied at once: no write through the link, no wait on the FIFO.
    ExpectRunTimeError({c.what, [] { DosFile::Create("1.tmp", kPlace); }, 5});
    ExpectRunTimeError({c.what, [] { DosFile::Open("1.tmp", kPlace); }, 5});
    ::testing::internal::CaptureStdout();
    FinishProgram(ProgramEnd{EndKind::RunTimeError, 5, kPlace});
    ::testing::internal::GetCapturedStdout();
    ResetRuntime();
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::symlink_status("1.tmp", ignored).type() != std::filesystem::file_type::not_found) << c.what << " was removed";
    std::filesystem::remove("1.tmp");
  }
  // A file the run made, replaced behind its back by a link, is not removed at the end.
  DosFile::Create("2.tmp", kPlace).Close();
  std::filesystem::remove("2.tmp");
  std::filesystem::create_symlink("TARGET.DAT", "2.tmp");
  ::testing::internal::CaptureStdout();
  FinishProgram(ProgramEnd{EndKind::Interrupted, 130, ""});
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::is_symlink("2.tmp"));
  std::ifstream target("TARGET.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(target), {}), "keep me");
}

// The fuzz targets put their inputs under a file's name in memory; the
// program's own read path must treat such a file as it treats one on disk.
TEST_F(DosFileTest, AMemoryFileIsOpenedReadAndDeletedUnderItsNameWithoutTouchingTheDisk) {
  WriteHostFile("REC.DAT", "disk");
  auto bytes = [](std::string_view text) { return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); };
  auto readAll = [](DosFile& file, std::size_t count) {
    std::string text(count, '\0');
    file.Read(text.data(), count);
    return text;
  };
  {
    MemoryFile memory("rec.dat");
    memory.Assign(bytes("abcdefgh"));
    DosFile first = DosFile::Open("REC.DAT", kPlace);  // the name without regard to case, before the disk
    DosFile second = DosFile::Open("REC.DAT", kPlace);
    EXPECT_EQ(first.Size(), 8u);
    first.Seek(3);
    EXPECT_EQ(readAll(first, 5), "defgh");
    EXPECT_EQ(readAll(second, 3), "abc") << "each opening has a position of its own";
    EXPECT_EQ(EndOf([&] { readAll(second, 6); }).code, 100);

    DeleteDosFile("REC.DAT", kPlace);
    EXPECT_FALSE(memory.Present());
    DosFile afterDelete = DosFile::Open("REC.DAT", kPlace);
    EXPECT_EQ(readAll(afterDelete, 4), "disk") << "the deleted memory file no longer hides the disk's";

    memory.Assign(bytes("xy"));
    DosFile again = DosFile::Open("REC.DAT", kPlace);
    EXPECT_EQ(again.Size(), 2u);
    memory.Assign(bytes("0123"));
    EXPECT_EQ(readAll(again, 2), "xy") << "an opening reads the bytes it opened";
    EXPECT_EQ(DosFile::Open("REC.DAT", kPlace).Size(), 4u);

    MemoryFile screen("1.tmp");
    DosFile::Create("1.tmp", kPlace).Close();
    EXPECT_TRUE(std::filesystem::exists("1.tmp")) << "creating always goes to the disk";
  }
  std::ifstream disk("REC.DAT");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(disk), {}), "disk");
  EXPECT_EQ(EndOf([] { DosFile::Open("2.tmp", kPlace); }).code, 2) << "no memory file outlives its owner";
}

TEST_F(DosFileTest, RunTimeErrorIsReportedAsOneLineOnStandardOutput) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(FinishProgram(ProgramEnd{EndKind::RunTimeError, 2, kPlace}), 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Runtime error 2 at LoadScreenFile(\"2.tmp\").\n");
}

TEST_F(DosFileTest, CreatedFileDeletedByTheRunIsNotRemovedAgainOnAnAbnormalEnd) {
  DosFile::Create("2.tmp", "SaveScreenFile(\"2.tmp\")").Close();
  DeleteDosFile("2.tmp", "LoadScreenFile(\"2.tmp\")");
  // Another program's file of the same name appears afterwards.
  WriteHostFile("2.tmp", "not ours");
  ::testing::internal::CaptureStdout();
  FinishProgram(ProgramEnd{EndKind::RunTimeError, 2, "somewhere"});
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::filesystem::exists("2.tmp"));
}

}  // namespace
}  // namespace vlma1
