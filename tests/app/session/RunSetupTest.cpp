// Where a program finds its assets: beside itself or under its install prefix, wherever the
// program was built; a program with neither says where it looked and how to name a folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/session/RunSetup.h"

namespace {

namespace fs = std::filesystem;

class TempRoot {
public:
    TempRoot() {
        std::string pattern = (fs::temp_directory_path() / "dockyard-setup-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root_ = pattern;
    }
    ~TempRoot() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    const fs::path& Path() const { return root_; }

private:
    fs::path root_;
};

TEST(RunSetupTest, FindsAssetsBesideTheProgramFirstThenUnderItsPrefix) {
    struct Case {
        const char* name;
        bool beside, prefix;
        const char* expected;  // relative to the root; "" for none
    };
    const Case cases[] = {
        {"beside", true, false, "bin/assets"},
        {"prefix", false, true, "share/dockyard/assets"},
        {"both", true, true, "bin/assets"},
        {"neither", false, false, ""},
    };
    for (const Case& c : cases) {
        TempRoot root;
        ASSERT_FALSE(root.Path().empty());
        fs::create_directories(root.Path() / "bin");
        if (c.beside) fs::create_directories(root.Path() / "bin" / "assets");
        if (c.prefix) fs::create_directories(root.Path() / "share" / "dockyard" / "assets");
        const fs::path found = dockyard::FindAssetsFolder(root.Path() / "bin");
        if (*c.expected)
            EXPECT_EQ(found, root.Path() / c.expected) << c.name;
        else
            EXPECT_TRUE(found.empty()) << c.name << ": " << found;
    }
}

TEST(RunSetupTest, AFileNamedAssetsIsNoFolder) {
    TempRoot root;
    fs::create_directories(root.Path() / "bin");
    std::ofstream(root.Path() / "bin" / "assets") << "not a folder";
    EXPECT_TRUE(dockyard::FindAssetsFolder(root.Path() / "bin").empty());
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `program` headless for a frame; returns its exit status, its standard error in `err`.
int RunCopy(const fs::path& program, const std::string& arguments, const fs::path& scratch,
            std::string& err) {
    const std::string command = "'" + program.string() + "' --headless --frames 1 --prefs '" +
                                (scratch / "prefs").string() + "' " + arguments + " >'" +
                                (scratch / "out").string() + "' 2>'" + (scratch / "err").string() +
                                "'";
    const int status = std::system(command.c_str());
    err = Read(scratch / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A copy of the built program, far from the build folder, so that nothing it was built with
// can be what it finds.
TEST(RunSetupTest, ACopiedProgramFindsItsAssetsWhereverItIsPut) {
    TempRoot root;
    ASSERT_FALSE(root.Path().empty());
    const fs::path bin = root.Path() / "prefix" / "bin";
    fs::create_directories(bin);
    const fs::path program = bin / "dockyard";
    fs::copy_file(DOCKYARD_BINARY, program);
    const fs::path source = fs::path(DOCKYARD_SOURCE_DIR) / "assets";
    std::string err;

    // No assets anywhere near it: one line saying where it looked, exit 1.
    EXPECT_EQ(RunCopy(program, "", root.Path(), err), 1) << err;
    EXPECT_NE(err.find("no assets folder beside the program ('" + (bin / "assets").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find((root.Path() / "prefix" / "share" / "dockyard" / "assets").string()),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("--assets"), std::string::npos) << err;

    // --assets still names the folder.
    EXPECT_EQ(RunCopy(program, "--assets '" + source.string() + "'", root.Path(), err), 0) << err;

    // Installed: <prefix>/share/dockyard/assets.
    fs::create_directories(root.Path() / "prefix" / "share" / "dockyard");
    fs::create_directory_symlink(source, root.Path() / "prefix" / "share" / "dockyard" / "assets");
    EXPECT_EQ(RunCopy(program, "", root.Path(), err), 0) << err;

    // Beside it, which wins over the prefix: an empty prefix folder, never read, fails nothing.
    const fs::path installed = root.Path() / "prefix" / "share" / "dockyard" / "assets";
    fs::remove(installed);
    fs::create_directories(installed);
    EXPECT_EQ(RunCopy(program, "", root.Path(), err), 1) << "an empty folder must not start";
    fs::create_directory_symlink(source, bin / "assets");
    EXPECT_EQ(RunCopy(program, "", root.Path(), err), 0) << err;
}

}  // namespace
