// vlma1-glyphs refusing a font folder it cannot use: the build must stop with
// the face's file and the package that brings it named, and no half-written
// table may be left for the library to compile. What it writes from the real
// fonts is checked by the glyph tests of the text renderer and the graphics.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vlma1 {
namespace {

namespace fs = std::filesystem;

struct FontFolderCase {
  const char* condition;
  std::vector<const char*> faces;  // taken from the installed fonts-pc into the folder
  const char* missing;             // the face the tool must name
};

// The second case has the first face load, so a tool that wrote each table as
// soon as it was rasterised would leave the 9x16 one behind.
const FontFolderCase kFontFolders[] = {
    {"no face at all", {}, "Px_IBM_VGA9.ttf"},
    {"only the 9x16 face", {"Px_IBM_VGA9.ttf"}, "Px_IBM_CGA.ttf"},
};

TEST(GlyphTable, AFaceThatCannotBeLoadedIsNamedWithItsPackageAndNothingIsWritten) {
  for (const FontFolderCase& c : kFontFolders) {
    SCOPED_TRACE(c.condition);
    std::string pattern = (fs::temp_directory_path() / "vlma1-glyphs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path fonts = root / "fonts";
    fs::create_directory(fonts);
    for (const char* face : c.faces) fs::create_symlink(fs::path(VLMA1_PC_FONTS) / face, fonts / face);
    const fs::path out = root / "vga_glyphs.cpp";

    const std::string command = std::string(VLMA1_GLYPHS_TOOL) + " " + fonts.string() + " " + out.string() + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string message;
    char chunk[512];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) message.append(chunk, got);
    const int status = pclose(pipe);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_NE(message.find((fonts / c.missing).string()), std::string::npos) << message;
    EXPECT_NE(message.find("install the fonts-pc package"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace vlma1
