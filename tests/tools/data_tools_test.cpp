// vlma1-build and vlma1-inspect on small made-up issues: the record files
// they write and read back, and content refused with the file, the line and
// the limit, leaving nothing written.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ansi/ansi.h"
#include "picture/picture.h"
#include "reader/reader.h"
#include "shell/menu_labels.h"
#include "test_gif.h"
#include "test_module.h"
#include "e2e/run_vlma1.h"
#include "tools/ansi_import.h"
#include "tools/screen_source.h"

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

// What one tool run left behind: the exit status, which stays -1 when the pipe could not be opened
// or the process did not end with an exit of its own, and everything it printed.
struct ToolRun {
  int exitCode;
  std::string output;  // standard output and error together
};

// Runs `command` through the shell with standard error folded into the pipe, reads it in 4096-byte
// chunks until fread returns 0, then decodes pclose's wait status. The arguments are joined into
// one string and not quoted, so the paths passed in must not need quoting.
ToolRun RunTool(const std::string& command) {
  ToolRun run{-1, {}};
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.output.append(chunk, got);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Each test gets a fresh folder from mkdtemp holding content/ and the name of issue/; the issue
// folder itself is not made here, so a build that refuses its input can be checked for leaving no
// issue folder at all.
class DataToolsTest : public ::testing::Test {
 protected:
  // mkdtemp fills in the six X's in place. A failed ASSERT here ends only SetUp, and gtest then
  // skips the test body.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vlma1-tools-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    content_ = root_ / "content";
    out_ = root_ / "issue";
    // A complete small issue: 6 articles, 40 poems, 4 stories.
    // The first article is saved with a byte-order mark, as some editors do.
    for (int i = 1; i <= 6; ++i) {
      // Every text is a header of Title: and Author:, a "---" line, then the body; here the body
      // is "line one", an empty line and "line N", which the listing counts as 3 lines. Only
      // article 1 carries the three UTF-8 byte-order-mark bytes.
      Write("articles", i, (i == 1 ? "\xEF\xBB\xBF" : "") + std::string("Title: Article ") + std::to_string(i) + "\nAuthor: Ed\n---\nline one\n\nline " + std::to_string(i) + "\n");
    }
    // é and ■ are both in code page 437, so these poems pass the build's character checks and come
    // back unchanged from inspect as UTF-8.
    for (int i = 1; i <= 40; ++i) Write("poems", i, "Title: Poem\nAuthor: Bard\n---\ncafé ■ " + std::to_string(i) + "\n");
    // Four stories, the count the menu lists; adding a fifth is refused.
    for (int i = 1; i <= 4; ++i) Write("stories", i, "Title: Story\nAuthor: Teller\n---\nOnce.\n");
    // and the ANSI pieces: item N is N's name and a second line.
    for (const AnsiPiece& piece : AnsiPieces) WritePiece(piece.item, "piece " + std::to_string(piece.item) + "\r\nsecond line");
    // and the three pictures: picture N is 8 by N+1 pixels of colour N.
    for (int item = 1; item <= 3; ++item) WritePicture(item, SmallPicture(item));
    // and their credits, the built-in screens (the sample issue's),
    {
      // One credit line per piece, fields split by '|'; the Logos label test overwrites this file
      // with a line too long for its slot.
      std::ofstream pieces(content_ / "ansi" / "pieces.txt");
      for (const AnsiPiece& piece : AnsiPieces) pieces << piece.item << "|art|Piece " << piece.item << "|Artist||\n";
      std::ofstream(content_ / "pictures" / "pictures.txt") << "1|p|One|Artist|\n2|p|Two|Artist|\n3|p|Three|Artist|\n";
    }
    // The screens are the sample issue's own, copied so that the build, which compiles them, finds
    // a valid set.
    fs::copy(fs::path(VLMA1_SOURCE_DIR) / "content" / "screens", content_ / "screens");
    // and the issue file and the module.
    std::ofstream(content_ / "issue.txt") << "Name: Test Issue\nNumber: 7\nDate: May 1995\n";
    // MakeTestModule gives 1084 header bytes, one 1024-byte pattern and 64 sample bytes: 2172
    // bytes, well inside the player's module limit.
    const std::vector<std::uint8_t> module = testing::MakeTestModule();
    // Written in binary so no byte of the module is translated.
    std::ofstream(content_ / "music.mod", std::ios::binary).write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
  }

  // Picture `item` is 8 pixels wide and item+1 high, every pixel of colour `item`; with LZW code
  // size 2 the colour table holds 4 colours, so item 3 is 32 pixels of value 3. `between` goes
  // into the recipe's betweenTablesAndImage; the packing test passes a GIF comment block there.
  static testing::Bytes SmallPicture(int item, testing::Bytes between = {}) {
    testing::GifRecipe recipe;
    recipe.width = 8;
    recipe.height = item + 1;
    recipe.betweenTablesAndImage = std::move(between);
    recipe.data = testing::PackCodes(2, testing::EncodeLzw(testing::Bytes(static_cast<std::size_t>(8 * (item + 1)), static_cast<std::uint8_t>(item)), 2));
    return testing::MakeGif(recipe);
  }
  void WritePicture(int item, const testing::Bytes& bytes) {
    fs::create_directories(content_ / "pictures");
    // The "0" prefix gives the two-digit names only for items 1 to 9; the fixture writes items 1
    // to 3.
    const fs::path file = content_ / "pictures" / ("0" + std::to_string(item) + "-picture.gif");
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // Removing the whole root is also how table-driven tests reset between cases: they call
  // TearDown, then SetUp, for a fresh issue.
  void TearDown() override { fs::remove_all(root_); }

  // The number is zero-padded, so text 2 is "02-text.txt", the name the build's refusals are
  // expected to give. Writing to the same folder and number replaces the fixture's text rather
  // than adding one.
  void Write(const std::string& folder, int number, const std::string& text) {
    fs::create_directories(content_ / folder);
    char name[32];
    std::snprintf(name, sizeof name, "%02d-text.txt", number);
    std::ofstream(content_ / folder / name, std::ios::binary) << text;
  }
  // Any file of this item, whatever follows its "NN-" prefix, is removed first, so a replaced
  // piece leaves exactly one file per item: item 5 removes every name starting "05-" before
  // writing "05-art.ans".
  void WritePiece(int item, const std::string& bytes) {
    fs::create_directories(content_ / "ansi");
    for (const auto& entry : fs::directory_iterator(content_ / "ansi")) {
      if (entry.path().filename().string().rfind((item < 10 ? "0" : "") + std::to_string(item) + "-", 0) == 0) fs::remove(entry.path());
    }
    char name[32];
    std::snprintf(name, sizeof name, "%02d-art.ans", item);
    std::ofstream(content_ / "ansi" / name, std::ios::binary) << bytes;
  }
  // The build takes the content folder and the issue folder, in that order, as its two arguments.
  ToolRun Build() { return RunTool(std::string(VLMA1_BUILD_TOOL) + " " + content_.string() + " " + out_.string()); }
  ToolRun Inspect(const std::string& args) { return RunTool(std::string(VLMA1_INSPECT_TOOL) + " " + args); }

  fs::path root_, content_, out_;
};

// One full round trip: build the issue, then read every record file back through each of inspect's
// listing and export forms.
TEST_F(DataToolsTest, BuildWritesTheThreeRecordFilesThatInspectReadsBack) {
  ToolRun build = Build();
  ASSERT_EQ(build.exitCode, 0) << build.output;
  // Without a Package: line the package is named after the name and number.
  EXPECT_NE(build.output.find("issue.txt: Test Issue #7, May 1995 (package test-issue-7)"), std::string::npos) << build.output;
  // Records have a fixed size per kind, so each file is its count times the record size: 6 × 9718
  // = 58308, 40 × 8311 = 332440 and 4 × 40818 = 163272 bytes.
  EXPECT_EQ(fs::file_size(out_ / "VLMA1ART.DAT"), 6u * 9718);
  EXPECT_EQ(fs::file_size(out_ / "VLMA1POE.DAT"), 40u * 8311);
  EXPECT_EQ(fs::file_size(out_ / "VLMA1FIC.DAT"), 4u * 40818);

  // Given only a folder, inspect lists each record file with its count and then each record.
  ToolRun list = Inspect(out_.string());
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_NE(list.output.find("VLMA1ART.DAT: 6 articles"), std::string::npos);
  EXPECT_NE(list.output.find("VLMA1POE.DAT: 40 poems"), std::string::npos);
  EXPECT_NE(list.output.find("VLMA1FIC.DAT: 4 stories"), std::string::npos);
  // Titles are the issue's, compiled into the reader: the records hold none.
  const std::string articleTitle = Cp437ToUtf8(kArticleTitles[2]);
  // Record 3's title is kArticleTitles[2], not the "Title:" line it was written with; its author
  // and its 3 body lines come from the record itself.
  EXPECT_NE(list.output.find("  3  " + articleTitle + ", by Ed, 3 lines"), std::string::npos) << list.output;

  // Record 1 was saved with a byte-order mark and still lists like the others, so the mark is not
  // counted into its text.
  EXPECT_NE(list.output.find("  1  " + Cp437ToUtf8(kArticleTitles[0]) + ", by Ed, 3 lines"), std::string::npos) << list.output;
  // Poem 7 takes index 6 of the compiled titles; the text form prints the title, "by" and the
  // author, an empty line, then the body.
  ToolRun poem = Inspect("text poems 7 " + out_.string());
  EXPECT_EQ(poem.output, Cp437ToUtf8(kPoemTitles[6]) + "\nby Bard\n\ncafé ■ 7\n");

  // The HTML page holds every text, each headed by its title and author.
  ToolRun html = Inspect("export-html " + (root_ / "all.html").string() + " " + out_.string());
  EXPECT_EQ(html.exitCode, 0);
  std::ifstream page(root_ / "all.html");
  std::string text((std::istreambuf_iterator<char>(page)), {});
  EXPECT_NE(text.find("Poem 40, by Bard"), std::string::npos);
  EXPECT_NE(text.find("café ■ 40"), std::string::npos);
  // The table of contents links every text under its title.
  EXPECT_NE(text.find("<li><a href=\"#poems-40\">"), std::string::npos);
  EXPECT_NE(text.find("<li><a href=\"#stories-4\">"), std::string::npos);
  // The table of contents must come before the first article's heading.
  EXPECT_LT(text.find("<nav>"), text.find("<h2 id=\"articles-1\">"));

  // Export-text writes one file per record, 6 + 40 + 4 = 50, each named by kind and a two-digit
  // number.
  ToolRun files = Inspect("export-text " + (root_ / "texts").string() + " " + out_.string());
  EXPECT_NE(files.output.find("50 texts"), std::string::npos);
  EXPECT_TRUE(fs::exists(root_ / "texts" / "stories-04.txt"));
}

// Every refusal below must leave the build with status 1, a message naming the fault, and no
// article or poem file written.
TEST_F(DataToolsTest, BuildRefusesContentThatBreaksALimitAndWritesNothing) {
  struct Case {
    const char* what;
    const char* folder;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"a line too wide", "stories", "Title: S\nAuthor: T\n---\nok\n" + std::string(67, 'x') + "\n", "02-text.txt:5: a line of 67 characters; at most 66"},
      {"too many lines", "poems", [] {
         std::string text = "Title: P\nAuthor: B\n---\n";
         for (int i = 0; i < 106; ++i) text += "x\n";
         return text;
       }(), "106 lines; a record holds at most 105"},
      {"an author too long", "articles", "Title: A\nAuthor: Fourteen chars\n---\nx\n", "02-text.txt:2: an author of 14 characters; at most 13"},
      {"a title too long", "poems", "Title: " + std::string(29, 't') + "\nAuthor: B\n---\nx\n", "02-text.txt:1: a title of 29 characters; at most 28"},
      {"a character CP437 lacks", "poems", "Title: P\nAuthor: B\n---\nsmart “quotes”\n", "02-text.txt:4: a character code page 437 lacks (U+201C)"},
      {"a tab", "articles", "Title: A\nAuthor: E\n---\n\tindent\n", "02-text.txt:4: a control character"},
      {"a glyph that shares a control byte", "poems", "Title: P\nAuthor: B\n---\nok\nsing ♪ along\n", "02-text.txt:5: a character the reader cannot show"},
      {"no header", "stories", "just text\n", "a text starts with Title:, Author: and a line"},
  };
  // Writing text 2 replaces the fixture's own, so the folder keeps the count the menu expects and
  // only the limit under test is broken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case on a fresh issue
    SetUp();
    Write(c.folder, 2, c.text);
    ToolRun build = Build();
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_NE(build.output.find(c.message), std::string::npos) << build.output;
    EXPECT_FALSE(fs::exists(out_ / "VLMA1ART.DAT"));
    EXPECT_FALSE(fs::exists(out_ / "VLMA1POE.DAT"));
  }
}

