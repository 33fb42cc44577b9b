// A picture or sound that is in the assets folder but cannot be read does not stop the scene
// that uses it: the picture becomes a placeholder of its own size, the sound silence, each said
// once naming the file. A wrong path is still a refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/AssetsFolder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/PictureFile.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace {

using namespace platform;
using testing_assets::AssetsFolder;
using Bytes = std::vector<std::uint8_t>;

// Has one field for each kind of asset under test. The names registered in `Describe` are the keys
// that the scene files written by `Load` use.
class AssetHolder : public Component {
public:
    AssetRef<Sprite> sprite;
    AssetRef<Texture> texture;
    AssetRef<AudioClip> clip;
    AssetRef<Material> material;
    static void Describe(ClassBuilder<AssetHolder>& c) {
        c.Field("sprite", &AssetHolder::sprite)
            .Field("texture", &AssetHolder::texture)
            .Field("clip", &AssetHolder::clip)
            .Field("material", &AssetHolder::material);
    }
};

// Binary mode keeps line-end translation from altering the bytes. A file that cannot be opened
// gives an empty vector.
Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG signature and header chunk for a picture of that size (its checksum left wrong: the
// size is read before any decoder checks it), and nothing after.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The eight signature bytes, then the chunk's length, 13 (two sizes of 4 bytes and 5 single
    // bytes), and its type.
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG numbers are big-endian, so 256 is written as 0, 0, 1, 0.
    for (std::uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    // Eight bits per channel, RGBA, and zeros for compression, filter and interlace; the last four
    // zeros stand where the checksum goes. The whole is 33 bytes.
    for (std::uint8_t v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(v);
    return b;
}

// A WAV whose format chunk says MPEG layer 3, the case that used to reach the library's own
// decoder.
Bytes MpegWav() {
    Bytes b;
    // WAV numbers are little-endian, the reverse of the PNG helper above: 16 becomes 16, 0, 0, 0.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts all that follows it: "WAVE", then two chunks with 8-byte headers and
    // bodies of 16 and 64 bytes. That makes 100, in a file of 108 bytes.
    u32(4 + 8 + 16 + 8 + 64);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // The format code for MPEG layer 3, then one channel.
    for (std::uint16_t v : {0x55, 1}) u16(v);
    u32(44100);
    u32(16000);
    u16(1);
    u16(0);
    tag("data");
    u32(64);
    // Exactly the 64 bytes the chunk header promises, so the sound is refused for its format and
    // not for being cut short.
    for (int i = 0; i < 64; ++i) b.push_back(i % 4 == 0 ? 0xff : 0xfb);
    return b;
}

class DamagedAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The class has to be registered before a scene is loaded, since the scene file refers to
        // it by name.
        ClassRegistry::Global().Register<AssetHolder>("AssetHolder");
        // Keeps the expected complaints off the terminal; `log` still receives them.
        Log::SetStderr(false);
        folder.WritePng("Sprites/dot.png");
        good = ReadBytes(folder.Assets() / "Sprites/dot.png");
        resources = std::make_unique<Resources>(folder.Assets());
        Resources::SetCurrent(resources.get());
    }
    void TearDown() override {
        // The current resources are a plain pointer to an object the fixture owns, so it is
        // cleared before the members are destroyed.
        Resources::SetCurrent(nullptr);
        Log::SetStderr(true);
    }

    // Builds `fields` on one AssetHolder into a fresh scene named `name`; returns the error.
    std::string Load(const std::string& fields, const std::string& name = "Test") {
        // The fields are pasted in as raw JSON, so the caller passes a complete object with its
        // braces. Loading the same name again overwrites the scene file.
        folder.Write(
            "Scenes/" + name + ".json",
            R"({"objects": [{"name": "Holder", "components": [{"type": "AssetHolder", "fields": )" +
                fields + "}]}]}");
        std::string error;
        SceneLoader(*resources).LoadSceneInto(name, engine.GetScene(), error);
        return error;
    }
    // Null when the object is absent or carries no `AssetHolder`, which the refusal test relies
    // on.
    const AssetHolder* Holder() {
        SceneObject* o = engine.GetScene().FindByName("Holder");
        return o ? o->GetComponent<AssetHolder>() : nullptr;
    }

    // Members are destroyed in reverse order, so the engine and its components, with the assets
    // they hold, go before `resources`, and `resources` goes before the folder it reads from.
    AssetsFolder folder;
    Bytes good;
    std::unique_ptr<Resources> resources;
    Engine engine;
    LogCapture log;
};

bool IsPlaceholderPixel(const std::uint8_t* p) {
    return std::memcmp(p, kPlaceholderLight, 4) == 0 || std::memcmp(p, kPlaceholderDark, 4) == 0;
}

