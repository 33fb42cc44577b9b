// The queue's strip follows the queue as it empties: on level 14 played with its solution,
// every frame shows each waiting passenger once, in queue order (figures first, then balls of
// their colours and symbols), with the number waiting; a passenger that leaves the queue is
// drawn again wherever it goes, so every seated passenger shows at the win.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/ScriptedRun.h"
#include "game/base/ItemColor.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/look/QueueStrip.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text3D.h"

namespace {

// Runs the game headless through a scripted run and compares what the queue's strip draws with the
// level's own list of waiting passengers. Both tests seed the preferences before starting the run,
// then step single frames and look the strip up through the game loop's current level, since
// neither need exist in the first frames. One test replays a stored input script and checks each
// frame that has a strip until the game reports a win. The other plays only as far as the first
// ball, then changes the engine's screen size and compares that ball's position.
std::string Solution(int level) {
    std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/levels/Level " +
                     std::to_string(level) + ".input");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(QueueStripTest, ShowsEveryWaitingPassengerOnceInOrderUntilTheWin) {
    gamerun::ScriptedRun run(/*authoredLevels=*/true);
    {
        // The inner block ends the store's life before Start, so the game launches on preferences
        // already written.
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", 14);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
    }
    run.Start(Solution(14));
    std::vector<platform::Ref<dockyard::WaterDrop>> everyone;
    std::size_t balls = 0, changes = 0, lastWaiting = 0;
    bool won = false;
    // At most 1200 frames, so a solution that stops working ends the loop and fails the check on
    // won below instead of hanging.
    for (int frame = 0; frame < 60 * 20 && !won; ++frame) {
        run.Frames(1);
        dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
        dockyard::LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
        const auto* strip = level ? level->Object().GetComponent<dockyard::QueueStrip>() : nullptr;
        if (!strip || !strip->Count()) continue;
        // A copy, taken at the first frame with a strip: the level's own list shrinks as
        // passengers leave, and the final check needs them all.
        if (everyone.empty()) everyone = level->LevelWaterDrops;
        const auto& queue = level->LevelWaterDrops;
        // The first sighting counts as a change too, because lastWaiting starts at 0.
        if (queue.size() != lastWaiting) ++changes, lastWaiting = queue.size();
        const std::size_t shown = static_cast<std::size_t>(strip->FiguresShown());
        // Stops the test here if it fails, because the unsigned queue.size() - shown below would
        // wrap round.
        ASSERT_LE(shown, queue.size());
        for (std::size_t i = 0; i < queue.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(frame) + ", passenger " + std::to_string(i));
            const dockyard::WaterDrop* p = queue[i].Get();
            ASSERT_TRUE(p && p->MeshRenderer);
            EXPECT_EQ(p->MeshRenderer->visible, i < shown);
            if (i < shown) continue;
            // Balls are numbered from the first passenger without a figure: with 8 waiting and 5
            // figures, passengers 5, 6 and 7 have balls 0, 1 and 2, and ball 3 must be null.
            const platform::SceneObject* ball = strip->Chip(i - shown);
            ASSERT_TRUE(ball);
            ++balls;
            const auto* r = ball->GetComponent<platform::MeshRenderer>();
            ASSERT_TRUE(r);
            EXPECT_EQ(r->material, p->MeshRenderer->material) << "its colour";
            EXPECT_EQ(r->symbol, dockyard::SymbolOf(p->Color)) << "its symbol";
        }
        EXPECT_EQ(strip->Chip(queue.size() - shown), nullptr) << "no ball beyond the queue";
        EXPECT_EQ(strip->Count()->text,
                  queue.empty() ? "" : std::to_string(queue.size()) + " waiting");
        dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
        // Read after the strip's checks, so the winning frame is checked as well.
        won = game && game->GameStatus == dockyard::GameStatus::Win;
    }
    ASSERT_TRUE(won);
    // Counts ball checks over all frames, not separate balls; zero would mean the ball branch
    // above never ran.
    EXPECT_GT(balls, 0u) << "level 14's queue is longer than the figures";
    EXPECT_GT(changes, 5u);
    for (const auto& p : everyone) {
        ASSERT_TRUE(p && p->MeshRenderer);
        // Those who waited as balls had their renderer hidden, so this shows it was turned on
        // again.
        EXPECT_TRUE(p->MeshRenderer->visible) << "a seated passenger is drawn";
    }
}

}  // namespace

namespace {

// The strip is laid out for the screen: a new window shape moves its balls the frame after,
// and the old shape puts them back where they were.
TEST(QueueStripTest, TheStripFollowsTheScreenTheFrameAfter) {
    gamerun::ScriptedRun run(/*authoredLevels=*/true);
    {
        platform::PreferenceStore store(run.PrefsFolder());
        store.SetInt("SceneSaved", 14);
        store.SetInt("vk_tutorialManagerCompleted_", 1);
    }
    run.Start("0.5 click PlayButton\n");
    const dockyard::QueueStrip* strip = nullptr;
    for (int frame = 0; frame < 120 && !(strip && strip->Chip(0)); ++frame) {
        run.Frames(1);
        dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
        dockyard::LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
        strip = level ? level->Object().GetComponent<dockyard::QueueStrip>() : nullptr;
    }
    ASSERT_TRUE(strip && strip->Chip(0)) << "level 14 shows balls";
    run.Frames(1);
    const platform::Vec3 tall = strip->Chip(0)->Position();
    const platform::ScreenSize was = run.Engine().Screen();
    run.Engine().Screen() = {was.height, was.width};
    run.Frames(1);
    // The ball is fetched anew after each resize rather than kept by pointer across the frame.
    ASSERT_TRUE(strip->Chip(0));
    const platform::Vec3 wide = strip->Chip(0)->Position();
    EXPECT_GT((wide - tall).Length(), 1e-3f) << "laid out for the wide screen";
    run.Engine().Screen() = was;
    run.Frames(1);
    ASSERT_TRUE(strip->Chip(0));
    // The tolerance is a tenth of the move demanded above, so a ball that stayed at its wide place
    // can't pass.
    EXPECT_LT((strip->Chip(0)->Position() - tall).Length(), 1e-4f) << "and back";
}

}  // namespace