// The issue file and the module are checked as the page, the package and
// the player will take them, and the labels and screens as the reader's
// build will; a refusal names the file (and the line) and leaves nothing
// written.
TEST_F(DataToolsTest, BuildRefusesABadIssueFileModuleLabelOrScreenNamingItAndWritesNothing) {
  const struct {
    const char* what;
    const char* file;  // in the content folder; empty removes issue.txt
    std::string bytes;
    std::string message;
  } cases[] = {
      {"no issue file", "", "", "issue.txt: cannot read; an issue file names the issue in three lines, Name:, Number: and Date:"},
      {"no number", "issue.txt", "Name: Test\nDate: 1995\n", "issue.txt: no \"Number:\" line, or an empty one"},
      {"a number of 0", "issue.txt", "# ours\nName: Test\nNumber: 0\nDate: 1995\n", "issue.txt:3: the number \"0\" is not a whole number from 1 to 999"},
      {"a line of its own", "issue.txt", "Name: Test\nColour: red\n", "issue.txt:2: expected \"Name:\", \"Number:\", \"Date:\" or \"Package:\""},
      {"a second name", "issue.txt", "Name: Test\nName: Again\n", "issue.txt:2: a second \"Name:\" line"},
      {"an upper-case package", "issue.txt", "Name: Test\nNumber: 2\nDate: 1995\nPackage: Vlma1\n", "issue.txt:4: \"Vlma1\" is not a package name"},
      {"a name without letters of its own", "issue.txt", "Name: ☼☼\nNumber: 2\nDate: 1995\n", "add a \"Package:\" line"},
      {"a module that is not one", "music.mod", std::string(2000, 'x'), "music.mod: not a 4-channel, 31-instrument ProTracker module, or cut short"},
      {"a module too big to hold", "music.mod", std::string(300000, '\0'), "music.mod: 300000 bytes; the player holds a module of at most 262144 bytes"},
      // What is compiled into the reader is checked as well.
      {"a Logos label too long", "ansi/pieces.txt", "13|x|A Logo Title Far Too Long|Somebody|Group|\n",
       "pieces.txt:1: the Logos label \"A Logo Title Far Too Long by Somebody (Group)\" has 45 characters; its slot holds 35"},
      {"a screen cut short", "screens/interface2.screen", "legend\n7 07\nchars\nabc\n", "interface2.screen:4: the chars section needs 25 lines"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case on a fresh issue
    SetUp();
    // An empty file name stands for the case that deletes issue.txt instead of writing one.
    if (std::string(c.file).empty()) {
      fs::remove(content_ / "issue.txt");
    } else {
      // Creates or overwrites the named file; the screens folder is there because SetUp copied it.
      std::ofstream(content_ / c.file, std::ios::binary) << c.bytes;
    }
    ToolRun build = Build();
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_NE(build.output.find(c.message), std::string::npos) << build.output;
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A fifth story beside the fixture's four.
TEST_F(DataToolsTest, BuildRefusesAFolderWithMoreOrFewerTextsThanTheMenuLists) {
  Write("stories", 5, "Title: S\nAuthor: T\n---\nx\n");
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("5 texts; the menu lists 4"), std::string::npos);
}

// The first two cases name other folders as content, so deleting the poems before the loop affects
// only the third; no case resets the fixture.
TEST_F(DataToolsTest, BuildRefusesAContentFolderThatIsNotThereNamingIt) {
  std::ofstream(root_ / "plain-file", std::ios::binary) << "not a folder";
  const struct {
    const char* what;
    fs::path content;
    std::string message;
  } cases[] = {
      {"no content folder", root_ / "nowhere", (root_ / "nowhere").string() + ": no such folder"},
      {"a file named as the content folder", root_ / "plain-file", (root_ / "plain-file").string() + ": not a folder"},
      {"no folder of poems", content_, (content_ / "poems").string() + ": no such folder"},
  };
  // The build must name the missing poems folder itself.
  fs::remove_all(content_ / "poems");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun build = RunTool(std::string(VLMA1_BUILD_TOOL) + " " + c.content.string() + " " + out_.string());
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_NE(build.output.find(c.message), std::string::npos) << build.output;
    EXPECT_FALSE(fs::exists(out_));
  }
}

// The file at the named path is deleted and a folder is made there; the refusal must be the whole
// output, one line naming that path.
TEST_F(DataToolsTest, BuildNamesAFolderFoundWhereAContentFileShouldBe) {
  enum class Named { AsContent, AsMusic };
  const struct {
    const char* what;
    const char* folder;  // made where the file was, in the test's folder
    Named named;
  } cases[] = {
      {"a picture", "content/pictures/01-picture.gif", Named::AsContent},
      {"an ANSI piece", "content/ansi/05-art.ans", Named::AsContent},
      {"the music module", "module.mod", Named::AsMusic},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case on a fresh issue
    SetUp();
    const fs::path folder = root_ / c.folder;
    // For the music case nothing is there yet, and fs::remove of a missing path just returns
    // false.
    fs::remove(folder);
    fs::create_directories(folder);
    // The module case passes the folder with --music, so the build is asked to read it as the
    // module.
    const std::string music = c.named == Named::AsMusic ? " --music " + folder.string() : "";
    ToolRun build = RunTool(std::string(VLMA1_BUILD_TOOL) + " " + content_.string() + " " + out_.string() + music);
    EXPECT_EQ(build.exitCode, 1);
    EXPECT_EQ(build.output, "vlma1-build: " + folder.string() + ": a folder, where a file is wanted\n");
    EXPECT_FALSE(fs::exists(out_));
  }
}

// A write that fails part of the way through: the build ends naming the
// file, leaves none of its temporary .part files behind (what the test put
// in its way stays) and prints no summary of files it did not write. The
// full disk is /dev/full standing at a temporary file's name; it fails for
// every user, root included.
TEST_F(DataToolsTest, BuildThatCannotWriteLeavesNoPartFileAndPrintsNoSummary) {
  // Each case puts something in the issue folder before the build. /dev/full fails every write
  // with "No space left on device"; a folder at a .part name cannot be opened for writing; a
  // non-empty folder at a data file's name cannot be replaced by a rename. keptParts lists only
  // the .part names that must still be there afterwards: the symlink in the first case must be
  // gone, but the folder in the second stays.
  const struct {
    const char* what;
    void (*prepare)(const fs::path& out);
    const char* named;
    std::vector<std::string> keptParts;  // .part names the test made
  } cases[] = {
      {"the disk is full at the fourth file", [](const fs::path& out) { fs::create_symlink("/dev/full", out / "VLMA1ANS.DAT.part"); },
       "VLMA1ANS.DAT.part: cannot write: No space left on device", {}},
      {"a folder stands at a temporary file's name", [](const fs::path& out) { fs::create_directory(out / "VLMA1VGA.DAT.part"); },
       "VLMA1VGA.DAT.part: cannot write", {"VLMA1VGA.DAT.part"}},
      {"a folder stands at a data file's name",
       [](const fs::path& out) {
         fs::create_directories(out / "VLMA1VGA.DAT");
         std::ofstream(out / "VLMA1VGA.DAT" / "inside") << "x";
       },
       "VLMA1VGA.DAT.part: cannot rename to VLMA1VGA.DAT", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case on a fresh issue
    SetUp();
    // The issue folder must exist for the prepare step to put anything in it.
    fs::create_directories(out_);
    c.prepare(out_);
    ToolRun build = Build();
    EXPECT_EQ(build.exitCode, 1);
    // The output must start with the tool's name.
    EXPECT_EQ(build.output.rfind("vlma1-build: ", 0), 0u) << build.output;
    // The only newline is the last character, so the output is exactly one line.
    EXPECT_EQ(build.output.find('\n'), build.output.size() - 1) << "one line, the failure, and no summary: " << build.output;
    EXPECT_NE(build.output.find(c.named), std::string::npos) << build.output;
    std::vector<std::string> parts;
    for (const auto& entry : fs::directory_iterator(out_)) {
      if (entry.path().extension() == ".part") parts.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(parts, c.keptParts);
  }
}

// The issue has 40 poems, so record 41 is missing; "verses" is no kind; a text command without a
// record number exits with status 1.
TEST_F(DataToolsTest, InspectSaysWhatIsWrongWithItsArguments) {
  ASSERT_EQ(Build().exitCode, 0);
  EXPECT_NE(Inspect("text poems 41 " + out_.string()).output.find("has no record 41"), std::string::npos);
  EXPECT_NE(Inspect("text verses 1 " + out_.string()).output.find("unknown kind verses"), std::string::npos);
  EXPECT_EQ(Inspect("text poems").exitCode, 1);
}

using AnsiArchiveBuildTest = DataToolsTest;

// The SAUCE record is 128 bytes starting "SAUCE00"; byte 104 is its comment count, set to 1, so
// the "COMNT" block of one 64-byte line comes before it. The importer strips byte 26, the comment
// and the record, and the art starts with plain text, not ESC.
TEST_F(AnsiArchiveBuildTest, EveryPieceStartsAtItsLineAndPlaysBack) {
  // One piece arrives as a real art file: SAUCE with a comment, byte 26 before it, no ESC at its start.
  std::string sauce(128, ' ');
  sauce.replace(0, 7, "SAUCE00");
  sauce[104] = 1;
  WritePiece(19, "member list\r\n" + std::string("\x1a") + "COMNT" + std::string(64, 'c') + sauce);
  ToolRun build = Build();
  ASSERT_EQ(build.exitCode, 0) << build.output;
  // Each piece's first shown line must be its own name, so no piece is shifted into its
  // neighbour's slot.
  for (const AnsiPiece& piece : AnsiPieces) {
    ToolRun shown = Inspect("ansi " + std::to_string(piece.item) + " " + out_.string());
    SCOPED_TRACE(piece.item);
    std::string first = shown.output.substr(0, shown.output.find('\n'));
    EXPECT_EQ(first, piece.item == 19 ? "member list" : "piece " + std::to_string(piece.item));
  }
  ToolRun last = Inspect("ansi 19 " + out_.string());
  EXPECT_EQ(last.output.find("SAUCE"), std::string::npos);
  EXPECT_EQ(last.output.find("COMNT"), std::string::npos);
}

TEST_F(AnsiArchiveBuildTest, BytesAfterAPiecesOwnEndMarkDoNotMoveTheNextPiece) {
  // ESC followed by byte 2 is the end mark the importer puts after each piece; the lines after it
  // here must not push piece 3 out of its start line.
  WritePiece(2, "\x1b[0mpiece 2\x1b\x02\r\nafter the mark\r\nmore\r\n");
  ASSERT_EQ(Build().exitCode, 0);
  ToolRun next = Inspect("ansi 3 " + out_.string());
  EXPECT_EQ(next.output.substr(0, next.output.find('\n')), "piece 3");
}

TEST_F(AnsiArchiveBuildTest, APieceLongerThanItsSlotIsRefused) {
  std::string logo = "\x1b[0m";
  // Twelve CRLFs leave the cursor on a thirteenth line, one past item 14's slot.
  for (int line = 0; line < 12; ++line) logo += "row\r\n";  // 13 lines: item 14 holds 12
  WritePiece(14, logo);
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("14-art.ans: 13 lines; its slot holds 12"), std::string::npos) << build.output;
  EXPECT_FALSE(fs::exists(out_ / "VLMA1ANS.DAT"));
}

// The logos and the opening and closing pieces are shown as they end, with
// no scrolling: one that runs past a screen loses its top, and is refused;
// the gallery's pieces scroll, and may be as tall as their slots.
TEST_F(AnsiArchiveBuildTest, APieceShownWithoutScrollingMustEndWithinOneScreen) {
  std::string tall = "\x1b[0m";
  // Thirty CRLFs make 31 rows, counting the empty one after the last line end.
  for (int line = 0; line < 30; ++line) tall += "row " + std::to_string(line) + "\r\n";
  WritePiece(3, tall);  // a gallery piece: its slot holds 368 lines
  ASSERT_EQ(Build().exitCode, 0);

  WritePiece(17, tall);  // the opening piece: its slot holds 218 lines, the screen 25 rows
  // The first build succeeded, so its output is cleared; the refused build must then leave no
  // issue folder.
  fs::remove_all(out_);
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("17-art.ans: 31 rows; the reader shows item 17 without scrolling, so it must end within one screen of 25 rows"),
            std::string::npos)
      << build.output;
  EXPECT_FALSE(fs::exists(out_));
}

TEST_F(AnsiArchiveBuildTest, EndOfFileBytesAreRefusedBeforeTheLastPieceOnly) {
  // Byte 26 followed by more art is kept in the piece, as the import tests show; the build allows
  // it only in item 19, the last piece.
  WritePiece(19, "last\x1a piece");
  EXPECT_EQ(Build().exitCode, 0);
  WritePiece(7, "stops\x1a the skip");
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("07-art.ans: byte 26"), std::string::npos) << build.output;
}

