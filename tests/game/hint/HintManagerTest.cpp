// The hint button on a board of five boats (par 3), played headless on the fixed clock: the
// drag it shows from a position reached mid-level lies on a fewest-drag path from there, and
// a player without the price is refused with nothing spent.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/board/ItemMover.h"
#include "game/hint/HintManager.h"
#include "game/lifecycle/GameManager.h"
#include "game/live/LivePosition.h"
#include "game/rewards/StarRating.h"
#include "game/services/DataManager.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Solver.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Outline.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::DataManager;
using dockyard::HintManager;
using dockyard::ItemMover;
using gamerun::BoardRun;
using gamerun::Json;

// Replaces the whole preference file, so a key not given in `json` is absent for the run. It has
// to come before Start; the temporary stream closes at the end of the statement, so the text is on
// disk by then.
void WritePrefs(BoardRun& board, const std::string& json) {
    std::ofstream(board.run.PrefsFolder() / "prefs.json") << json;
}

// The game scene's hint manager, its fields edited before the run starts.
void EditHints(BoardRun& board, const std::function<void(gamerun::SceneJson&)>& edit) {
    // The assertion sits in a lambda that returns void, so a scene without a Rewards object fails
    // the test and skips `edit`, but the caller still goes on to start the run.
    board.run.EditScene("Game", [&](gamerun::SceneJson& scene) {
        gamerun::SceneJson* rewards = gamerun::ScriptedRun::FindObject(scene, "Rewards");
        ASSERT_NE(rewards, nullptr);
        edit(gamerun::ScriptedRun::Fields(*rewards, "HintManager"));
    });
}

// Takes no arguments so that it can be handed to Until as a condition. With no game manager in the
// scene it reads as not won.
bool Won() {
    dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
    return game && game->GameStatus == dockyard::GameStatus::Win;
}

// Fewest drags from the position on the board now, by the solver.
int ParFromHere() {
    // The function returns a number, so an unreadable position is reported with EXPECT and the
    // count goes on. The position read is first put through AfterDispatch; if that empties the
    // queue, nothing is left to do and the answer is 0 without asking the solver.
    const dockyard::solver::LivePosition live = dockyard::solver::ReadLivePosition();
    EXPECT_TRUE(live.Ok()) << live.error;
    const dockyard::solver::PuzzleModel here = dockyard::solver::AfterDispatch(live.model);
    if (here.queue.empty()) return 0;
    dockyard::solver::Solver solver(here);
    return solver.Check().par;
}

