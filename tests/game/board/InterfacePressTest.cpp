// The interface owns the presses it takes, in the real game scene: a press on Play over a
// boat starts play and grabs nothing; a drag that begins on a boat and ends over Next
// releases the boat and loads no level; the HUD that covers the board during play takes no
// press from it.
#include <gtest/gtest.h>

#include <string>

#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

using dockyard::GameManager;
using dockyard::GameStatus;
using gamerun::BoardRun;
using platform::InputEvent;
using platform::Vec2;
using platform::Vec3;

Vec2 ScreenOf(Vec3 world) {
    const Vec3 p = platform::Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

Vec2 CentreOf(BoardRun& board, const std::string& element) {
    return board.run.Find<platform::RectTransform>(element)->Rect().Center();
}

void Queue(BoardRun& board, const InputEvent& e) {
    board.run.Engine().GetInput().Queue(e);
}

// The top of a block's first tile: where a player's finger lands on it.
Vec3 OnTop(const dockyard::ItemMover& block) {
    return block.Object().Position() + Vec3{0, 0.7f, 0};
}

TEST(InterfacePressTest, PlayOverABoatStartsPlayAndGrabsNothing) {
    for (const bool held : {false, true}) {  // a quick tap, and a press held for 0.1 s
        SCOPED_TRACE(held ? "held" : "tap");
        BoardRun board("Held");
        board.Start();
        board.Frames(15);  // the blocks have initialised
        dockyard::ItemMover* boat = board.Block("Blue Boat");
        ASSERT_TRUE(boat);
        // Play moved to lie over the boat, wherever the level's camera shows it.
        auto* play = board.run.Find<platform::RectTransform>("PlayButton");
        const Vec2 over = ScreenOf(OnTop(*boat));
        play->SetAnchoredPosition(play->AnchoredPosition() +
                                  (over - CentreOf(board, "PlayButton")));
        board.Frames(1);
        platform::RaycastHit hit;
        const platform::Ray ray = platform::Camera::Main()->ScreenPointToRay(over);
        ASSERT_TRUE(platform::Physics::Raycast(ray.origin, ray.direction, hit));
        ASSERT_EQ(hit.object, &boat->Object()) << "no boat under Play";
        const Vec3 before = boat->Object().Position();

        Queue(board, InputEvent::PointerDown(over));
        if (held) board.Frames(6);
        Queue(board, InputEvent::PointerUp(over));
        board.Frames(1);
        EXPECT_EQ(GameManager::Instance()->GameStatus, GameStatus::Playing);
        board.Frames(60);
        EXPECT_TRUE(board.Sounds("ClickRelease").empty());  // neither a grab nor a settle
        EXPECT_TRUE(board.Times("haptic").empty());
        EXPECT_FALSE(boat->IsSelected());
        EXPECT_FALSE(boat->IsHeld());
        EXPECT_EQ(boat->Object().Position(), before);

        // The next press on the boat, with the menu gone, is the world's.
        Queue(board, InputEvent::PointerDown(over));
        board.Frames(1);
        EXPECT_TRUE(boat->IsHeld());
        EXPECT_TRUE(boat->IsSelected());
    }
}

TEST(InterfacePressTest, ADragFromABoatEndingOverNextReleasesTheBoatAndClicksNothing) {
    BoardRun board("Drag");
    board.Start("0.5 click PlayButton\n");
    board.Until([&] { return board.Time() >= 1.0; });
    dockyard::ItemMover* runner = board.Block("Runner");
    Queue(board, InputEvent::PointerDown(ScreenOf(OnTop(*runner))));
    board.Frames(1);
    ASSERT_TRUE(runner->IsHeld());

    // The level ends while the boat is in hand; the finger slides over Next and lifts.
    GameManager::Instance()->Win();
    board.Frames(1);
    ASSERT_TRUE(board.run.Scene().FindByName("NextButton")->ActiveInHierarchy());
    const std::size_t mark = board.run.Mark();
    const Vec2 next = CentreOf(board, "NextButton");
    Queue(board, InputEvent::PointerMove(next));
    board.Frames(1);
    Queue(board, InputEvent::PointerUp(next));
    board.Frames(30);
    EXPECT_FALSE(runner->IsHeld());
    EXPECT_FALSE(runner->IsSelected());
    EXPECT_EQ(runner->Object().Position(), (Vec3{2, 0, 0}));  // back at its last counted place
    EXPECT_EQ(board.run.Events("sound", mark).size(), 1u);    // its settle
    EXPECT_TRUE(board.run.Events("scene", mark).empty());
    EXPECT_TRUE(board.run.Events("level_event", mark).empty());
    for (const gamerun::Json& e : board.run.Events("pref", mark))
        EXPECT_NE(e["key"], "SceneSaved") << "the counter was advanced";

    // A press that begins on Next clicks it.
    Queue(board, InputEvent::PointerDown(next));
    Queue(board, InputEvent::PointerUp(next));
    board.Frames(2);
    EXPECT_EQ(board.run.Events("scene", mark).size(), 1u);
}

TEST(InterfacePressTest, TheHudOverTheBoardTakesNoPressFromIt) {
    BoardRun board("Held");
    board.Start("0.5 click PlayButton\n");
    board.Until([&] { return board.Time() >= 1.0; });
    ASSERT_EQ(GameManager::Instance()->GameStatus, GameStatus::Playing);
    platform::SceneObject* hud = board.run.Scene().FindByName("GamePanel");
    ASSERT_TRUE(hud && hud->ActiveInHierarchy());
    const platform::RectF covered = hud->GetComponent<platform::RectTransform>()->Rect();
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z) {
            const Vec2 at = ScreenOf(board.Cell(x, z)->Object().Position());
            EXPECT_TRUE(covered.Contains(at));
            platform::Graphic* taker = platform::Canvas::RaycastTopmost(board.run.Scene(), at);
            EXPECT_EQ(taker, nullptr)
                << "cell (" << x << ", " << z << ") is under \"" << taker->Object().name << "\"";
        }
}

}  // namespace