TEST_F(AnsiArchiveBuildTest, AMissingPieceIsNamed) {
  // With no file for item 10 the refusal gives the pattern it looked for, 10-*.ans.
  fs::remove(content_ / "ansi" / "10-art.ans");
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("10-*.ans for ANSI item 10"), std::string::npos) << build.output;
}

TEST_F(DataToolsTest, InspectRendersAStandaloneAnsFileToTextAndPng) {
  // Bold yellow on blue, "Yellow", a reset and a line end, then the code page 437 bytes for a full
  // block and a light shade, which the text file holds as "█░" in UTF-8.
  std::ofstream(root_ / "art.ans", std::ios::binary) << "\x1b[1;33;44mYellow\x1b[0m\r\n\xdb\xb0";
  ToolRun run = Inspect("ansi " + (root_ / "art.ans").string() + " --txt " + (root_ / "art.txt").string() + " --png " +
                        (root_ / "art.png").string());
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // The art has two lines, yet the report is 25 rows, one screen.
  EXPECT_EQ(run.output, "25 rows\n");
  std::ifstream text(root_ / "art.txt");
  std::string first, second;
  std::getline(text, first);
  std::getline(text, second);
  EXPECT_EQ(first, "Yellow");
  EXPECT_EQ(second, "█░");
  // 25 rows of 16 pixel lines, 720 wide.
  std::ifstream png(root_ / "art.png", std::ios::binary);
  // A PNG file starts with an 8-byte signature and then the IHDR chunk's length and type, so width
  // and height are the big-endian words at bytes 16 and 20.
  std::string header(24, '\0');
  png.read(header.data(), 24);
  auto word = [&](int at) { return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
                                   (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]); };
  // 720 is 80 columns of 9 pixels; 400 is 25 rows of 16.
  EXPECT_EQ(word(16), 720);
  EXPECT_EQ(word(20), 400);
}