// Pointer events are queued in screen coordinates, so the depth that the camera returns is
// dropped.
platform::Vec2 Screen(platform::Vec3 world) {
    const platform::Vec3 p = platform::Camera::Main()->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// A finger's drag of `boat` by the move: press on it, hold a little past the target cell until
// the boat is there, release, and wait for the settle.
void Drag(BoardRun& board, ItemMover& boat, const dockyard::solver::Move& move) {
    // A failed assertion here returns from Drag alone, not from the test that called it. The 600
    // frames are 10 s at 60 frames a second.
    ASSERT_TRUE(board.Until([&] { return !boat.IsBusy; }, 600)) << "the boat stays busy";
    const platform::Vec2i step = dockyard::solver::StepOf(move.direction);
    // The step's second component is a direction on the board, which lies in the world's x and z,
    // so `step.y` goes into z.
    const platform::Vec3 dir{float(step.x), 0, float(step.y)};
    platform::Vec3 press = boat.Items.front()->Object().Position();
    press.y = 0.7f;
    // Two origins are kept apart: the finger starts from the first item of the boat, while the
    // boat's progress is measured from its own LastPosition. Both are moved by the same direction.
    const platform::Vec3 start = boat.LastPosition();
    platform::Input& input = board.run.Engine().GetInput();
    input.Queue(platform::InputEvent::PointerDown(Screen(press)));
    // The press gets a frame of its own before the move is queued, so the boat is held when the
    // finger travels.
    board.Frames(1);
    // For a move of 1 step along plus x from a press at x = 3, the finger goes to 4.3, while a
    // boat whose LastPosition was 3 is awaited at 4. The extra 0.3 carries the finger past the
    // cell's centre without reaching the next one.
    const platform::Vec3 target = press + dir * (float(move.steps) + 0.3f);
    input.Queue(platform::InputEvent::PointerMove(Screen(target)));
    const platform::Vec3 want = start + dir * float(move.steps);
    // The squared distance is compared, so 1e-6 means within 0.001 of a unit. The release waits
    // for this, since letting go earlier could end the drag short of its cell.
    ASSERT_TRUE(board.Until([&] { return (boat.LastPosition() - want).SqrLength() < 1e-6f; }, 30))
        << "the boat did not follow";
    input.Queue(platform::InputEvent::PointerUp(Screen(target)));
    board.Frames(10);  // the settle comes 0.1 s after the release
}

// StartWith must run before Hints(), which dereferences the manager's instance without a check.
// Tests that need other field values build a local `board` that hides the member one, and reach
// the manager through HintManager::Instance().
class HintTest : public ::testing::Test {
protected:
    void StartWith(int coins, const std::string& script) {
        WritePrefs(board, R"({"coin": )" + std::to_string(coins) + "}");
        board.Start(script);
    }
    HintManager& Hints() { return *HintManager::Instance(); }
    std::vector<Json> HintEvents() { return board.run.Events("hint"); }
    // An arrow object that is missing from the scene counts as not shown, as does one whose parent
    // is inactive.
    bool ArrowShown() {
        const platform::SceneObject* arrow = board.run.Scene().FindByName("HintArrow");
        return arrow && arrow->ActiveInHierarchy();
    }
    // Some outline on the boat model is drawn.
    static bool Lit(const ItemMover& block) {
        // A block without a boat model counts as unlit. A model may carry several outlines, so
        // each is looked at until a drawn one turns up.
        if (!block.boat) return false;
        for (const platform::Outline* o : block.boat->GetComponents<platform::Outline>())
            if (o->IsDrawn()) return true;
        return false;
    }

    BoardRun board{"Hint"};
};

TEST_F(HintTest, HintFromAPositionOffEverySolutionIsOnAFewestDragPathFromThere) {
    // Play, then a one-cell drag that no solution makes (it leaves as many drags to do).
    StartWith(100, "0.5 click PlayButton\n");
    // 40 frames are about 0.67 s, past the click on Play at 0.5 s.
    board.Frames(40);
    const int startPar = ParFromHere();
    const dockyard::solver::LivePosition start = dockyard::solver::ReadLivePosition();
    const dockyard::solver::PuzzleModel here = dockyard::solver::AfterDispatch(start.model);
    std::optional<dockyard::solver::Move> detour;
    // Tries one-cell drags block by block in four directions. The `break` leaves just the inner
    // loop; the `!detour` condition is what stops the outer one.
    for (int b = 0; b < static_cast<int>(here.blocks.size()) && !detour; ++b)
        for (const auto d :
             {dockyard::solver::Direction::PlusX, dockyard::solver::Direction::MinusX,
              dockyard::solver::Direction::PlusZ, dockyard::solver::Direction::MinusZ}) {
            const dockyard::solver::Move m{b, d, 1};
            dockyard::solver::Solver legal(here);
            // Replaying the single move tells whether it is legal before AfterMove is applied to
            // it.
            if (!legal.Replay(std::span(&m, 1)).legal) continue;
            const dockyard::solver::PuzzleModel next =
                dockyard::solver::AfterDispatch(dockyard::solver::AfterMove(here, m));
            dockyard::solver::Solver after(next);
            // A drag on a fewest-drag path leaves one fewer to do. With startPar 3 such a drag
            // leaves 2, so a position that still needs 3 or more shows that this drag belongs to
            // no shortest solution.
            if (after.Check().par >= startPar) {
                detour = m;
                break;
            }
        }
    ASSERT_TRUE(detour) << "the fixture has no drag off every solution";
    // The move names its block by index in the solver's model, and the same index picks the live
    // boat from `start.blocks`.
    Drag(board, *start.blocks[static_cast<std::size_t>(detour->block)], *detour);
    const int par = ParFromHere();
    // With a single drag left there would be no second hint, and the check that later hints reuse
    // the found solution would test nothing.
    ASSERT_GE(par, 2) << "the detour should leave more than one drag to do";

    // Called directly instead of through a click, and the events are read with no frame in
    // between, so the hint has to be found, paid for and shown within this call: 100 coins less
    // the price of 20 leaves 80.
    Hints().ShowHint();
    const std::vector<Json> shown = HintEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["result"], "shown");
    EXPECT_EQ(shown[0]["remaining"], par);
    EXPECT_EQ(shown[0]["price"], 20);
    EXPECT_EQ(DataManager::Instance()->Coin(), 80);
    const dockyard::solver::Move move = Hints().LastHint().move;
    ItemMover* hinted = Hints().HintedBlock();
    ASSERT_NE(hinted, nullptr);
    EXPECT_EQ(shown[0]["block"], hinted->Object().name);
    EXPECT_TRUE(Lit(*hinted));
    EXPECT_TRUE(ArrowShown());

    // The solver agrees: after the hinted drag one drag fewer is left.
    const dockyard::solver::LivePosition live = dockyard::solver::ReadLivePosition();
    const dockyard::solver::PuzzleModel after = dockyard::solver::AfterDispatch(
        dockyard::solver::AfterMove(dockyard::solver::AfterDispatch(live.model), move));
    dockyard::solver::Solver check(after);
    const dockyard::solver::LevelReport report = check.Check();
    // An emptied queue is counted as 0 drags left, as in ParFromHere, so the solver's par is used
    // just while something remains.
    EXPECT_EQ(after.queue.empty() ? 0 : report.par, par - 1);

    // And in play: following the hints from here wins in exactly that many drags, the light
    // and the arrow going out with each drag.
    int drags = 0;
    // The limit of two drags over par ends the loop even if the hints went in circles. The hint
    // for the first drag is already on show, so ShowHint is called from the second drag on.
    for (; drags < par + 2 && !Won(); ++drags) {
        if (drags > 0) Hints().ShowHint();
        ASSERT_TRUE(Hints().Showing()) << "no hint after " << drags << " drags";
        ItemMover* block = Hints().HintedBlock();
        Drag(board, *block, Hints().LastHint().move);
        EXPECT_FALSE(Hints().Showing());
        EXPECT_FALSE(Lit(*block));
        EXPECT_FALSE(ArrowShown());
        // The result is ignored on purpose: after a drag that is not the last, the wait simply
        // runs out after 240 frames and the loop asks for the next hint.
        board.Until(Won, 240);
    }
    EXPECT_TRUE(Won());
    EXPECT_EQ(drags, par);
    // Only the first hint searched; the rest came from the solution it found.
    const std::vector<Json> all = HintEvents();
    // One event per drag: the hint shown before the loop and one for each of the par - 1 later
    // passes.
    ASSERT_EQ(all.size(), static_cast<std::size_t>(par));
    EXPECT_GT(all[0]["searched"], 0);
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_EQ(all[i]["searched"], 0) << i;
}

