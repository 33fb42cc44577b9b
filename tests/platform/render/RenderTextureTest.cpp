/*
 * Follows a render texture through its life: made at a size and depth, drawn into, released and
 * made again. Shared totals of created textures and their bytes must keep step with it, and a
 * revision number must move when the pixels are drawn or dropped, so that a copy held elsewhere
 * can be known as stale. Sizes and depths that cannot be made give null and one log line.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/RenderTexture.h"

namespace {

using platform::RenderTexture;

class RenderTextureTest : public ::testing::Test {
protected:
    RenderTextureTest() { platform::Log::SetStderr(false); }
    platform::FreshRuntime runtime;
    platform::LogCapture log;
};

TEST_F(RenderTextureTest, CreatedAtItsSizeAndGivesItsMemoryBackOnRelease) {
    std::shared_ptr<RenderTexture> t = RenderTexture::New(1080, 1920, 24);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsCreated());
    EXPECT_EQ(t->Depth(), 24);
    EXPECT_TRUE(t->HasStencil());
    // Four bytes a pixel: 1080 x 1920 x 4 = 8,294,400. The depth of 24 and its stencil add nothing
    // to this figure.
    EXPECT_EQ(t->Bytes(), 1080u * 1920u * 4u);
    EXPECT_EQ(RenderTexture::CreatedCount(), 1);
    EXPECT_EQ(RenderTexture::CreatedBytes(), 1080u * 1920u * 4u);

    std::uint64_t before = t->revision;
    t->Release();
    EXPECT_FALSE(t->IsCreated());
    EXPECT_TRUE(t->rgba.empty());
    // Clearing a vector keeps its allocation, so the zero capacity is what shows that the memory
    // was given back.
    EXPECT_EQ(t->rgba.capacity(), 0u);
    EXPECT_NE(t->revision, before);  // the renderer drops its copy
    EXPECT_EQ(t->width, 1080);       // size and depth stay for a later Create
    EXPECT_EQ(RenderTexture::CreatedCount(), 0);
    EXPECT_EQ(RenderTexture::CreatedBytes(), 0u);

    EXPECT_TRUE(t->Create());
    EXPECT_EQ(RenderTexture::CreatedCount(), 1);
    t.reset();  // the last holder lets go: released
    EXPECT_EQ(RenderTexture::CreatedCount(), 0);
    EXPECT_EQ(RenderTexture::CreatedBytes(), 0u);
}

TEST_F(RenderTextureTest, RefusesSizesAndDepthsItCannotMake) {
    struct Case {
        int width, height, depth;
        const char* fragment;
    } cases[] = {
        {0, 16, 24, "0 x 16"},  {16, -1, 24, "16 x -1"},    {8193, 1, 0, "8193 x 1"},
        {16, 16, 8, "8 depth"}, {16, 16, -24, "-24 depth"},
    };
    for (const Case& c : cases) {
        log.Clear();
        EXPECT_EQ(RenderTexture::New(c.width, c.height, c.depth), nullptr) << c.fragment;
        EXPECT_EQ(log.Count(c.fragment), 1) << c.fragment;
    }
    EXPECT_EQ(RenderTexture::CreatedCount(), 0);
    // Each texture is a temporary that dies with its own check, so none piles up across the loop.
    for (int depth : {0, 16, 24, 32}) EXPECT_NE(RenderTexture::New(4, 4, depth), nullptr);
}

TEST_F(RenderTextureTest, DrawingIntoItStretchesThePictureAndBumpsTheRevision) {
    auto t = RenderTexture::New(4, 2, 0);
    ASSERT_NE(t, nullptr);
    // 2 x 1: red then blue; each covers half of the target's columns on both rows.
    const std::uint8_t source[] = {255, 0, 0, 255, 0, 0, 255, 255};
    std::uint64_t before = t->revision;
    t->Blit(source, 2, 1);
    EXPECT_GT(t->revision, before);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Rows are packed without padding: pixel (3, 1) starts at byte (1 * 4 + 3) * 4 = 28.
            const std::uint8_t* p = &t->rgba[static_cast<std::size_t>((y * 4 + x) * 4)];
            EXPECT_EQ(p[0], x < 2 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[2], x < 2 ? 0 : 255) << x << "," << y;
        }
    t->Fill({0, 1, 0, 0.5f});
    EXPECT_EQ(t->rgba[1], 255);
    // 0.5 * 255 = 127.5, which must round up to 128 and not be cut to 127.
    EXPECT_EQ(t->rgba[3], 128);

    t->Release();
    std::uint64_t released = t->revision;
    t->Blit(source, 2, 1);  // nothing to draw into
    t->Fill({1, 1, 1, 1});
    EXPECT_EQ(t->revision, released);
    EXPECT_TRUE(t->rgba.empty());
}

}  // namespace