TEST_F(DataToolsTest, PicturesArePackedAtTheirOffsetsAndReadBackByInspect) {
  // A comment block before picture 1's image is dropped by the packing.
  const testing::Bytes comment = {'!', 0xFE, 2, 'h', 'i', 0};
  WritePicture(1, SmallPicture(1, comment));
  ToolRun build = Build();
  ASSERT_EQ(build.exitCode, 0) << build.output;

  const std::string archive = ReadFile(out_ / "VLMA1VGA.DAT");
  // Each picture starts at a fixed offset, and the archive ends straight after picture 3's bytes;
  // picture 1, packed without its comment, must equal the same picture made without one.
  const std::size_t offsets[] = {0, 20414, 85685};
  for (int item = 1; item <= 3; ++item) {
    const testing::Bytes packed = SmallPicture(item);
    EXPECT_EQ(archive.substr(offsets[item - 1], packed.size()), std::string(packed.begin(), packed.end())) << "picture " << item;
  }
  EXPECT_EQ(archive.size(), offsets[2] + SmallPicture(3).size());
  EXPECT_EQ(ReadFile(out_ / "SVGA256.BGI"), DriverFileBytes(kPictureDriver));

  ToolRun list = Inspect("pictures " + out_.string());
  EXPECT_EQ(list.exitCode, 0) << list.output;
  // Picture 2 is 8 by 3 at offset 20414, and its code size of 2 gives the listing's 4 colours.
  EXPECT_NE(list.output.find("2  at 20414: 8x3, 4 colours"), std::string::npos) << list.output;

  // What the screen shows of picture 2 in mode 0: its colour where it is, the cleared screen elsewhere.
  const fs::path raw = root_ / "p2.raw";
  // The raw dump is the 320 by 200 screen, one byte per pixel.
  ToolRun shown = Inspect("picture 2 " + out_.string() + " --raw " + raw.string() + " --mode 0");
  ASSERT_EQ(shown.exitCode, 0) << shown.output;
  const std::string pixels = ReadFile(raw);
  ASSERT_EQ(pixels.size(), 320u * 200u);
  // Picture 2 is drawn from the top-left corner: row 2, its last, holds 8 pixels of colour 2, and
  // row 3 is the cleared screen.
  EXPECT_EQ(pixels.substr(2 * 320, 8), std::string(8, '\x02'));
  EXPECT_EQ(pixels[3 * 320], 0);

  // Extract writes the pictures back as GIF files and each ANSI piece as its own file.
  ToolRun extract = Inspect("extract " + (root_ / "out").string() + " " + out_.string());
  ASSERT_EQ(extract.exitCode, 0) << extract.output;
  const testing::Bytes first = SmallPicture(1);
  EXPECT_EQ(ReadFile(root_ / "out" / "picture-1.gif"), std::string(first.begin(), first.end()));
  const std::string piece = ReadFile(root_ / "out" / "ansi-05.ans");
  EXPECT_NE(piece.find("piece 5\r\nsecond line"), std::string::npos) << piece;
  EXPECT_EQ(piece.find("piece 6"), std::string::npos) << piece;
  // Piece 5 ends where its text ends; the line ends that fill its slot in the archive are not
  // extracted.
  EXPECT_FALSE(piece.ends_with("\r\n\r\n")) << "the padding lines stay behind";
}

