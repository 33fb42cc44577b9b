// A sprite's sidecar file: its border for sliced drawing and its pixels per unit, and one
// message naming the sidecar for anything wrong in it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/Resources.h"
#include "platform/media/Assets.h"
#include "platform/render/OffscreenRenderer.h"
#include "tests/platform/AssetsFolder.h"

namespace {

using namespace platform;

// Makes the parent folders first, then writes a PNG with all bytes 255, which is opaque white.
// ASSERT_TRUE returns from the function it stands in, so it needs a void one; it could not stand
// in the fixture's constructor. A failed write ends this helper and not the caller.
void WritePicture(const testing_assets::AssetsFolder& folder, const std::string& relative, int w,
                  int h) {
    std::filesystem::create_directories((folder.Assets() / relative).parent_path());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
    std::string error;
    ASSERT_TRUE(WritePng(folder.Assets() / relative, w, h, rgba, error)) << error;
}

// The picture is 32 x 16 in all tests, and the refusal table below quotes that size in a message.
class SpriteSidecarTest : public ::testing::Test {
protected:
    SpriteSidecarTest() { WritePicture(folder, "Sprites/Round.png", 32, 16); }
    testing_assets::AssetsFolder folder;
};

TEST_F(SpriteSidecarTest, GivesTheBorderAndPixelsPerUnit) {
    folder.Write("Sprites/Round.sprite.json", R"({"border": [4, 3, 6, 5], "pixelsPerUnit": 50})");
    WritePicture(folder, "Sprites/Plain.png", 8, 8);
    Resources resources(folder.Assets());
    std::string error;
    AssetRef<Sprite> sprite = resources.LoadSprite("Sprites/Round.png", error);
    ASSERT_NE(sprite, nullptr) << error;
    // Four different numbers are used so that two swapped sides would show. The file lists them as
    // left, bottom, right, top.
    EXPECT_EQ(sprite->border.left, 4);
    EXPECT_EQ(sprite->border.bottom, 3);
    EXPECT_EQ(sprite->border.right, 6);
    EXPECT_EQ(sprite->border.top, 5);
    EXPECT_EQ(sprite->pixelsPerUnit, 50);
    AssetRef<Sprite> plain = resources.LoadSprite("Sprites/Plain.png", error);
    ASSERT_NE(plain, nullptr) << error;
    // No sidecar was written for this picture, so it gets the defaults: no border and 100 pixels
    // per unit.
    EXPECT_TRUE(plain->border.IsZero());
    EXPECT_EQ(plain->pixelsPerUnit, 100);
}

TEST_F(SpriteSidecarTest, RefusesABrokenSidecarNamingIt) {
    // Left 20 plus right 13 is 33, one more than the width of 32. A wrong element is named by its
    // index, as in /border/1. The last text is cut off, so its fragment asks just for the
    // sidecar's name.
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {R"({"border": [4, 3, 6]})", "at /border: expected [left, bottom, right, top]"},
        {R"({"border": [20, 0, 13, 0]})", "at /border: wider than the 32 x 16 picture"},
        {R"({"border": [0, -1, 0, 0]})", "at /border/1: expected a number"},
        {R"({"pixelsPerUnit": 0})", "at /pixelsPerUnit: must be above 0"},
        {R"({"pixelsPerUnit": "many"})", "at /pixelsPerUnit: expected a number"},
        {R"({"slices": 9})", "unknown field \"slices\""},
        {R"([1, 2])", "expected an object"},
        {R"({"border": )", "sprite file \"Sprites/Round.sprite.json\""},
    };
    for (const Case& c : cases) {
        folder.Write("Sprites/Round.sprite.json", c.text);
        // A new Resources for each case keeps one case's result out of the next.
        Resources resources(folder.Assets());
        std::string error;
        EXPECT_EQ(resources.LoadSprite("Sprites/Round.png", error), nullptr) << c.text;
        EXPECT_NE(error.find("sprite file \"Sprites/Round.sprite.json\""), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << ": " << error;
    }
}

TEST_F(SpriteSidecarTest, AMaterialMayCarryAPicture) {
    folder.Write("Materials/Hand.json",
                 R"({"color": [1, 1, 1, 0.5], "texture": "Sprites/Round.png"})");
    // No picture is written at this path, and the material is refused with a message that names
    // it.
    folder.Write("Materials/Bad.json", R"({"color": [1, 1, 1], "texture": "Sprites/None.png"})");
    Resources resources(folder.Assets());
    std::string error;
    AssetRef<Material> m = resources.LoadMaterial("Materials/Hand.json", error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_NE(m->texture, nullptr);
    EXPECT_EQ(m->texture->width, 32);
    EXPECT_EQ(resources.LoadMaterial("Materials/Bad.json", error), nullptr);
    EXPECT_NE(error.find("Sprites/None.png"), std::string::npos) << error;
}

}  // namespace