TEST_F(HintTest, TheHintLightsTheBoatWithAnOutlineOfItsOwn) {
    StartWith(100, "0.5 click PlayButton\n");
    board.Frames(40);
    // Each boat already has an outline of its own, off (as one lit while the boat is held).
    std::vector<platform::Outline*> held;
    for (const platform::Ref<ItemMover>& block : board.Level()->LevelBuckets) {
        // This outline is added before the hint is asked for, in an unusual colour, so that a hint
        // which borrowed it instead of using its own would show up as a drawn outline or a changed
        // colour.
        platform::Outline* o = block->boat->AddComponent<platform::Outline>();
        o->color = {0.1f, 0.2f, 0.3f, 1};
        o->SetEnabled(false);
        held.push_back(o);
    }
    Hints().ShowHint();
    ASSERT_TRUE(Hints().Showing());
    EXPECT_TRUE(Lit(*Hints().HintedBlock()));
    for (platform::Outline* o : held) {
        EXPECT_FALSE(o->IsDrawn());
        EXPECT_EQ(o->color, (platform::Color{0.1f, 0.2f, 0.3f, 1}));
    }
    // Hiding must put out the hint's own light, and must not switch on the outlines added above.
    Hints().HideHint();
    for (const platform::Ref<ItemMover>& block : board.Level()->LevelBuckets)
        EXPECT_FALSE(Lit(*block)) << block->Object().name;
}

