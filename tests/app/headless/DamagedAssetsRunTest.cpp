// The real program on a copy of the shipped assets with one file damaged: the Game scene still
// plays, the damage is said once naming the file, and the run ends well. A cut picture is
// seen on the screenshot as the placeholder where the coin icon stands; a broken sound is
// played as silence.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/PictureFile.h"
#include "platform/media/Assets.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountLines(const std::string& text, const std::string& fragment) {
    std::istringstream in(text);
    int n = 0;
    for (std::string line; std::getline(in, line);) n += line.find(fragment) != std::string::npos;
    return n;
}

struct Outcome {
    int code = -1;
    std::string err;
    std::string trace;
};

class DamagedAssetsRunTest : public ::testing::Test {
protected:
    DamagedAssetsRunTest() {
        std::string pattern = (fs::temp_directory_path() / "dockyard-damaged-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        fs::copy(fs::path(DOCKYARD_SOURCE_DIR) / "assets", Assets(), fs::copy_options::recursive);
    }
    ~DamagedAssetsRunTest() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    fs::path Assets() const { return dir_ / "assets"; }

    // Level 1 with the first-launch tutorial done: Play, then a press on the boat.
    Outcome Play(const std::string& assets, const std::string& extra) {
        const fs::path prefs = dir_ / "prefs";
        fs::remove_all(prefs);
        fs::create_directories(prefs);
        std::ofstream(prefs / "prefs.json")
            << R"({"SceneSaved": 1, "vk_tutorialManagerCompleted_": 1})";
        const fs::path input = dir_ / "input.txt";
        std::ofstream(input) << "0.5 click PlayButton\n"
                                "1.0 pointer down world 3 0.7 2\n1.5 pointer up world 3 0.7 2\n";
        const fs::path trace = dir_ / "trace.jsonl", err = dir_ / "err.txt";
        const std::string command =
            Quote(DOCKYARD_BINARY) + " --headless --prefs " + Quote(prefs.string()) + " --assets " +
            Quote(assets) + " --input " + Quote(input.string()) + " --trace " +
            Quote(trace.string()) + " " + extra + " 2>" + Quote(err.string());
        const int status = std::system(command.c_str());
        Outcome r;
        r.code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadAll(err);
        r.trace = ReadAll(trace);
        return r;
    }

    // Pixels of the placeholder's loud colour in the screenshot taken at 1.6 s, inside the
    // top-left corner where the coin balance's icon stands.
    int PlaceholderPixelsInTheCorner(const std::string& assets) {
        const fs::path shot = dir_ / "shot.png";
        fs::remove(shot);
        Outcome r = Play(assets, "--screenshot " + Quote(shot.string()) + " --at 1.6");
        EXPECT_EQ(r.code, 0) << r.err;
        platform::Texture picture;
        std::string error;
        EXPECT_TRUE(platform::ReadPicture(shot, picture, error)) << error;
        int found = 0;
        for (int y = 0; y < picture.height / 10; ++y)
            for (int x = 0; x < picture.width / 4; ++x) {
                const std::uint8_t* p =
                    &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
                found += p[0] > 220 && p[1] < 40 && p[2] > 220;
            }
        return found;
    }

    fs::path dir_;
};

TEST_F(DamagedAssetsRunTest, ACutCoinPictureDrawsThePlaceholderAndTheRunEndsWell) {
    EXPECT_EQ(PlaceholderPixelsInTheCorner(DOCKYARD_SOURCE_DIR "/assets"), 0)
        << "the shipped coin shows no placeholder colour";

    const fs::path coin = Assets() / "Sprites/Coin.png";
    const std::string whole = ReadAll(coin);
    std::ofstream(coin, std::ios::binary | std::ios::trunc) << whole.substr(0, 100);
    // The icon is drawn 60 pixels or more across on the 1080 x 1920 screen.
    EXPECT_GT(PlaceholderPixelsInTheCorner(Assets().string()), 1500);

    Outcome r = Play(Assets().string(), "--seconds 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "Sprites/Coin.png"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err,
                         "picture \"Sprites/Coin.png\" is cut short: its 100 bytes end "
                         "inside the picture's data; a placeholder is drawn in its place"),
              1)
        << r.err;
    EXPECT_EQ(CountLines(r.trace, R"("event":"scene","name":"Game")"), 1) << "the scene loaded";
}

TEST_F(DamagedAssetsRunTest, ABrokenSoundPlaysAsSilenceAndIsSaidOnce) {
    // A WAV whose samples are said to be MPEG: the library's own decoder is not let near it.
    std::string wav = ReadAll(Assets() / "Sounds/ClickRelease.wav");
    ASSERT_GT(wav.size(), 24u);
    wav[20] = 0x55;
    wav[21] = 0;
    std::ofstream(Assets() / "Sounds/ClickRelease.wav", std::ios::binary | std::ios::trunc) << wav;

    Outcome r = Play(Assets().string(), "--seconds 2");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "Sounds/ClickRelease.wav"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "it holds MPEG layer 3 (MP3) data; it plays as silence"), 1)
        << r.err;
    // The press still plays its clip, twice; silent, and nothing more is said.
    EXPECT_EQ(CountLines(r.trace, R"("event":"sound","clip":"ClickRelease")"), 2) << r.trace;
}

}  // namespace
