/*
 * Tests text layout and symbols from a font atlas, using a real font loaded from the source tree
 * before each test. Layout appends one quad per visible character, placed inside a rectangle whose
 * y grows upward, and the tests judge the quads by their edges and texture corners. No picture is
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/render/GlyphAtlas.h"

namespace {

using namespace platform;

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // The macro must be a string literal, since it is joined to the path at compile time. A
        // failed load ends the set-up with a fatal failure, and the test's body is then not run.
        ASSERT_TRUE(atlas.Load(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", error)) << error;
    }
    std::vector<GlyphQuad> Lay(std::string_view text, float pixels, RectF rect, TextAlignment a) {
        std::vector<GlyphQuad> out;
        atlas.Layout(text, pixels, rect, a, out);
        return out;
    }
    GlyphAtlas atlas;
};

TEST_F(GlyphAtlasTest, AFontThatCannotBeReadIsOneMessageNamingIt) {
    GlyphAtlas broken;
    std::string error;
    EXPECT_FALSE(broken.Load("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
}

TEST_F(GlyphAtlasTest, CentredTextSitsInsideItsRectangleAndScalesWithSize) {
    const RectF rect{{100, 200}, {300, 100}};
    std::vector<GlyphQuad> quads = Lay("00:00", 64, rect, TextAlignment::MiddleCenter);
    ASSERT_EQ(quads.size(), 5u);
    // The bounds start inside out, so the first quad replaces all four.
    float lo = 1e9f, hi = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const GlyphQuad& q : quads) {
        lo = std::min(lo, q.x0), hi = std::max(hi, q.x1);
        bottom = std::min(bottom, q.y0), top = std::max(top, q.y1);
        EXPECT_LT(q.u0, q.u1);
    }
    EXPECT_NEAR((lo + hi) / 2, rect.Center().x, 4);
    EXPECT_NEAR((bottom + top) / 2, rect.Center().y, 12);
    EXPECT_GT(lo, rect.min.x);
    EXPECT_LT(hi, rect.Max().x);
    EXPECT_NEAR(atlas.MeasureWidth("00:00", 128), 2 * atlas.MeasureWidth("00:00", 64), 0.01f);
}

TEST_F(GlyphAtlasTest, AlignmentsLinesAndUnknownCharacters) {
    const RectF rect{{0, 0}, {400, 200}};
    std::vector<GlyphQuad> left = Lay("Ab", 32, rect, TextAlignment::UpperLeft);
    std::vector<GlyphQuad> right = Lay("Ab", 32, rect, TextAlignment::LowerRight);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    // Upper text has its top near 200 and lower text its bottom near 0; the margins leave room for
    // the space a font keeps around its letters.
    EXPECT_LT(left[0].x0, 10);
    EXPECT_GT(left[0].y1, 170);
    EXPECT_GT(right[1].x1, 380);
    EXPECT_LT(right[1].y0, 30);

    // Two lines: the second lies lower; spaces leave no quad.
    std::vector<GlyphQuad> lines = Lay("A\nB C", 32, rect, TextAlignment::UpperLeft);
    // A, B and C give three quads; the line break and the space only move the pen.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_LT(lines[1].y1, lines[0].y0);

    // A character the font lacks, and broken UTF-8, show as '?' rather than vanish.
    EXPECT_EQ(Lay("\xe4\xb8\x80", 32, rect, TextAlignment::UpperLeft).size(), 1u);
    // A lead byte with nothing after it must not make the decoder read past the end of the text.
    EXPECT_EQ(Lay("\xc3", 32, rect, TextAlignment::UpperLeft).size(), 1u);
    // Latin letters beyond ASCII are in the atlas: "é" is as wide as itself, not as '?'.
    EXPECT_NE(atlas.MeasureWidth("\xc3\xa9", 32), atlas.MeasureWidth("?", 32));
}

TEST_F(GlyphAtlasTest, SymbolsAreDistinctShapesOfTheAskedSize) {
    std::vector<GlyphQuad> symbols;
    for (int i = 0; i < GlyphAtlas::kSymbolCount; ++i) {
        GlyphQuad q = atlas.Symbol(i, 50, 50, 40);
        // The longer side gets the asked size, so a symbol that isn't square keeps its
        // proportions.
        EXPECT_NEAR(std::max(q.x1 - q.x0, q.y1 - q.y0), 40, 1e-3f);
        EXPECT_NEAR((q.x0 + q.x1) / 2, 50, 1e-3f);
        // Two symbols with the same texture corner would be the same picture, so each is compared
        // with all those before it.
        for (const GlyphQuad& other : symbols) EXPECT_FALSE(other.u0 == q.u0 && other.v0 == q.v0);
        symbols.push_back(q);
    }
    // Indices wrap, negative ones too.
    EXPECT_EQ(atlas.Symbol(GlyphAtlas::kSymbolCount + 2, 0, 0, 10).u0,
              atlas.Symbol(2, 0, 0, 10).u0);
    // In C++ the remainder of -1 is negative, so wrapping needs more than a plain %; -1 has to
    // reach the last symbol.
    EXPECT_EQ(atlas.Symbol(-1, 0, 0, 10).u0,
              atlas.Symbol(GlyphAtlas::kSymbolCount - 1, 0, 0, 10).u0);
}

}  // namespace