TEST_F(HintTest, QuickSearchBeyondItsBudgetSearchesDeeperOrRefusesForNothing) {
    struct Case {
        int deep;
        bool shown;
    };
    // With a deep budget of 1,000,000 the search goes on past the quick 5 and the hint is sold, 50
    // - 20 = 30 coins. With 0 there is no deeper search, so the press is refused and the 50 coins
    // stay.
    for (const Case c : {Case{1'000'000, true}, Case{0, false}}) {
        SCOPED_TRACE("deep budget " + std::to_string(c.deep));
        gamerun::BoardRun board("Hint");
        EditHints(board, [&](gamerun::SceneJson& fields) {
            fields["SearchBudget"] = 5;  // par 3 needs more
            fields["DeepBudget"] = c.deep;
        });
        WritePrefs(board, R"({"coin": 50})");
        board.Start("0.5 click PlayButton\n1.0 click HintButton\n");
        // The click at 1.0 s falls on about frame 60, so 62 frames leave the press and its outcome
        // very little room: the event must be there almost at once.
        board.Frames(62);
        const std::vector<Json> events = board.run.Events("hint");
        ASSERT_EQ(events.size(), 1u);
        if (c.shown) {
            EXPECT_EQ(events[0]["result"], "shown");
            EXPECT_EQ(events[0]["remaining"], 3);
            // More than the 5 positions of the quick budget proves that the answer came from the
            // deeper search.
            EXPECT_GT(events[0]["searched"], 5);
            EXPECT_EQ(DataManager::Instance()->Coin(), 30);
        } else {
            EXPECT_EQ(events[0]["result"], "refused");
            EXPECT_EQ(events[0]["reason"], "over budget");
            EXPECT_EQ(DataManager::Instance()->Coin(), 50);
            EXPECT_EQ(board.run.Find<platform::Text>("HintMessage")->text, "No hint found in time");
        }
    }
}

TEST_F(HintTest, AskingAgainForTheHintOnShowKeepsItWithoutPayingTwice) {
    // The purse holds exactly one hint's price. The second press at 1.2 s comes before frame 80
    // (1.33 s), and either a second sale or a refusal for lack of coins would add an event to the
    // one expected.
    StartWith(20, "0.5 click PlayButton\n1.0 click HintButton\n1.2 click HintButton\n");
    board.Frames(80);
    EXPECT_EQ(DataManager::Instance()->Coin(), 0);
    ASSERT_EQ(HintEvents().size(), 1u);
    EXPECT_EQ(HintEvents()[0]["result"], "shown");
    EXPECT_TRUE(Hints().Showing());
}

TEST_F(HintTest, TooFewCoinsRefusesTheHintSpendsNothingAndSaysThePrice) {
    // 19 coins are one short of the price, the nearest purse that must be refused.
    StartWith(19, "0.5 click PlayButton\n1.0 click HintButton\n");
    const std::size_t mark = board.run.Mark();
    board.Frames(62);
    EXPECT_EQ(DataManager::Instance()->Coin(), 19);
    // Stricter than comparing the balance: since the mark, the coin preference may not be written
    // at all, not even with the same value.
    for (const Json& p : board.run.Events("pref", mark)) EXPECT_NE(p["key"], "coin") << p;
    const std::vector<Json> refused = HintEvents();
    ASSERT_EQ(refused.size(), 1u);
    // The whole event is compared, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(refused[0], (Json{{"event", "hint"},
                                {"result", "refused"},
                                {"reason", "coins"},
                                {"price", 20},
                                {"coins", 19}}));
    EXPECT_FALSE(Hints().Showing());
    EXPECT_FALSE(ArrowShown());
    for (const platform::Ref<ItemMover>& block : board.Level()->LevelBuckets)
        EXPECT_FALSE(Lit(*block)) << block->Object().name;
    const platform::Text* message = board.run.Find<platform::Text>("HintMessage");
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->Object().ActiveInHierarchy());
    EXPECT_EQ(message->text, "Not enough coins: a hint costs 20");
    // The line goes away on its own.
    board.Frames(static_cast<int>(Hints().MessageSeconds * 60) + 2);
    // The wait is the message's own duration in frames at 60 a second, with two frames to spare.
    EXPECT_FALSE(message->Object().ActiveInHierarchy());
}

