// The video reader and player on clips encoded here: one colour per frame, so the frame that
// shows is told by the colour in the target texture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Registration.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/VideoFile.h"
#include "platform/media/VideoPlayer.h"
#include "platform/render/RenderTexture.h"
#include "tests/platform/AssetsFolder.h"
#include "tests/platform/EngineFixture.h"
#include "tests/platform/media/TheoraClip.h"

#if DOCKYARD_TEST_ENCODER

namespace {

using namespace platform;

// The position in this list serves as a frame number: the clips made from the whole list show
// kColours[i] in frame i, so tests can compare ColourIndex directly with a frame index. Reordering
// the list would break the tests that expect red at 0 and blue at 2.
const std::vector<Color> kColours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

// A failed parse is recorded by EXPECT_TRUE but does not stop the test, so the clip comes back
// non-null either way. The path is filled in by hand because the bytes come from memory; the
// broken-frame test looks for it in the log.
std::shared_ptr<VideoClip> ClipOf(const std::vector<std::uint8_t>& bytes) {
    auto clip = std::make_shared<VideoClip>();
    std::string error;
    EXPECT_TRUE(ParseVideo(bytes.data(), bytes.size(), *clip, error)) << error;
    clip->path = "Videos/Test.ogv";
    return clip;
}

// Which of kColours the pixel is nearest to, -1 when none is close.
int ColourIndex(const std::uint8_t* p) {
    // Theora is lossy, so a channel may be off by up to 23: a full channel matches from 232 up, an
    // empty one up to 23. The colours differ by 255 in at least one channel, so no pixel can match
    // two of them and the first match is the answer. Alpha is not compared.
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const Color& c = kColours[i];
        if (std::abs(p[0] - static_cast<int>(c.r * 255)) < 24 &&
            std::abs(p[1] - static_cast<int>(c.g * 255)) < 24 &&
            std::abs(p[2] - static_cast<int>(c.b * 255)) < 24)
            return static_cast<int>(i);
    }
    return -1;
}

TEST(VideoFile, ReadsSizeRateAndFramesAndDecodesEachPicture) {
    testclip::Options o;
    // 25/2 gives 12.5 frames per second, which a reader that ignored the denominator would get
    // wrong. Neither 40 nor 24 is a multiple of Theora's 16-pixel blocks, so the coded picture is
    // larger than the visible one and has to be cropped.
    o.width = 40, o.height = 24, o.fpsNumerator = 25, o.fpsDenominator = 2;
    auto clip = ClipOf(testclip::Solid(o, kColours));
    EXPECT_EQ(clip->width, 40);
    EXPECT_EQ(clip->height, 24);
    EXPECT_DOUBLE_EQ(clip->frameRate, 12.5);
    EXPECT_EQ(clip->FrameCount(), 4);
    EXPECT_DOUBLE_EQ(clip->Length(), 4 / 12.5);

    VideoDecoder decoder(clip);
    std::vector<std::uint8_t> rgba;
    std::string error;
    // Forwards, then back to the start (the decoder starts over), then past the end.
    for (int index : {0, 1, 3, 2, 0, 9}) {
        ASSERT_TRUE(decoder.DecodeFrame(index, rgba, error)) << error;
        ASSERT_EQ(rgba.size(), 40u * 24u * 4u);
        // Index 9 lies past the four frames and is expected to yield the last one, 3, rather than
        // an error.
        int expected = index > 3 ? 3 : index;
        EXPECT_EQ(decoder.CurrentFrame(), expected);
        EXPECT_EQ(ColourIndex(&rgba[0]), expected) << index;
        // The last pixel begins four bytes before the end, at 3836 of 3840. Checking both corners
        // catches a wrong row stride or padding left in the output.
        EXPECT_EQ(ColourIndex(&rgba[rgba.size() - 4]), expected) << index;
        EXPECT_EQ(rgba[3], 255);
    }
    // The frame already decoded, asked for again into another buffer, is there too.
    std::vector<std::uint8_t> again;
    // The loop ended on frame 3, so this asks for the decoder's current frame. A shortcut that
    // skips decoding must still fill the caller's new buffer.
    ASSERT_TRUE(decoder.DecodeFrame(3, again, error)) << error;
    ASSERT_EQ(again.size(), rgba.size());
    EXPECT_EQ(ColourIndex(&again[0]), 3);
}

