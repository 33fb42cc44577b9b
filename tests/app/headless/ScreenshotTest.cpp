// The screenshot mode of the real program on the game scene: pixels checked where the
// canvas puts its panels and labels, never whole images.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/EglContext.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // From the bottom-left corner, as screen points count.
    const unsigned char* At(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    }
    int Count(int x0, int y0, int x1, int y1, bool (*test)(const unsigned char*)) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += test(At(x, y)) ? 1 : 0;
        return n;
    }
};

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!platform::EglContext::Create(error)) GTEST_SKIP() << "no offscreen GL: " << error;
        std::string pattern = (fs::temp_directory_path() / "dockyard-shot-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Runs the program headless; returns its exit code, keeps its error output.
    int Run(const std::string& arguments) {
        std::string command = std::string("'") + DOCKYARD_BINARY + "' --headless --prefs '" +
                              (dir_ / "prefs").string() + "' " + arguments + " 2>'" +
                              (dir_ / "err.txt").string() + "' >/dev/null";
        int status = std::system(command.c_str());
        std::ifstream in(dir_ / "err.txt");
        err_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
        if (!data) return p;
        p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * p.height * 4);
        stbi_image_free(data);
        return p;
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::string err_;
};

bool White(const unsigned char* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

TEST_F(ScreenshotTest, MenuPanelAndThenTheHudTimerAfterPlay) {
    // Past the first launch, whose focus mask darkens the menu around Play.
    fs::create_directories(dir_ / "prefs");
    std::ofstream(dir_ / "prefs" / "prefs.json") << R"({"vk_tutorialManagerCompleted_": 1})";
    ASSERT_EQ(Run("--screenshot '" + Path("menu.png") + "' --at 0.5"), 0) << err_;
    Picture menu = Load(Path("menu.png"));
    ASSERT_EQ(menu.width, 1080);
    ASSERT_EQ(menu.height, 1920);
    // The title's ink, and no timer yet.
    EXPECT_GT(menu.Count(300, 1300, 780, 1440, White), 500);
    EXPECT_EQ(menu.Count(390, 1830, 690, 1920, White), 0);

    std::ofstream(dir_ / "play.txt") << "1.0 click PlayButton\n";
    ASSERT_EQ(
        Run("--input '" + Path("play.txt") + "' --screenshot '" + Path("game.png") + "' --at 1.5"),
        0)
        << err_;
    Picture game = Load(Path("game.png"));
    ASSERT_EQ(game.width, 1080);
    EXPECT_GT(game.Count(390, 1830, 690, 1920, White), 200);

    // Below the board and the hint button the level's water shows once the menu has gone; before
    // Play the menu panel lay over that same water: its sprite (20, 40, 70, 220) tinted (0.08,
    // 0.16, 0.28, 0.92). Both frames are opaque.
    const unsigned char* water = game.At(540, 60);
    const unsigned char* panel = menu.At(540, 60);
    const float a = 220 / 255.0f * 0.92f;
    const float sprite[3] = {20 * 0.08f, 40 * 0.16f, 70 * 0.28f};
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(panel[c], sprite[c] * a + water[c] * (1 - a), 3) << c;
    EXPECT_GT(water[2], panel[2] + 60);
    EXPECT_EQ(panel[3], 255);
    EXPECT_EQ(water[3], 255);
    // The board's middle cell, under the panel before Play and in the open after it.
    EXPECT_GT(game.At(540, 1000)[2], menu.At(540, 1000)[2] + 60);
}

// --size draws another screen shape: a landscape frame of that size, the HUD laid out for it
// (the timer in the left column).
TEST_F(ScreenshotTest, SizeDrawsALandscapeScreen) {
    fs::create_directories(dir_ / "prefs");
    std::ofstream(dir_ / "prefs" / "prefs.json") << R"({"vk_tutorialManagerCompleted_": 1})";
    std::ofstream(dir_ / "play.txt") << "0.5 click PlayButton\n";
    ASSERT_EQ(Run("--size 1920x1080 --input '" + Path("play.txt") + "' --screenshot '" +
                  Path("wide.png") + "' --at 1.5"),
              0)
        << err_;
    Picture wide = Load(Path("wide.png"));
    ASSERT_EQ(wide.width, 1920);
    ASSERT_EQ(wide.height, 1080);
    // The timer's white digits stand in the left column.
    EXPECT_GT(wide.Count(20, 760, 460, 940, White), 200);
}

TEST_F(ScreenshotTest, AMomentAfterTheRunOrAnUnwritableFileIsOneMessage) {
    EXPECT_EQ(Run("--seconds 1 --screenshot '" + Path("late.png") + "' --at 2"), 2);
    EXPECT_NE(err_.find("--at"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(Path("late.png")));

    const std::string bad = Path("no-such-folder/shot.png");
    EXPECT_EQ(Run("--screenshot '" + bad + "' --at 0.1"), 1);
    EXPECT_NE(err_.find(bad), std::string::npos) << err_;
    // One line about it (the game's own log may add lines of its own).
    EXPECT_EQ(err_.find("screenshot"), err_.rfind("screenshot")) << err_;
}

}  // namespace
