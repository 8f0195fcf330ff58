// vlma1-labels on small made-up content: the labels it compiles, and a label
// longer than its menu's slot refused with its name, writing nothing.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

// Each test gets its own content tree in a new temporary folder, which TearDown removes.
class MenuLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which needs the string's writable buffer.
    std::string pattern = (fs::temp_directory_path() / "vlma1-labels-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The last entries of each folder come out as "Article 6", "Poem number 40" and "Story 4",
    // which the first test looks for.
    for (int i = 1; i <= 6; ++i) Text("articles", i, "Article " + std::to_string(i));
    for (int i = 1; i <= 40; ++i) Text("poems", i, "Poem number " + std::to_string(i));
    for (int i = 1; i <= 4; ++i) Text("stories", i, "Story " + std::to_string(i));
    std::string pieces = "# item|file|title|artist|group|tag\n";
    // Items 1 and 8 have no piece; item 13 alone has a group and item 4 alone a tag, giving "Piece
    // 13 by Moth (Kiln)" and "Piece 4 by Moth [new]".
    for (int item : {2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
      pieces += std::to_string(item) + "|x.ans|Piece " + std::to_string(item) + "|Moth|" + (item == 13 ? "Kiln" : "") + "|" +
                (item == 4 ? "[new]" : "") + "\n";
    }
    Write("ansi/pieces.txt", pieces);
    // Pictures 1 and 2 carry a group and picture 3 has none, which is why its label is plain
    // "Marsh by Fen".
    Write("pictures/pictures.txt", "# item|file|title|artist|group\n1|a.gif|Chrome|Ash|Pewter\n2|b.gif|Brass|Nox|Pewter\n3|c.gif|Marsh|Fen|\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& path, const std::string& text) {
    // The parent folders are made first, because ofstream does not create them.
    fs::create_directories((root_ / "content" / path).parent_path());
    std::ofstream(root_ / "content" / path, std::ios::binary) << text;
  }
  void Text(const std::string& folder, int number, const std::string& title) {
    char name[32];
    // %02d pads the number, giving names such as "/07-text.txt" and "/40-text.txt".
    std::snprintf(name, sizeof name, "/%02d-text.txt", number);
    Write(folder + name, "Title: " + title + "\nAuthor: Quill\n---\nA line.\n");
  }
  // Runs the tool; its exit code, and its output file or error text.
  std::pair<int, std::string> Run() {
    const std::string out = (root_ / "labels.cpp").string();
    const std::string command = std::string(VLMA1_LABELS_TOOL) + " " + (root_ / "content").string() + " " + out + " 2>" + (root_ / "err.txt").string();
    const int status = std::system(command.c_str());
    // On success, the generated source is returned for searching; on failure, the captured error
    // text is returned instead.
    std::ifstream in(WEXITSTATUS(status) == 0 ? out : (root_ / "err.txt").string());
    return {WEXITSTATUS(status), std::string(std::istreambuf_iterator<char>(in), {})};
  }

  fs::path root_;
};

TEST_F(MenuLabelsTest, LabelsAreBuiltFromTheTitlesAndCredits) {
  const auto [code, source] = Run();
  ASSERT_EQ(code, 0) << source;
  for (const char* label : {"\"Piece 13 by Moth (Kiln)\"", "\"Piece 14 by Moth\"", "\"Chrome by Ash (Pewter) -SVGA\"", "\"Piece 4 by Moth [new]\"",
                            "\"Marsh by Fen\"", "\"Art selection information\"", "\"Poem number 40\"", "\"Story 4\"", "\"Article 6\""}) {
    EXPECT_NE(source.find(label), std::string::npos) << label;
  }
  // The Art menu lists picture 3 between pieces 7 and 9.
  EXPECT_LT(source.find("\"Piece 7 by Moth\""), source.find("\"Marsh by Fen\""));
  EXPECT_LT(source.find("\"Marsh by Fen\""), source.find("\"Piece 9 by Moth\""));
}

TEST_F(MenuLabelsTest, ALabelOverItsSlotIsRefusedByName) {
  Write("pictures/pictures.txt", "1|a.gif|Velmora Chrome|Ashgrey|Quiet Kiln\n2|b.gif|Brass|Nox|Pewter\n3|c.gif|Marsh|Fen|\n");
  const auto [code, error] = Run();
  EXPECT_EQ(code, 1);
  EXPECT_NE(error.find("the Logos label \"Velmora Chrome by Ashgrey (Quiet Kiln) -SVGA\" has 44 characters; its slot holds 35"), std::string::npos)
      << error;
  EXPECT_NE(error.find("pictures.txt:1"), std::string::npos) << error;
  // A refused label leaves no partial labels.cpp behind.
  EXPECT_FALSE(fs::exists(root_ / "labels.cpp"));
}

}  // namespace
}  // namespace vlma1