TEST_F(DataToolsTest, InspectDrawsAPiecesMiniatureWithoutADisplay) {
  ASSERT_EQ(Build().exitCode, 0);
  const fs::path raw = root_ / "m.raw";
  // The miniature needs no display: it is drawn into the 320 by 200 raw dump and a PNG.
  ToolRun drawn = Inspect("miniature 2 " + out_.string() + " --raw " + raw.string() + " --png " + (root_ / "m.png").string());
  ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
  const std::string pixels = ReadFile(raw);
  ASSERT_EQ(pixels.size(), 320u * 200u);
  // "piece 2": a lower-case letter is its background over its foreground, light grey.
  EXPECT_EQ(pixels[0], 0);
  // Each text cell row takes two pixel rows: y 0 is the background, colour 0, and y 1 the light
  // grey foreground, colour 7.
  EXPECT_EQ(pixels[320], 7);
  // The second line starts the next cell row.
  EXPECT_EQ(pixels[2 * 320], 0);
  EXPECT_EQ(pixels[3 * 320], 7);
  EXPECT_TRUE(fs::exists(root_ / "m.png"));
  // Asking for an item that does not exist must fail.
  EXPECT_NE(Inspect("miniature 8 " + out_.string() + " --raw " + raw.string()).exitCode, 0);  // there is no item 8
}