TEST_F(DamagedAssetsTest, ACutPictureIsDrawnAsAPlaceholderAndSaidOnce) {
    // Signature and header chunk take 33 bytes of a PNG, so a cut at 40 leaves the size readable
    // but breaks off in what follows.
    AssetsFolder::WriteBytes(folder.Assets() / "Sprites/cut.png",
                             Bytes(good.begin(), good.begin() + 40));
    // Gives a third way to the same file, through a material, beside the sprite and texture
    // fields.
    folder.Write("Materials/Painted.json", R"({"color": [1, 1, 1], "texture": "Sprites/cut.png"})");
    // The count is shared by the whole process, so the test compares it with its earlier value and
    // not with zero.
    const int failuresBefore = LoadFailures::Count();
    ASSERT_EQ(Load(R"({"sprite": "Sprites/cut.png", "texture": "Sprites/cut.png",
                       "material": "Materials/Painted.json"})"),
              "");
    const AssetHolder* holder = Holder();
    ASSERT_TRUE(holder && holder->sprite && holder->texture && holder->material);
    const Texture& shown = *holder->sprite->texture;
    // Four bytes per pixel; this also guarantees that each four-byte comparison in the loop stays
    // inside the buffer.
    ASSERT_EQ(shown.rgba.size(), static_cast<std::size_t>(shown.width) * shown.height * 4);
    for (std::size_t i = 0; i < shown.rgba.size(); i += 4)
        ASSERT_TRUE(IsPlaceholderPixel(&shown.rgba[i])) << "pixel " << i / 4;
    // The loop accepts either colour for any pixel; this pins down the light one for the first.
    EXPECT_EQ(std::memcmp(shown.rgba.data(), kPlaceholderLight, 4), 0);
    EXPECT_EQ(holder->texture, holder->sprite->texture) << "one placeholder per file";
    EXPECT_EQ(holder->material->texture, holder->texture);

    // The file is used three times but named in one line. The next check finds the full wording,
    // so that one line is the expected message.
    ASSERT_EQ(log.Count("Sprites/cut.png"), 1);
    EXPECT_EQ(log.Count("picture \"Sprites/cut.png\" is cut short: its 40 bytes end inside the "
                        "picture's data; a placeholder is drawn in its place"),
              1);
    EXPECT_EQ(LoadFailures::Count(), failuresBefore) << "the scene is not lost";

    // The scene again, and another scene using the same file: nothing more is said.
    ASSERT_EQ(Load(R"({"sprite": "Sprites/cut.png"})", "Other"), "");
    EXPECT_EQ(log.Count("Sprites/cut.png"), 1);
}

TEST_F(DamagedAssetsTest, APlaceholderSpriteKeepsThePicturesSizeInTheWorld) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::string sidecar;
        // Pixels divided by pixels per unit: 256 / 100 = 2.56 wide and 128 / 100 = 1.28 high. A
        // sidecar value of 200 halves both.
        Vec2 worldSize;
    };
    const Case cases[] = {
        // 256 x 128 at 100 pixels per unit; the placeholder's pixels are fewer.
        {"large picture", PngHeaderOnly(256, 128), "", {2.56f, 1.28f}},
        {"its own pixels per unit",
         PngHeaderOnly(256, 128),
         R"({"pixelsPerUnit": 200})",
         {1.28f, 0.64f}},
        // No header to tell: a square of the placeholder's own size.
        {"not even a header", {0x89, 'P', 'N', 'G'}, "", {0.64f, 0.64f}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new path for each case, so no picture loaded for an earlier case can answer for a
        // later one.
        const std::string name = "Sprites/p" + std::to_string(++n);
        AssetsFolder::WriteBytes(folder.Assets() / (name + ".png"), c.bytes);
        if (!c.sidecar.empty()) folder.Write(name + ".sprite.json", c.sidecar);
        std::string error;
        AssetRef<Sprite> sprite = resources->LoadSpriteOrPlaceholder(name + ".png", error);
        ASSERT_TRUE(sprite) << error;
        // The placeholder has at most 64 pixels a side, so a 256-pixel picture keeps its world
        // size only if the sprite's pixels per unit shrink with it: 64 pixels over 2.56 units
        // would need 25.
        EXPECT_LE(std::max(sprite->texture->width, sprite->texture->height), 64);
        EXPECT_NEAR(sprite->texture->width / sprite->pixelsPerUnit, c.worldSize.x, 1e-4f);
        EXPECT_NEAR(sprite->texture->height / sprite->pixelsPerUnit, c.worldSize.y, 1e-4f);
    }
}

TEST_F(DamagedAssetsTest, ABrokenSoundPlaysAsSilenceSaidOnce) {
    AssetsFolder::WriteBytes(folder.Assets() / "Sounds/mp3.wav", MpegWav());
    ::testing::internal::CaptureStderr();
    // The log's own output to standard error is off since `SetUp`, so anything captured here would
    // have been printed by something else.
    ASSERT_EQ(Load(R"({"clip": "Sounds/mp3.wav"})"), "");
    ASSERT_EQ(Load(R"({"clip": "Sounds/mp3.wav"})", "Other"), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no decoder's notes on the terminal";
    const AssetHolder* holder = Holder();
    ASSERT_TRUE(holder && holder->clip);
    EXPECT_TRUE(holder->clip->samples.empty());
    EXPECT_EQ(holder->clip->Length(), 0.0);
    // One line for both scenes together, as for the picture.
    EXPECT_EQ(log.Count("Sounds/mp3.wav"), 1);
    EXPECT_EQ(log.Count("sound \"Sounds/mp3.wav\" is not a WAV sound of PCM or float samples: it "
                        "holds MPEG layer 3 (MP3) data; it plays as silence"),
              1);
}

// Covers a missing picture, a missing sound and a path that leads out of the assets folder. Unlike
// a damaged file, each makes the load return an error.
TEST_F(DamagedAssetsTest, AWrongPathIsStillARefusal) {
    for (const char* fields :
         {R"({"sprite": "Sprites/none.png"})", R"({"clip": "Sounds/none.wav"})",
          R"({"texture": "../outside.png"})"}) {
        SCOPED_TRACE(fields);
        std::string error = Load(fields);
        // The error must name the scene file and the place in its JSON, down to the component's
        // fields.
        EXPECT_NE(error.find("assets/Scenes/Test.json at /objects/0/components/0/fields/"),
                  std::string::npos)
            << error;
        // A refused load must not leave a half-built holder in the scene.
        EXPECT_EQ(Holder(), nullptr);
    }
}

}  // namespace
