// The program without a display: one line saying so, then every level played headless (a
// plain start) or the asked-for headless run with its trace. The headless program carries none
// of the window's libraries.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Sanitized.h"
#include "game/levels/ShippedLevels.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing output shows up as a failed
// search in the tests rather than as an error here.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program without a display; returns its exit status, standard output and error.
int RunWithoutDisplay(const std::string& arguments, std::string& out, std::string& err) {
    // mkdtemp writes the folder's final name over the X's, so it needs a writable string, and
    // `dir` may be taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "dockyard-main-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return -1;
    const fs::path dir = pattern;
    // Unsetting the three variables gives the same result on a desktop as on a machine without a
    // screen. The paths are quoted for the shell but `arguments` is not, so it may hold several
    // words. Preferences go to the scratch folder, so a run neither sees nor changes a player's
    // own.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(DOCKYARD_BINARY) + "' --prefs '" +
                                (dir / "prefs").string() + "' " + arguments + " >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(command.c_str());
    // Both outputs must be read before the folder that holds them is removed.
    out = Read(dir / "out");
    err = Read(dir / "err");
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    // std::system returns a wait status, which has to be decoded; -1 stands for a run that did not
    // exit normally, and is also what a missing scratch folder gives.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MainCommandTest, APlainStartWithoutADisplayPlaysTheShippedLevelsHeadless) {
    if (kSanitized) GTEST_SKIP() << "autoplay of the shipped levels runs in the normal build";
    std::string out, err;
    EXPECT_EQ(RunWithoutDisplay("", out, err), 0) << err;
    const std::size_t first = err.find("no display");
    ASSERT_NE(first, std::string::npos) << err;
    // Searching on from one past the first match finds a second notice wherever it stands.
    EXPECT_EQ(err.find("no display", first + 1), std::string::npos) << err;
    const int count = shipped::MaxLevel();
    // A floor on the count, so that the loop below cannot pass by having few levels or none to
    // look for.
    EXPECT_GE(count, 40);
    // The colon after the number keeps level 1 from being found in the line of level 10.
    for (int level = 1; level <= count; ++level)
        EXPECT_NE(out.find("Level " + std::to_string(level) + ": moves"), std::string::npos) << out;
}

TEST(MainCommandTest, WithoutADisplayItSaysSoOnceAndRunsHeadlessWithItsTrace) {
    std::string pattern = (fs::temp_directory_path() / "dockyard-main-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" +
                                std::string(DOCKYARD_BINARY) + "' --prefs '" +
                                (dir / "prefs").string() + "' --seconds 0.2 >'" +
                                (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string err = Read(dir / "err"), out = Read(dir / "out");
    const std::size_t first = err.find("no display");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("no display", first + 1), std::string::npos) << err;
    // The trace goes to standard output and the notice to standard error, so each is looked for in
    // its own file. A trace can be long, so a failure prints just its first 300 characters.
    EXPECT_NE(out.find("\"event\":\"scene\""), std::string::npos) << out.substr(0, 300);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

// The libraries a program would load, as the dynamic loader lists them without running it.
std::string LoadedLibraries(const std::string& program) {
    std::string pattern = (fs::temp_directory_path() / "dockyard-libs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    const fs::path dir = pattern;
    // With this variable set, the glibc loader prints the libraries it resolves, indirect ones
    // included, and exits before the program's main.
    const std::string command =
        "LD_TRACE_LOADED_OBJECTS=1 '" + program + "' >'" + (dir / "out").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    // A failed listing becomes an empty string, which callers must rule out before they take a
    // missing name as proof.
    std::string listed = WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Read(dir / "out") : "";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return listed;
}

TEST(MainCommandTest, TheHeadlessProgramLoadsNoneOfTheWindowsLibraries) {
    const std::string headless = LoadedLibraries(DOCKYARD_BINARY);
    // Checked first because an empty listing would pass each of the "not found" checks below.
    ASSERT_NE(headless.find("libc.so"), std::string::npos) << headless;
    for (const char* library : {"libSDL2", "libX11", "libwayland-client", "libpulse", "libdbus"})
        EXPECT_EQ(headless.find(library), std::string::npos) << library << " in:\n" << headless;
    // The window program is where they went.
    EXPECT_NE(LoadedLibraries(DOCKYARD_WINDOW_BINARY).find("libSDL2"), std::string::npos);
}

// A display that is named but cannot be opened: the headless program hands over to the window
// program, which finds no display and runs headless itself, saying so once.
TEST(MainCommandTest, ANamedDisplayThatCannotOpenFallsBackToHeadlessOnce) {
    std::string pattern = (fs::temp_directory_path() / "dockyard-main-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    // DISPLAY is set this time, to a server number where nothing is expected to listen, and
    // Wayland is unset so that it cannot serve as the display instead.
    const std::string command =
        "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:54321 XAUTHORITY=/nonexistent '" +
        std::string(DOCKYARD_BINARY) + "' --prefs '" + (dir / "prefs").string() +
        "' --seconds 0.2 >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string err = Read(dir / "err"), out = Read(dir / "out");
    const std::size_t first = err.find("no display");
    ASSERT_NE(first, std::string::npos) << err;
    // Two programs take part here and both write to the same standard error, so a notice from each
    // would be caught as a second match.
    EXPECT_EQ(err.find("no display", first + 1), std::string::npos) << err;
    // The hand-over itself must have worked: exit status 0 and one notice alone would not rule out
    // a complaint about starting the window program.
    EXPECT_EQ(err.find("cannot start"), std::string::npos) << err;
    EXPECT_NE(out.find("\"event\":\"scene\""), std::string::npos) << out.substr(0, 300);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