TEST_F(DataToolsTest, APictureThatRunsPastTheNextOffsetIsRefusedNamingBothSizes) {
  testing::GifRecipe recipe;
  recipe.width = 250;
  recipe.height = 250;
  recipe.tableBits = 4;
  recipe.minCodeSize = 4;
  // Noise of 16 colours compresses badly: well over 20414 bytes.
  testing::Bytes noise(250 * 250);
  std::uint32_t seed = 7;
  // A fixed linear congruential sequence from seed 7; the top 4 bits of each step give a pixel of
  // 0 to 15, so the noise, and the GIF's size, is the same on every run.
  for (std::uint8_t& p : noise) p = static_cast<std::uint8_t>((seed = seed * 1664525u + 1013904223u) >> 28);
  recipe.data = testing::PackCodes(4, testing::EncodeLzw(noise, 4));
  WritePicture(1, testing::MakeGif(recipe));
  ToolRun build = Build();
  // The refusal must name the file, its own size and the 20414 bytes there are before picture 2's
  // offset, and write no picture archive.
  EXPECT_NE(build.exitCode, 0);
  EXPECT_NE(build.output.find("01-picture.gif"), std::string::npos) << build.output;
  EXPECT_NE(build.output.find(std::to_string(testing::MakeGif(recipe).size()) + " bytes"), std::string::npos) << build.output;
  EXPECT_NE(build.output.find("20414 bytes on"), std::string::npos) << build.output;
  EXPECT_FALSE(fs::exists(out_ / "VLMA1VGA.DAT"));

  // "GIF89a" and a single byte: the 7-byte logical screen descriptor that should follow the
  // signature is cut short.
  WritePicture(1, {'G', 'I', 'F', '8', '9', 'a', 1});
  build = Build();
  EXPECT_NE(build.exitCode, 0);
  EXPECT_NE(build.output.find("01-picture.gif: the file ends inside the logical screen descriptor"), std::string::npos) << build.output;
}

// A SAUCE record for a character file of `width` columns, with no comment.
std::string SauceRecord(int width) {
  // Zero-filled, with DataType 1 and FileType 1 at bytes 94 and 95, and the width at bytes 96 and
  // 97, low byte first: 132 becomes 0x84, 0x00.
  std::string sauce(128, '\0');
  sauce.replace(0, 7, "SAUCE00");
  sauce[94] = 1;  // a character file
  sauce[95] = 1;  // ANSi
  sauce[96] = static_cast<char>(width & 0xFF);
  sauce[97] = static_cast<char>(width >> 8);
  return sauce;
}