TEST(VideoFile, KeepsThePictureTheRightWayUp) {
    testclip::Options o;
    o.width = 16, o.height = 16;
    // Red top half, blue bottom half.
    auto bytes = testclip::Encode(o, 1, [](int, int, int y) {
        return y < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
    });
    auto clip = ClipOf(bytes);
    VideoDecoder decoder(clip);
    std::vector<std::uint8_t> rgba;
    std::string error;
    ASSERT_TRUE(decoder.DecodeFrame(0, rgba, error)) << error;
    // Rows 2 and 13 keep well away from the colour change at row 8, where lossy coding could blend
    // the two.
    EXPECT_EQ(ColourIndex(&rgba[(2 * 16 + 8) * 4]), 0);   // row 2 from the top: red
    EXPECT_EQ(ColourIndex(&rgba[(13 * 16 + 8) * 4]), 2);  // row 13: blue
}

TEST(VideoFile, RefusesWhatItCannotReadOrWhatCostsTooMuch) {
    testclip::Options big;
    // Headers alone are enough here, since the refusal has to come from the size they declare.
    big.width = kMaxVideoSide + 16, big.height = 16, big.headersOnly = true;
    std::vector<std::uint8_t> bigBytes = testclip::Solid(big, {});
    // Headers of a real clip followed by a frame packet: size checked before any decoding.
    testclip::Options many;
    // The clip holds its one picture plus the repeats, so this makes kMaxVideoFrames + 1 frames,
    // one too many.
    many.width = 16, many.height = 16, many.repeats = kMaxVideoFrames;
    std::vector<std::uint8_t> manyBytes = testclip::Solid(many, {kColours[0]});
    // Within the side's limit, but sixteen million pixels a frame.
    testclip::Options square;
    square.width = 4096, square.height = 4096, square.headersOnly = true;
    std::vector<std::uint8_t> squareBytes = testclip::Solid(square, {});
    // Exactly full HD passes the size checks and reaches the next one.
    testclip::Options fullHd;
    // Theora pads 1080 rows to 1088, and 1920 x 1088 would exceed the 2073600 pixel limit. Passing
    // the size check therefore needs the visible size, not the padded one.
    fullHd.width = 1920, fullHd.height = 1080, fullHd.headersOnly = true;
    std::vector<std::uint8_t> fullHdBytes = testclip::Solid(fullHd, {});
    testclip::Options none;
    none.headersOnly = true;
    std::vector<std::uint8_t> noFrames = testclip::Solid(none, {});
    std::vector<std::uint8_t> good = testclip::Solid({}, kColours);
    // 60 bytes end inside the first Ogg page, before the identification header is complete.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 60);
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0};

    // A null bytes pointer stands for empty input. The fragment is the part of the error that
    // shows which check refused the clip, so a refusal for another reason fails the case.
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
        const char* fragment;
    } cases[] = {
        {"empty", nullptr, "not an Ogg Theora video"},
        {"a picture", &png, "not an Ogg Theora video"},
        {"cut in its headers", &truncated, "not an Ogg Theora video"},
        {"too wide", &bigBytes, "at most 4096 on a side"},
        {"too many pixels", &squareBytes, "4096 x 4096 pixels (16777216); at most 2073600"},
        {"full HD, no frames", &fullHdBytes, "has no frames"},
        {"too many frames", &manyBytes, "more than 36000 frames"},
        {"no frames", &noFrames, "has no frames"},
    };
    for (const Case& c : cases) {
        VideoClip clip;
        std::string error;
        std::vector<std::uint8_t> empty;
        const auto& bytes = c.bytes ? *c.bytes : empty;
        EXPECT_FALSE(ParseVideo(bytes.data(), bytes.size(), clip, error)) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
        // A refused clip must hold no frames, even when the refusal comes from counting too many
        // of them.
        EXPECT_TRUE(clip.frames.empty()) << c.what;
    }
    // One frame fewer than the bound is read.
    many.repeats = kMaxVideoFrames - 1;
    auto atBound = testclip::Solid(many, {kColours[0]});
    VideoClip clip;
    std::string error;
    EXPECT_TRUE(ParseVideo(atBound.data(), atBound.size(), clip, error)) << error;
    EXPECT_EQ(clip.FrameCount(), kMaxVideoFrames);
}

TEST(VideoFile, LoadedFromTheAssetsFolderOnceAndRefusedWithTheFileNamed) {
    testing_assets::AssetsFolder folder;
    folder.WriteBytes(folder.Assets() / "Videos" / "Clip.ogv", testclip::Solid({}, kColours));
    folder.Write("Videos/Broken.ogv", "not a video at all");
    Resources resources(folder.Assets());
    std::string error;
    AssetRef<VideoClip> clip = resources.LoadVideoClip("Videos/Clip.ogv", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->name, "Clip");
    // Comparing the references checks that the second load hands back the same clip object instead
    // of parsing the file again.
    EXPECT_EQ(resources.LoadVideoClip("Videos/Clip.ogv", error), clip);
    EXPECT_EQ(resources.LoadVideoClip("Videos/Broken.ogv", error), nullptr);
    EXPECT_NE(error.find("video \"Videos/Broken.ogv\" is not an Ogg Theora video"),
              std::string::npos)
        << error;
    // A header saying 4096 x 4096: within the side's limit, refused by its area.
    testclip::Options square;
    square.width = 4096, square.height = 4096, square.headersOnly = true;
    folder.WriteBytes(folder.Assets() / "Videos" / "Square.ogv", testclip::Solid(square, {}));
    EXPECT_EQ(resources.LoadVideoClip("Videos/Square.ogv", error), nullptr);
    // rfind from position 0 compared with 0 means "starts with", so the message must replace the
    // one left in error by the broken file, not be appended to it.
    EXPECT_EQ(error.rfind("video \"Videos/Square.ogv\" has pictures of 4096 x 4096 pixels", 0), 0u)
        << error;
}

