// Every shipped level, started with Play and left alone for a few seconds, keeps its whole
// queue: nobody boards before the player's first drag, so a level never plays itself while
// the menu shows or before the player has looked at it.
#include <gtest/gtest.h>

#include <string>

#include "game/ScriptedRun.h"
#include "game/levels/ShippedLevels.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "platform/data/PreferenceStore.h"

namespace {

using gamerun::ScriptedRun;

TEST(ShippedLevelsTest, MaxLevelIsTheNumberOfLevelFiles) {
    EXPECT_GE(shipped::LevelFiles(), 1);
    EXPECT_EQ(shipped::MaxLevel(), shipped::LevelFiles());
}

TEST(ShippedLevelsTest, NoPassengerSetsOffBeforeTheFirstDrag) {
    const int count = shipped::LevelFiles();
    ASSERT_GE(count, 1);
    for (int level = 1; level <= count; ++level) {
        SCOPED_TRACE("Level " + std::to_string(level));
        ScriptedRun play(/*authoredLevels=*/true);
        {
            platform::PreferenceStore store(play.PrefsFolder());
            store.SetInt("SceneSaved", level);
        }
        play.Start("0.5 click PlayButton\n");
        // The queue as the level loads, before its first dispatch (0.3 s after).
        for (int frame = 0; frame < 60 && !dockyard::GameLoop::Instance(); ++frame) play.Frames(1);
        ASSERT_TRUE(dockyard::GameLoop::Instance());
        dockyard::LevelProperties* props = dockyard::GameLoop::Instance()->GetCurrentLevel().Get();
        ASSERT_TRUE(props);
        const std::size_t queued = props->LevelWaterDrops.size();
        EXPECT_GE(queued, 1u);
        // Past Play (0.5 s), the first dispatch and a departure's follow-ups.
        play.Frames(60 * 4);
        EXPECT_EQ(props->LevelWaterDrops.size(), queued);
    }
}

}  // namespace
