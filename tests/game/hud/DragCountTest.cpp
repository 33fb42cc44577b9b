// The drag count on the HUD follows the drags the stars are counted by, against the level's
// par: on the Stars board (par 1) a step left that opens nothing, then two steps right.
#include <gtest/gtest.h>

#include <string>

#include "game/BoardRun.h"
#include "game/hud/DragCount.h"
#include "game/rewards/StarRating.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

TEST(DragCountTest, CountsTheDragsAgainstParAndWarnsPastIt) {
    gamerun::BoardRun board("Stars");
    board.Start(
        "0.5 click PlayButton\n"
        "1.0 pointer down world 2 0.7 2\n1.05 pointer move world 0.7 0.7 2\n"
        "1.3 pointer up world 0.7 0.7 2\n"
        "1.6 pointer down world 1 0.7 2\n1.65 pointer move world 3.3 0.7 2\n"
        "1.9 pointer up world 3.3 0.7 2\n");
    platform::SceneObject* holder = board.run.Scene().FindByName("DragText");
    ASSERT_TRUE(holder);
    const auto* count = holder->GetComponent<dockyard::DragCount>();
    ASSERT_TRUE(count && count->label);
    const platform::Text& label = *count->label;
    struct Moment {
        double at;
        const char* text;
        bool overPar;
    };
    for (Moment m : {Moment{0.9, "Drags 0 / 1", false}, Moment{1.55, "Drags 1 / 1", false},
                     Moment{2.3, "Drags 2 / 1", true}}) {
        SCOPED_TRACE(m.at);
        ASSERT_TRUE(board.Until([&] { return board.Time() >= m.at; }));
        EXPECT_EQ(label.text, m.text);
        EXPECT_EQ(dockyard::StarRating::Instance()->Drags(),
                  std::stoi(std::string(m.text).substr(6)));
        const platform::Color c = label.color;
        EXPECT_EQ(c.r == count->overParColor.r && c.g == count->overParColor.g &&
                      c.b == count->overParColor.b,
                  m.overPar);
    }
}

// Without a par (the solver gave up, or none was asked for) the count stands alone.
TEST(DragCountTest, TextWithAndWithoutAPar) {
    EXPECT_EQ(dockyard::DragCount::TextFor(0, 5), "Drags 0 / 5");
    EXPECT_EQ(dockyard::DragCount::TextFor(12, 0), "Drags 12 / 0");
    EXPECT_EQ(dockyard::DragCount::TextFor(3, -1), "Drags 3");
}

}  // namespace
