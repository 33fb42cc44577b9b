// The window's notice for a scene that cannot be loaded, made and drawn without a display: the
// message is on the screen in lines that fit, over a backdrop, never a black frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/window/SceneFailureNotice.h"
#include "platform/render/DrawList.h"
#include "platform/render/EglContext.h"
#include "platform/render/OffscreenRenderer.h"

namespace {

using dockyard::SceneFailureNotice;

// Holds a path far longer than its other words as well as ordinary short ones, so wrapping has
// both kinds to deal with.
const char* kMessage =
    "scene \"Game\" cannot be loaded: assets/Scenes/Game.json at /objects/12/components/0/fields/"
    "CoinIcon: no file \"Sprites/Coin.png\" in the assets folder";

// Any run of spaces or newlines counts as one break. At 9 columns "spaced out" needs 10 and is
// split, while "out words" fits exactly. A word that is too long starts on a line of its own: at 8
// columns the 23-letter path becomes pieces of 8, 8 and 7, and "b" no longer fits after the last,
// since 7 + 1 + 1 = 9.
TEST(SceneFailureNoticeTest, WrapsAtSpacesAndCutsOnlyWordsLongerThanALine) {
    struct Case {
        const char* text;
        std::size_t columns;
        const char* wrapped;
    } cases[] = {
        {"one two three", 7, "one two\nthree"},
        {"one two three", 20, "one two three"},
        {"  spaced   out\nwords ", 9, "spaced\nout words"},
        {"a assets/Scenes/Game.json b", 8, "a\nassets/S\ncenes/Ga\nme.json\nb"},
        {"exactly", 7, "exactly"},
        {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SceneFailureNotice::Wrap(c.text, c.columns), c.wrapped);
    }
}

TEST(SceneFailureNoticeTest, TheMessageIsListedWholeOverABackdrop) {
    platform::DrawList list;
    list.screen = {720, 1280};
    SceneFailureNotice notice;
    notice.AddTo(kMessage, list);
    ASSERT_FALSE(list.ui.empty());
    // The backdrop has to be the first item and as large as the screen, with the text listed after
    // it.
    EXPECT_EQ(list.ui.front().kind, platform::UiItem::Kind::Quad);
    EXPECT_EQ(list.ui.front().rect.size.x, 720);
    EXPECT_EQ(list.ui.front().rect.size.y, 1280);
    std::string shown;
    for (const platform::UiItem& item : list.ui) {
        if (item.kind != platform::UiItem::Kind::Text) continue;
        EXPECT_GE(item.rect.min.x, 0);
        EXPECT_LE(item.rect.Max().x, 720);
        EXPECT_GE(item.rect.min.y, 0) << item.text;
        // One line of `shown` for each text item, title included, in list order.
        shown += std::string(item.text) + "\n";
    }
    EXPECT_NE(shown.find(SceneFailureNotice::kTitle), std::string::npos);
    // Joined again, the lines give the message word for word.
    std::string joined;
    // Line breaks become spaces again, so a phrase is found wherever it was wrapped. A word cut in
    // two would stay split, so these searches also show that the file names were kept whole.
    for (char c : shown) joined += c == '\n' ? ' ' : c;
    EXPECT_NE(joined.find("Sprites/Coin.png\""), std::string::npos) << shown;
    EXPECT_NE(joined.find("cannot be loaded: assets/Scenes/Game.json at"), std::string::npos);
}

TEST(SceneFailureNoticeTest, DrawnOffscreenTheWordsShowOnTheBackdrop) {
    std::string error;
    // A machine that cannot make an offscreen GL context skips the test instead of failing it.
    if (!platform::EglContext::Create(error)) GTEST_SKIP() << "no offscreen GL: " << error;
    platform::OffscreenRenderer renderer;
    const int width = 540, height = 960;
    ASSERT_TRUE(
        renderer.Start(DOCKYARD_SOURCE_DIR "/assets/Fonts/DejaVuSans.ttf", width, height, error))
        << error;
    platform::DrawList list;
    list.screen = {static_cast<float>(width), static_cast<float>(height)};
    SceneFailureNotice notice;
    notice.AddTo(kMessage, list);
    renderer.Draw(list);
    const std::vector<std::uint8_t>& pixels = renderer.ReadPixels();
    // Set to a folder, this variable keeps the picture for a person to look at; the test's result
    // does not depend on the write.
    if (const char* keep = std::getenv("DOCKYARD_KEEP_PICTURES"))
        platform::WritePng(std::string(keep) + "/scene-failure-notice.png", width, height, pixels,
                           error);

    int black = 0, title = 0, words = 0;
    // Four bytes a pixel, red, green and blue first. Each comparison adds 0 or 1 to its count.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::uint8_t* p = &pixels[i];
        black += p[0] < 8 && p[1] < 8 && p[2] < 8;
        // Blue tells the two texts apart: below 140 for the title, above 200 for the message, so
        // no pixel counts as both.
        title += p[0] > 200 && p[1] > 150 && p[2] < 140;  // the gold title
        words += p[0] > 200 && p[1] > 200 && p[2] > 200;  // the light message
    }
    // Not one of the 540 * 960 = 518400 pixels may be near black, so a gap at an edge fails too.
    EXPECT_EQ(black, 0) << "the backdrop covers the frame";
    EXPECT_GT(title, 200);
    EXPECT_GT(words, 1000);
}

}  // namespace