TEST_F(HintTest, ABoardLeftStandingHasItsHintReadyBeforeThePress) {
    struct Case {
        const char* name;
        int tablePositions;    // 0: a search from the position, not the level's table
        bool searchedAtPress;  // the press still reports the search it took
    };
    for (const Case c : {Case{"the level's table", 250'000, false}, Case{"a search", 0, true}}) {
        SCOPED_TRACE(c.name);
        gamerun::BoardRun board("Hint");
        EditHints(board, [&](gamerun::SceneJson& fields) {
            fields["TablePositions"] = c.tablePositions;
            fields["PrepareSlice"] = 10;  // several frames of work on this level
        });
        // The purse has to cover the price, because nothing is prepared for a player who cannot
        // pay.
        WritePrefs(board, R"({"coin": 100})");
        board.Start("0.5 click PlayButton\n");
        board.Frames(40);
        HintManager& hints = *HintManager::Instance();
        // The board has stood too briefly here for the work to be done, which shows that the
        // preparation happens in the wait that follows and not at the start.
        EXPECT_FALSE(hints.Prepared());
        ASSERT_TRUE(board.Until([&] { return hints.Prepared(); }, 600)) << "never prepared";
        const int par = ParFromHere();
        hints.ShowHint();
        std::vector<Json> shown = board.run.Events("hint");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["result"], "shown");
        EXPECT_EQ(shown[0]["remaining"], par);
        // Both cases are ready before the press but report differently: a hint read from the
        // level's table counts 0 positions searched, while one found by a search still gives the
        // count of that search.
        EXPECT_EQ(shown[0]["searched"] > 0, c.searchedAtPress);

        // The hinted drag: a new position, prepared again once it has stood.
        ItemMover* block = hints.HintedBlock();
        ASSERT_NE(block, nullptr);
        Drag(board, *block, hints.LastHint().move);
        EXPECT_FALSE(hints.Prepared());
        // A won board has no next drag to prepare, so the wait below would run out.
        if (Won()) continue;
        ASSERT_TRUE(board.Until([&] { return hints.Prepared(); }, 600));
    }
}

TEST_F(HintTest, APressBeyondTheQuickSearchWaitsForTheDeeperOneWithoutStallingAFrame) {
    for (const bool dragAway : {false, true}) {
        SCOPED_TRACE(dragAway ? "dragged while waiting" : "waited");
        gamerun::BoardRun board("Hint");
        EditHints(board, [&](gamerun::SceneJson& fields) {
            // These three values force the slow path: the quick search gives up at 5 positions, no
            // answer is ready beforehand, and the deeper search advances so slowly that the test
            // can act while it is still running.
            fields["SearchBudget"] = 5;   // par 3 needs more
            fields["PrepareAfter"] = 60;  // nothing ready ahead of the press
            fields["FindingSlice"] = 1;   // a position per frame
        });
        WritePrefs(board, R"({"coin": 50})");
        board.Start("0.5 click PlayButton\n");
        board.Frames(40);
        HintManager& hints = *HintManager::Instance();
        const int par = ParFromHere();
        // Every boat free to take a finger at once.
        ASSERT_TRUE(board.Until(
            [&] {
                for (const platform::Ref<ItemMover>& b : board.Level()->LevelBuckets)
                    if (b->IsBusy) return false;
                return true;
            },
            600));
        // The press returns with the search still open. Until it ends there is neither an event
        // nor a payment, just the message that a hint is being found.
        hints.ShowHint();
        EXPECT_TRUE(hints.Finding());
        EXPECT_FALSE(hints.Showing());
        EXPECT_TRUE(board.run.Events("hint").empty());
        EXPECT_EQ(DataManager::Instance()->Coin(), 50);
        const platform::Text* message = board.run.Find<platform::Text>("HintMessage");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->Object().ActiveInHierarchy());
        EXPECT_EQ(message->text, "Finding a hint...");
        if (dragAway) {
            const dockyard::solver::LivePosition live = dockyard::solver::ReadLivePosition();
            const dockyard::solver::PuzzleModel here = dockyard::solver::AfterDispatch(live.model);
            // The solver's own first move is used because it is certain to be legal; the check
            // that `moves` is not empty guards the index.
            const dockyard::solver::LevelReport r = dockyard::solver::Solver(here).Check();
            ASSERT_FALSE(r.moves.empty());
            Drag(board, *live.blocks[static_cast<std::size_t>(r.moves[0].block)], r.moves[0]);
            EXPECT_FALSE(hints.Finding());
            EXPECT_FALSE(message->Object().ActiveInHierarchy());
            // Ten more seconds of frames, in which a search that had outlived the drag would show
            // its hint or take its price.
            board.Frames(600);
            EXPECT_FALSE(hints.Showing());
            EXPECT_TRUE(board.run.Events("hint").empty());
            EXPECT_EQ(DataManager::Instance()->Coin(), 50);
            continue;
        }
        board.Frames(3);
        ASSERT_TRUE(hints.Finding()) << "the fixture is searched too fast to wait on";
        hints.ShowHint();  // pressed again while waiting: still one hint, paid once
        // At a position per frame this allows for about 3000 positions.
        ASSERT_TRUE(board.Until([&] { return !hints.Finding(); }, 3000));
        EXPECT_TRUE(hints.Showing());
        const std::vector<Json> shown = board.run.Events("hint");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["result"], "shown");
        EXPECT_EQ(shown[0]["remaining"], par);
        EXPECT_GT(shown[0]["searched"], 5);
        // Two presses, one payment: 50 - 20 = 30.
        EXPECT_EQ(DataManager::Instance()->Coin(), 30);
        EXPECT_FALSE(message->Object().ActiveInHierarchy());
    }
}

