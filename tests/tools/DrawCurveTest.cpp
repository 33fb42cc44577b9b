// The curve tool on small made-up checker outputs: the same output draws the same bytes, each
// series shows in its colour where the figures put it, a bounded net par is drawn at its lower
// bound, and an unreadable or empty output is one message naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/data/PictureFile.h"

namespace {

namespace fs = std::filesystem;

class DrawCurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dockyard-curve-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // Runs the tool on `output` as the checker's; its exit code, its messages in `err`.
    int Draw(const std::string& output, const std::string& png, std::string& err) {
        std::ofstream(dir_ / "check.txt") << output;
        const std::string command = "python3 '" + std::string(DOCKYARD_SOURCE_DIR) +
                                    "/tools/draw_curve.py' '" + (dir_ / "check.txt").string() +
                                    "' '" + (dir_ / png).string() + "' 2>'" +
                                    (dir_ / "err.txt").string() + "'";
        const int status = std::system(command.c_str());
        std::ifstream in(dir_ / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        err = text.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Bytes(const std::string& png) {
        std::ifstream in(dir_ / png, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    platform::Texture Picture(const std::string& png) {
        platform::Texture t;
        std::string error;
        EXPECT_TRUE(platform::ReadPicture(dir_ / png, t, error)) << error;
        return t;
    }
    fs::path dir_;
};

// Level n's lines as the checker prints them.
std::string Level(int n, int par, const std::string& net, double greedy) {
    char chances[120];
    std::snprintf(chances, sizeof chances,
                  "  win within %d drags: greedy %.4f, random 0.0000 (2000 plays each)\n", 2 * par,
                  greedy);
    return "Level " + std::to_string(n) + ": solvable, par " + std::to_string(par) +
           " (99 positions searched)\n  moves: [block 0 +X 1]\n  net par " + net +
           ", optimal first drags 1\n" + chances;
}

// Below the legend: the topmost row holding a pixel of the colour, -1 when none does; and how
// many pixels do.
struct Found {
    int top = -1;
    int count = 0;
};
constexpr int kBelowLegend = 45;
Found Find(const platform::Texture& t, int r, int g, int b) {
    Found f;
    for (int y = kBelowLegend; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const std::uint8_t* p = &t.rgba[std::size_t(y * t.width + x) * 4];
            if (p[0] == r && p[1] == g && p[2] == b) {
                if (f.top < 0) f.top = y;
                ++f.count;
            }
        }
    return f;
}

constexpr int kPar[] = {30, 90, 200}, kNet[] = {220, 110, 20}, kGreedy[] = {150, 210, 150};

TEST_F(DrawCurveTest, TheSameOutputDrawsTheSameBytesWithEachSeriesWhereItsFiguresPutIt) {
    std::string output;
    for (int n = 1; n <= 12; ++n) output += Level(n, n, std::to_string(n - 1), n == 3 ? 0.5 : 0);
    output += "Level 13: NOT SOLVABLE (40 positions searched)\nall 13 levels pass\n";
    std::string err;
    ASSERT_EQ(Draw(output, "a.png", err), 0) << err;
    ASSERT_EQ(Draw(output, "b.png", err), 0) << err;
    EXPECT_EQ(Bytes("a.png"), Bytes("b.png"));

    const platform::Texture a = Picture("a.png");
    const Found par = Find(a, kPar[0], kPar[1], kPar[2]);
    const Found net = Find(a, kNet[0], kNet[1], kNet[2]);
    const Found greedy = Find(a, kGreedy[0], kGreedy[1], kGreedy[2]);
    EXPECT_GT(par.count, 0);
    EXPECT_GT(net.count, 0);
    EXPECT_GT(greedy.count, 0);
    // Net par lies one below par everywhere: its line starts lower (rows grow downwards).
    EXPECT_GT(net.top, par.top);

    // One level's par higher lifts the par line alone; the greedy bars go with the chances.
    std::string higher;
    for (int n = 1; n <= 12; ++n)
        higher += Level(n, n == 6 ? 20 : n, std::to_string(n - 1), n == 3 ? 0.9 : 0);
    ASSERT_EQ(Draw(higher, "c.png", err), 0) << err;
    const platform::Texture c = Picture("c.png");
    EXPECT_LT(Find(c, kPar[0], kPar[1], kPar[2]).top, par.top);
    EXPECT_GT(Find(c, kGreedy[0], kGreedy[1], kGreedy[2]).count, greedy.count);
}

TEST_F(DrawCurveTest, ABoundedNetParIsDrawnAtItsLowerBound) {
    std::string exact, bounded;
    for (int n = 1; n <= 4; ++n) {
        exact += Level(n, 10, n == 2 ? "4" : "9", 0);
        bounded += Level(n, 10, n == 2 ? ">= 4 (at most 8)" : "9", 0);
    }
    std::string err;
    ASSERT_EQ(Draw(exact, "exact.png", err), 0) << err;
    ASSERT_EQ(Draw(bounded, "bounded.png", err), 0) << err;
    EXPECT_EQ(Bytes("exact.png"), Bytes("bounded.png"));
}

TEST_F(DrawCurveTest, AnOutputWithoutLevelsOrAMissingFileIsOneMessage) {
    std::string err;
    EXPECT_EQ(Draw("levels that fail the check: Level 1\n", "none.png", err), 1);
    EXPECT_NE(err.find("check.txt holds no level the checker found solvable"), std::string::npos)
        << err;
    EXPECT_FALSE(fs::exists(dir_ / "none.png"));
    EXPECT_EQ(Draw(Level(1, 3, "3", 0), "missing/dir/out.png", err), 1);
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_NE(err.find("out.png"), std::string::npos) << err;
}

}  // namespace