// Byte 26 ends the file only when all that follows it is further 26s, line ends, blanks or a SAUCE
// record; anything else keeps it as art. Each imported piece ends with the ESC 2 end mark, and
// line ends before a mark stay.
TEST(AnsiImport, OnlyAByte26ThatEndsTheFileIsTheEndOfFileMark) {
  const struct {
    const char* what;
    std::string file;
    std::string piece;
  } cases[] = {
      {"mark at the very end", "\x1b[0mart\x1a", "\x1b[0mart\x1b\x02"},
      {"mark before line ends and blanks", "\x1b[0mart\r\n\x1a\r\n  \t\r\n", "\x1b[0mart\r\n\x1b\x02"},
      {"mark before a SAUCE record", "\x1b[0mart\x1a" + SauceRecord(80), "\x1b[0mart\x1b\x02"},
      {"repeated marks", "\x1b[0mart\x1a\x1a\r\n\x1a", "\x1b[0mart\x1b\x02"},
      {"26 drawn inside the art", "\x1b[0ma\x1a b\r\n", "\x1b[0ma\x1a b\r\n\x1b\x02"},
      {"26 followed by more art", "\x1b[0ma\x1a\r\nb", "\x1b[0ma\x1a\r\nb\x1b\x02"},
      {"no mark: line ends stay", "\x1b[0mart\r\n", "\x1b[0mart\r\n\x1b\x02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tools::ImportAnsiPiece(c.file), c.piece);
  }
}

// The colours the interpreter arrives at after a piece, as it reports them.
struct LastColours : AnsiTarget {
  void PutChar(std::uint8_t) override {}
  void Command(char, int, const std::array<std::uint8_t, 51>&) override {}
  void SetColors(int shownForeground, int shownBackground) override { foreground = shownForeground, background = shownBackground; }
  bool HonoursBlink() const override { return true; }
  int foreground = -1;
  int background = -1;
};

// In ESC[F;R;G;Bt an F of 1 sets the foreground and 0 the background. A foreground takes the
// nearest of the 16 PC colours and a background the nearest of the 8 dark ones: white becomes 7,
// orange 6. Earlier state stays: blink from SGR 5 gives 128 | 10 = 138 with the green background
// of 42 kept.
TEST(AnsiImport, TrueColourSequencesBecomeTheNearestPcColoursAndKeepTheOtherHalf) {
  const struct {
    const char* what;
    std::string file;
    int foreground;  // PC colour, 128 for blink
    int background;
  } cases[] = {
      {"bright yellow foreground", "\x1b[1;250;250;90tX", 14, 0},
      {"dark grey needs bold", "\x1b[1;80;80;80tX", 8, 0},
      {"light grey without bold", "\x1b[1;1;33;40m\x1b[1;170;170;170tX", 7, 0},
      {"blue background keeps a bright foreground", "\x1b[1;33;44m\x1b[0;0;0;180tX", 14, 1},
      {"a bright background is the nearest dark one", "\x1b[0;255;255;255tX", 7, 7},
      {"orange background is brown", "\x1b[0;200;100;0tX", 7, 6},
      {"blink survives a new foreground", "\x1b[0;31;5;42m\x1b[1;60;255;60tX", 128 | 10, 2},
      {"foreground then background", "\x1b[1;255;85;85t\x1b[0;0;170;170tX", 12, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string piece = tools::ImportAnsiPiece(c.file);
    LastColours colours;
    AnsiCollector collector(colours);
    for (char byte : piece) collector.FeedByte(static_cast<std::uint8_t>(byte));
    EXPECT_EQ(colours.foreground, c.foreground) << piece;
    EXPECT_EQ(colours.background, c.background) << piece;
    // No 't' in the result means every 24-bit sequence was rewritten; the pieces hold no other
    // 't'.
    EXPECT_EQ(piece.find('t'), std::string::npos) << "no 24-bit sequence is left: " << piece;
  }
}

TEST(AnsiImport, SequencesThatOnlyLookLikeTrueColourStay) {
  // Each breaks the form: a first value of 2, a component of 256, three values, five values, an
  // empty value. They pass through unchanged, with only the end mark added.
  const std::string kept[] = {"\x1b[2;1;2;3t", "\x1b[1;256;0;0t", "\x1b[1;2;3t", "\x1b[1;2;3;4;5t", "\x1b[1;2;;4t"};
  for (const std::string& sequence : kept) {
    SCOPED_TRACE(sequence.substr(1));
    EXPECT_EQ(tools::ImportAnsiPiece(sequence + "X"), sequence + "X\x1b\x02");
  }
}

TEST(AnsiImport, ASauceWidthOver80IsRefusedNamingIt) {
  // Widths of 80 and 0 are accepted; 132 must throw AnsiImportError with the width in its message.
  EXPECT_NO_THROW(tools::ImportAnsiPiece("art" + SauceRecord(80)));
  EXPECT_NO_THROW(tools::ImportAnsiPiece("art" + SauceRecord(0)));
  try {
    tools::ImportAnsiPiece("art" + SauceRecord(132));
    ADD_FAILURE() << "a 132-column piece was accepted";
  } catch (const tools::AnsiImportError& error) {
    EXPECT_NE(std::string(error.what()).find("width of 132 columns"), std::string::npos) << error.what();
  }
}

TEST_F(AnsiArchiveBuildTest, AWidePieceIsRefusedByBuildAndInspect) {
  // A 160-column SAUCE width must stop both the build and inspect reading the file directly.
  WritePiece(9, "wide" + SauceRecord(160));
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("09-art.ans: the SAUCE record gives a width of 160 columns"), std::string::npos) << build.output;
  EXPECT_FALSE(fs::exists(out_ / "VLMA1ANS.DAT"));

  ToolRun inspect = Inspect("ansi " + (content_ / "ansi" / "09-art.ans").string());
  EXPECT_NE(inspect.exitCode, 0);
  EXPECT_NE(inspect.output.find("width of 160 columns"), std::string::npos) << inspect.output;
}

// 321,008 bytes hold 1910 nodes of 168 (164 in 8-byte granules): 1909 rows
// and the empty node after them.
TEST_F(AnsiArchiveBuildTest, APieceWhoseRowsOverflowTheHeapIsRefusedNamingTheRows) {
  const auto piece = [](int lines) {
    std::string bytes = "\x1b[0m";
    for (int line = 0; line < lines; ++line) bytes += "row " + std::to_string(line) + "\r\n";
    return bytes;
  };
  // Item 19 with 1850 rows fits the heap; 2000 must be refused naming the 1909-row limit.
  WritePiece(19, piece(1850));
  ToolRun fits = Build();
  EXPECT_EQ(fits.exitCode, 0) << fits.output;

  WritePiece(19, piece(2000));
  ToolRun build = Build();
  EXPECT_EQ(build.exitCode, 1);
  EXPECT_NE(build.output.find("19-art.ans: more than 1909 rows; the reader's heap holds at most 1909 rows"), std::string::npos)
      << build.output;
}

// Every case below ends with status 2. After a good build the poem and picture files are deleted,
// so a missing folder and a missing data file can each be named.
TEST_F(DataToolsTest, InspectEndsWithStatus2NamingAMissingFolderOrDataFile) {
  ASSERT_EQ(Build().exitCode, 0);
  const std::string missing = (root_ / "nowhere").string();
  fs::remove(out_ / "VLMA1POE.DAT");
  fs::remove(out_ / "VLMA1VGA.DAT");
  const struct {
    std::string args;
    std::string named;
  } cases[] = {
      {missing, "nowhere: no such issue folder"},
      {"text articles 1 " + missing, "nowhere: no such issue folder"},
      {"export-html " + (root_ / "a.html").string() + " " + missing, "nowhere: no such issue folder"},
      {"ansi 5 " + missing, "nowhere: no such issue folder"},
      {"pictures " + missing, "nowhere: no such issue folder"},
      {out_.string(), "VLMA1POE.DAT: cannot read"},
      {"text poems 1 " + out_.string(), "VLMA1POE.DAT: cannot read"},
      {"pictures " + out_.string(), "VLMA1VGA.DAT: cannot read"},
      {"picture 1 " + out_.string() + " --png " + (root_ / "p.png").string(), "VLMA1VGA.DAT: no such file"},
      {"ansi " + (root_ / "none.ans").string(), "none.ans: cannot read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ToolRun run = Inspect(c.args);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(c.named), std::string::npos) << run.output;
  }
}

TEST_F(DataToolsTest, TheListingFlagsWhatTheReaderClampsAndAPartialLastRecord) {
  ASSERT_EQ(Build().exitCode, 0);
  // Article 2: count field at 14 (signed 16-bit), author length at 0, line 1's length at 16.
  const std::size_t second = 9718;
  const struct {
    const char* what;
    std::vector<std::pair<std::size_t, char>> bytes;
    std::string note;
  } cases[] = {
      {"a count over the capacity", {{14, 0x2C}, {15, 0x01}}, "[clamped: line count 300 clamped to 126]"},
      {"a negative count", {{14, '\xFB'}, {15, '\xFF'}}, "0 lines [clamped: line count -5 clamped to 0]"},
      {"a long author", {{0, 20}}, "[clamped: author length 20 clamped to 13]"},
      {"a long line", {{16, '\xC8'}}, "[clamped: 1 line length clamped to 76]"},
      {"all at once", {{0, 20}, {16, '\xC8'}, {14, 0x2C}, {15, 0x01}}, "line count 300 clamped to 126; author length 20 clamped to 13; 1 line length clamped to 76]"},
  };
  // Each case patches a copy of the built file, so the earlier cases' bytes are not carried over.
  const std::string original = ReadFile(out_ / "VLMA1ART.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = original;
    for (const auto& [offset, value] : c.bytes) file[second + offset] = value;
    std::ofstream(out_ / "VLMA1ART.DAT", std::ios::binary | std::ios::trunc) << file;
    ToolRun list = Inspect(out_.string());
    EXPECT_EQ(list.exitCode, 0);
    // Only record 2's line is checked for its note; record 1 must still list with no note.
    const std::size_t line = list.output.find("\n  2  ");
    ASSERT_NE(line, std::string::npos) << list.output;
    const std::string listed = list.output.substr(line + 1, list.output.find('\n', line + 1) - line - 1);
    EXPECT_NE(listed.find(c.note), std::string::npos) << listed;
    EXPECT_NE(list.output.find("  1  " + Cp437ToUtf8(kArticleTitles[0]) + ", by Ed, 3 lines\n"), std::string::npos) << "record 1 is clean";
  }

  // The article file is put back, then 100 stray bytes are added to the stories: the four whole
  // records still list, and the partial one is reported instead of shown.
  std::ofstream(out_ / "VLMA1ART.DAT", std::ios::binary | std::ios::trunc) << original;
  std::ofstream(out_ / "VLMA1FIC.DAT", std::ios::binary | std::ios::app) << std::string(100, 'x');
  ToolRun list = Inspect(out_.string());
  EXPECT_NE(list.output.find("VLMA1FIC.DAT: 4 stories [partial last record: 100 of 40818 bytes, not shown]"), std::string::npos) << list.output;
  EXPECT_EQ(list.output.find("clamped"), std::string::npos) << list.output;
  // With no clamped values the listing's first line is the article count with no note after it.
  EXPECT_EQ(list.output.find("VLMA1ART.DAT: 6 articles\n"), 0u) << list.output;
}

// A screen's source drawn without a reader built for it: the cells it draws
// are the reader's own sound menu's, but for the marker column the menu
// itself writes; a broken source is refused with its line.
TEST_F(DataToolsTest, InspectDrawsAScreenSourceAsTheReaderShowsIt) {
  const fs::path source = fs::path(VLMA1_SOURCE_DIR) / "content" / "screens" / "sound_menu.screen";
  ToolRun drawn = Inspect("screen " + source.string() + " --png " + (root_ / "sound.png").string());
  ASSERT_EQ(drawn.exitCode, 0) << drawn.output;
  EXPECT_EQ(ReadFile(root_ / "sound.png").substr(1, 3), "PNG");

  // The reader is run with a script that snaps the sound menu and then leaves; status 1 is what
  // this run is expected to end with.
  testing::RunResult reader = testing::RunVlma1({}, "snap:sound esc enter");
  ASSERT_EQ(reader.exitCode, 1) << reader.err;
  const std::string shown = reader.SnapScreen("sound");
  const std::vector<std::uint8_t> resource = tools::CompileScreen(source.string());
  // The snapshot holds two bytes per cell, character then attribute; the compiled screen has 6
  // bytes before the same cells.
  ASSERT_EQ(shown.size() + 6, resource.size());
  for (std::size_t cell = 0; cell < shown.size() / 2; ++cell) {
    // Cells run 80 to a row; column and row are counted from 1 to match the screen source.
    const int column = static_cast<int>(cell % 80) + 1, row = static_cast<int>(cell / 80) + 1;
    if (column == 29 && row >= 11 && row <= 16) continue;  // the menu's marker
    EXPECT_EQ(static_cast<std::uint8_t>(shown[cell * 2]), resource[6 + cell * 2]) << column << "," << row;
    EXPECT_EQ(static_cast<std::uint8_t>(shown[cell * 2 + 1]), resource[6 + cell * 2 + 1]) << column << "," << row;
  }

  // The same cut-short chars section the build refuses; inspect must refuse it too and write no
  // PNG.
  std::ofstream(root_ / "broken.screen") << "legend\n7 07\nchars\nabc\n";
  ToolRun broken = Inspect("screen " + (root_ / "broken.screen").string() + " --png " + (root_ / "broken.png").string());
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.output.find("broken.screen:4: the chars section needs 25 lines"), std::string::npos) << broken.output;
  EXPECT_FALSE(fs::exists(root_ / "broken.png"));
}

TEST_F(DataToolsTest, HelpPrintsEveryUsageFormAndSucceeds) {
  const struct {
    std::string tool;
    std::vector<std::string> forms;
  } cases[] = {
      {VLMA1_BUILD_TOOL,
       {"vlma1-build CONTENT_DIR OUT_DIR [--music MODULE]", "vlma1-build --watch CONTENT_DIR OUT_DIR [--music MODULE]", "vlma1-build --new DIR",
        "vlma1-build --help"}},
      {VLMA1_INSPECT_TOOL,
       {"vlma1-inspect [DIR]", "vlma1-inspect text KIND RECORD [DIR]", "vlma1-inspect export-text OUT_DIR [DIR]",
        "vlma1-inspect export-html OUT.html [DIR]", "vlma1-inspect ansi ITEM|FILE.ans [DIR]", "vlma1-inspect pictures [DIR]",
        "vlma1-inspect picture ITEM [DIR]|FILE.gif --png OUT", "vlma1-inspect view ITEM [DIR]|FILE.gif", "vlma1-inspect view ansi ITEM [DIR]",
        "vlma1-inspect view KIND RECORD [DIR]", "vlma1-inspect screen FILE.screen --png OUT", "vlma1-inspect extract OUT_DIR [DIR]",
        "vlma1-inspect --help"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    ToolRun run = RunTool(c.tool + " --help");
    EXPECT_EQ(run.exitCode, 0);
    // Each usage form must start a line; the "\n" put before the output lets the first line match
    // as well.
    for (const std::string& form : c.forms) EXPECT_NE(("\n" + run.output).find("\n" + form), std::string::npos) << form << "\n" << run.output;
  }
}

}  // namespace
}  // namespace vlma1
