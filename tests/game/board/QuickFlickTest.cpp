// A drag on level 1 drags the same however quickly the finger flicks: the press, the move and
// the release may all reach the input within one frame, and the boat still takes its one step
// and the level is won, as with the slow drag of the level's solution.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "game/ScriptedRun.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using gamerun::ScriptedRun;

struct FlickCase {
    const char* name;
    const char* drag;  // after Play at 0.5 s; the blue boat lies at x = 3, the way out at 2
    int steps;         // counted steps
    float endX;
    bool wins;
};
void PrintTo(const FlickCase& c, std::ostream* os) {
    *os << c.name;
}

// At 60 frames a second frame 60 is at 1.0 s and frame 61 at 1.0167 s.
const FlickCase kCases[] = {
    {"Slow",
     "1.00 pointer down world 3 0.7 2\n1.05 pointer move world 1.7 0.7 2\n"
     "1.30 pointer up world 1.7 0.7 2\n",
     1, 2, true},
    {"TwentyMilliseconds",
     "1.00 pointer down world 3 0.7 2\n1.01 pointer move world 1.7 0.7 2\n"
     "1.02 pointer up world 1.7 0.7 2\n",
     1, 2, true},
    // The move and the release within frame 61.
    {"MoveAndReleaseInOneFrame",
     "1.000 pointer down world 3 0.7 2\n1.0025 pointer move world 1.7 0.7 2\n"
     "1.005 pointer up world 1.7 0.7 2\n",
     1, 2, true},
    // Press, move and release within frame 61.
    {"WholeFlickInOneFrame",
     "1.001 pointer down world 3 0.7 2\n1.003 pointer move world 1.7 0.7 2\n"
     "1.005 pointer up world 1.7 0.7 2\n",
     1, 2, true},
    // Less than a cell, as quickly: no step, and the queue stays stalled.
    {"ShortFlickInOneFrame",
     "1.001 pointer down world 3 0.7 2\n1.003 pointer move world 2.3 0.7 2\n"
     "1.005 pointer up world 2.3 0.7 2\n",
     0, 3, false},
};

class QuickFlickTest : public ::testing::TestWithParam<FlickCase> {};

TEST_P(QuickFlickTest, AFlickWithinOneFrameDragsAsASlowDragDoes) {
    const FlickCase& c = GetParam();
    ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", 1);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
    }
    run.Start(std::string("0.5 click PlayButton\n") + c.drag);
    dockyard::ItemMover* boat = nullptr;
    GameStatus status = GameStatus::Null;
    while (run.Engine().GetClock().Time() < 6 && status != GameStatus::Win) {
        run.Frames(1);
        if (!boat) boat = run.Find<dockyard::ItemMover>("Blue Boat");
        if (GameManager* game = GameManager::Instance().Get()) status = game->GameStatus;
    }
    ASSERT_TRUE(boat);
    EXPECT_EQ(run.Events("haptic").size(), std::size_t(c.steps));
    EXPECT_FLOAT_EQ(boat->LastPosition().x, c.endX);
    EXPECT_EQ(status == GameStatus::Win, c.wins);
}

INSTANTIATE_TEST_SUITE_P(QuickFlickTest, QuickFlickTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