// On a real clock the frame that ends the search has spent its slice: the hint, and its
// payment, come on the frame after.
TEST_F(HintTest, OnARealClockTheHintFoundShowsAndIsPaidForTheFrameAfterTheSearchEnds) {
    gamerun::BoardRun board("Hint");
    EditHints(board, [&](gamerun::SceneJson& fields) {
        fields["PrepareAfter"] = 60;          // nothing ready ahead of the press
        fields["SliceMilliseconds"] = 10000;  // this small search ends in one slice
    });
    WritePrefs(board, R"({"coin": 50})");
    board.Start("0.5 click PlayButton\n");
    board.Frames(40);
    ASSERT_TRUE(board.Until(
        [&] {
            for (const platform::Ref<ItemMover>& b : board.Level()->LevelBuckets)
                if (b->IsBusy) return false;
            return true;
        },
        600));
    // The switch comes after the boats are free, so the waits above still run on fixed frames. The
    // step is kept because a fixed step of 0 selects the real clock, and the old value is put back
    // once the two frames under test have run.
    platform::Clock& clock = platform::Engine::Current().GetClock();
    const double step = clock.FixedStep();
    clock.UseFixedStep(0);
    HintManager& hints = *HintManager::Instance();
    hints.ShowHint();
    ASSERT_TRUE(hints.Finding());  // a real clock searches nothing at the press
    EXPECT_FALSE(hints.Prepared());
    // The first frame finishes the search and holds the result as prepared, with nothing shown or
    // charged yet. The second one shows it and takes the 20 coins.
    board.Frames(1);
    EXPECT_FALSE(hints.Finding());
    EXPECT_TRUE(hints.Prepared());
    EXPECT_FALSE(hints.Showing());
    EXPECT_EQ(DataManager::Instance()->Coin(), 50);
    board.Frames(1);
    clock.UseFixedStep(step);
    EXPECT_TRUE(hints.Showing());
    const std::vector<Json> shown = board.run.Events("hint");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["result"], "shown");
    // Showing a hint moves no boat, so the par measured now is still that of the position the hint
    // was found for.
    EXPECT_EQ(shown[0]["remaining"], ParFromHere());
    EXPECT_EQ(DataManager::Instance()->Coin(), 30);
}

TEST_F(HintTest, NothingIsPreparedForAPlayerWhoCannotPay) {
    StartWith(19, "0.5 click PlayButton\n");
    // Five seconds of a board left alone, with a purse one coin short of the price.
    board.Frames(300);
    EXPECT_FALSE(Hints().Prepared());
}

TEST_F(HintTest, ButtonStatesThePrice) {
    StartWith(0, "0.5 click PlayButton\n");
    board.Frames(40);
    const platform::SceneObject* button = board.run.Scene().FindByName("HintButton");
    ASSERT_NE(button, nullptr);
    // The label gives the price even to a player with no coins at all.
    EXPECT_EQ(button->GetComponentInChildren<platform::Text>()->text, "Hint: 20 coins");
}

}  // namespace