TEST(VideoFile, TheShippedClipShowsTheBoatMoving) {
    Resources resources(DOCKYARD_SOURCE_DIR "/assets");
    std::string error;
    AssetRef<VideoClip> clip = resources.LoadVideoClip("Videos/Tutorial.ogv", error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->width, 144);
    EXPECT_EQ(clip->height, 256);
    EXPECT_DOUBLE_EQ(clip->frameRate, 15);
    EXPECT_EQ(clip->FrameCount(), 45);
    VideoDecoder decoder(clip);
    std::vector<std::uint8_t> first, later;
    ASSERT_TRUE(decoder.DecodeFrame(0, first, error)) << error;
    ASSERT_TRUE(decoder.DecodeFrame(30, later, error)) << error;
    // Where the boat starts (red), water once it has slid a cell on.
    const std::size_t at = (140u * 144u + 20u) * 4u;  // 140 rows from the top
    // Offset at is the red byte of column 20 and at + 2 is its blue byte. Frame 30 is two seconds
    // in at 15 frames per second.
    EXPECT_GT(first[at], 180);
    EXPECT_LT(first[at + 2], 120);
    EXPECT_LT(later[at], 120);
    EXPECT_GT(later[at + 2], 140);
}

class VideoPlayerTest : public enginetest::EngineFixture {
protected:
    // A 4-frame clip at 10 frames per second into an 8 x 8 target, on an inactive object.
    VideoPlayer& MakePlayer(bool looping = false) {
        // The object stays inactive while the fields are set, because activating it starts
        // playback. Tests can still change the player before they call SetActive(true).
        clip = ClipOf(testclip::Solid({}, kColours));
        SceneObject& o = CreateInactive("Video");
        VideoPlayer* p = o.AddComponent<VideoPlayer>();
        p->clip = clip;
        p->isLooping = looping;
        target = RenderTexture::New(8, 8, 24);
        p->targetTexture = target;
        return *p;
    }
    // Reads the pixel at row 4, column 4, byte offset 144. It goes through the fixture's own
    // reference, so it works even while the player has no target.
    int Shown() const { return ColourIndex(&target->rgba[(4 * 8 + 4) * 4]); }

    std::shared_ptr<VideoClip> clip;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(VideoPlayerTest, PlaysAtTheClipsFrameRateFromItsEnabling) {
    VideoPlayer& p = MakePlayer();
    EXPECT_FALSE(p.IsPlaying());
    p.Object().SetActive(true);  // enabled: plays, first frame drawn at once
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.Frame(), 0);
    EXPECT_EQ(Shown(), 0);
    // 10 frames per second on the 60 fps clock: a new picture every 6 steps.
    for (int step = 1; step <= 24; ++step) {
        std::uint64_t before = target->revision;
        Frames(1);
        // Step 13 gives 13 / 6 = 2. Step 24 would give 4, past the last frame, so the expectation
        // stays at 3.
        int expected = step / 6 > 3 ? 3 : step / 6;
        ASSERT_EQ(p.Frame(), expected) << step;
        EXPECT_EQ(Shown(), expected) << step;
        // The target is drawn into only when the picture changes.
        EXPECT_EQ(target->revision != before, step % 6 == 0 && step <= 18) << step;
    }
    // Not looping: it ends on its last picture.
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(Shown(), 3);
    EXPECT_DOUBLE_EQ(p.Time(), clip->Length());
    // Played again, it starts over.
    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(Shown(), 0);
    Frames(6);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(VideoPlayerTest, LoopsBackToTheFirstFrame) {
    VideoPlayer& p = MakePlayer(true);
    p.Object().SetActive(true);
    Frames(24);  // 0.4 s: the clip's length
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_EQ(p.Frame(), 0);
    EXPECT_EQ(Shown(), 0);
    // 13 steps are about 0.217 s into the second round, a little past the change to frame 2 at 0.2
    // s, so rounding of the clock cannot tip the result.
    Frames(13);
    EXPECT_EQ(p.Frame(), 2);
}

TEST_F(VideoPlayerTest, DeactivatingStopsAndTheNextActivationStartsOver) {
    VideoPlayer& p = MakePlayer();
    p.Object().SetActive(true);
    Frames(13);
    EXPECT_EQ(p.Frame(), 2);
    p.Object().SetActive(false);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.Time(), 0);
    // -1 means that no frame is current, unlike 0, which is the first picture.
    EXPECT_EQ(p.Frame(), -1);
    Frames(30);
    EXPECT_EQ(Shown(), 2);  // nothing drew while off
    p.Object().SetActive(true);
    EXPECT_EQ(p.Frame(), 0);
    EXPECT_EQ(Shown(), 0);
}

