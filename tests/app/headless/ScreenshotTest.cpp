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
    // A copy of the assets without the levels, for pictures of the panels over the camera's
    // background alone.
    void WithoutLevels() {
        fs::copy(DOCKYARD_SOURCE_DIR "/assets", dir_ / "assets", fs::copy_options::recursive);
        fs::remove_all(dir_ / "assets" / "Resources" / "LevelData");
        assets_ = (dir_ / "assets").string();
    }
    void TearDown() override {
        std::error_code ignored;
        if (!dir_.empty()) fs::remove_all(dir_, ignored);
    }

    // Runs the program headless; returns its exit code, keeps its error output.
    int Run(const std::string& arguments) {
        std::string command = std::string("'") + DOCKYARD_BINARY + "' --headless --prefs '" +
                              (dir_ / "prefs").string() + "' " +
                              (assets_.empty() ? "" : "--assets '" + assets_ + "' ") + arguments +
                              " 2>'" + (dir_ / "err.txt").string() + "' >/dev/null";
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
    std::string assets_;
    std::string err_;
};

bool White(const unsigned char* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

TEST_F(ScreenshotTest, MenuPanelAndThenTheHudTimerAfterPlay) {
    WithoutLevels();
    ASSERT_EQ(Run("--screenshot '" + Path("menu.png") + "' --at 0.5"), 0) << err_;
    Picture menu = Load(Path("menu.png"));
    ASSERT_EQ(menu.width, 1080);
    ASSERT_EQ(menu.height, 1920);
    // The menu panel: its sprite (20, 40, 70, 220) tinted (0.08, 0.16, 0.28, 0.92) over the
    // camera's background (0.12, 0.33, 0.5).
    const float a = 220 / 255.0f * 0.92f;
    const float want[3] = {20 / 255.0f * 0.08f * a + 0.12f * (1 - a),
                           40 / 255.0f * 0.16f * a + 0.33f * (1 - a),
                           70 / 255.0f * 0.28f * a + 0.5f * (1 - a)};
    const unsigned char* panel = menu.At(540, 400);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(panel[c], want[c] * 255, 3) << c;
    // The title's ink, and no timer yet.
    EXPECT_GT(menu.Count(300, 1300, 780, 1440, White), 500);
    EXPECT_EQ(menu.Count(390, 1830, 690, 1920, White), 0);

    // A level's countdown needs a level: without one the game is lost at once.
    assets_.clear();
    std::ofstream(dir_ / "play.txt") << "1.0 click PlayButton\n";
    ASSERT_EQ(
        Run("--input '" + Path("play.txt") + "' --screenshot '" + Path("game.png") + "' --at 1.5"),
        0)
        << err_;
    Picture game = Load(Path("game.png"));
    ASSERT_EQ(game.width, 1080);
    EXPECT_GT(game.Count(390, 1830, 690, 1920, White), 200);
    // The menu has gone: the middle shows the board's water, not the panel's colour.
    const unsigned char* middle = game.At(540, 400);
    EXPECT_GT(std::abs(middle[2] - panel[2]), 20);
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