TEST_F(VideoPlayerTest, PauseKeepsTheTimeAndPlayOnAwakeOffWaitsForPlay) {
    VideoPlayer& p = MakePlayer();
    p.playOnAwake = false;
    p.Object().SetActive(true);
    EXPECT_FALSE(p.IsPlaying());
    Frames(10);
    EXPECT_EQ(p.Frame(), -1);
    p.Play();
    Frames(7);
    EXPECT_EQ(p.Frame(), 1);
    p.Pause();
    Frames(30);
    EXPECT_EQ(p.Frame(), 1);
    p.Play();
    // 7 steps before the pause and 6 after make 13, hence frame 2. Starting over would give frame
    // 1, and counting the 30 paused steps would have run to the end.
    Frames(6);
    EXPECT_EQ(p.Frame(), 2);
}

TEST_F(VideoPlayerTest, ATargetSetOrRecreatedLaterIsDrawnAtOnce) {
    VideoPlayer& p = MakePlayer();
    p.targetTexture = nullptr;
    p.Object().SetActive(true);
    // Time advances without a target: 7 steps reach frame 1 although nothing can be drawn.
    Frames(7);
    EXPECT_EQ(p.Frame(), 1);
    p.targetTexture = target;
    Frames(1);
    EXPECT_EQ(Shown(), 1);  // the frame already due, without waiting for the next
    target->Release();
    target->Create();
    // This is step 9, still within frame 1, so the redraw has to come from noticing the recreated
    // target and not from a change of picture.
    Frames(1);
    EXPECT_EQ(Shown(), 1);
}

TEST_F(VideoPlayerTest, AFrameThatDoesNotDecodeIsReportedOnceAndStopsThePlayer) {
    VideoPlayer& p = MakePlayer();
    // A copy, so that damaging a frame leaves the fixture's clip intact. It carries the path
    // along, which the expected log line names.
    auto broken = std::make_shared<VideoClip>(*clip);
    broken->frames[1] = {0x80, 0x74, 0x68};  // a header where a frame should be
    p.clip = broken;
    p.Object().SetActive(true);
    EXPECT_EQ(Shown(), 0);
    // Frame 1 falls due at step 6. The remaining steps would repeat the report if the player kept
    // trying, and the picture of frame 0 stays in the target.
    Frames(12);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(log.Count("video \"Videos/Test.ogv\" has a broken frame (1)"), 1);
}

TEST_F(VideoPlayerTest, ReadFromASceneFile) {
    testing_assets::AssetsFolder folder;
    folder.WriteBytes(folder.Assets() / "Videos" / "Clip.ogv", testclip::Solid({}, kColours));
    folder.Write("Scenes/Video.json", R"({"objects": [{"name": "Panel", "components": [
        {"type": "VideoPlayer", "fields": {"clip": "Videos/Clip.ogv", "playOnAwake": false,
         "isLooping": true}}]}]})");
    folder.Write("Scenes/Missing.json", R"({"objects": [{"name": "Panel", "components": [
        {"type": "VideoPlayer", "fields": {"clip": "Videos/None.ogv"}}]}]})");
    // The scene names its component by the type string "VideoPlayer", so the engine's components
    // are registered before anything is loaded.
    RegisterEngineComponents();
    Resources resources(folder.Assets());
    std::string error;
    ASSERT_TRUE(SceneLoader(resources).LoadSceneInto("Video", scene(), error)) << error;
    auto* p = scene().FindByName("Panel")->GetComponent<VideoPlayer>();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->clip, nullptr);
    EXPECT_EQ(p->clip->FrameCount(), 4);
    // The other tests play on activation without setting playOnAwake, so false here shows that the
    // value came from the file.
    EXPECT_FALSE(p->playOnAwake);
    EXPECT_TRUE(p->isLooping);
    // A clip that cannot be found fails the whole scene load, and the error names its path,
    // instead of leaving a player without a clip.
    EXPECT_FALSE(SceneLoader(resources).LoadSceneInto("Missing", scene(), error));
    EXPECT_NE(error.find("Videos/None.ogv"), std::string::npos) << error;
}

}  // namespace

#endif
