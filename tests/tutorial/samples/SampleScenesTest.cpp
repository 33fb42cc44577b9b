// The two sample scenes as shipped, headless on the fixed clock: their tutorials run from the
// authored files, and the game menu's "Samples" entry opens them and "Back" returns.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"
#include "tutorial/modules/TutorialModule_DynamicHand.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"

namespace {

using gamerun::Json;
using gamerun::ScriptedRun;

// ActiveInHierarchy also needs every parent to be on, so an object inside a switched-off panel
// counts as not shown. A missing name fails the test here and then returns false, so
// EXPECT_FALSE(Shown(...)) can't pass unnoticed on a misspelt or renamed object.
bool Shown(ScriptedRun& run, const std::string& name) {
    platform::SceneObject* o = run.Scene().FindByName(name);
    EXPECT_TRUE(o) << name;
    return o && o->ActiveInHierarchy();
}

// Both indices count from 0, and the manager is looked up again on each call, so the result
// belongs to the scene loaded at that moment. Don't keep the reference across another Start.
dockyard::TutorialStage& StageAt(int tutorial, int stage) {
    dockyard::TutorialManager* manager = dockyard::TutorialManager::Instance.Get();
    EXPECT_TRUE(manager);
    dockyard::TutorialStage* s = manager->Tutorials.at(tutorial)->StageAt(stage);
    EXPECT_TRUE(s);
    return *s;
}

std::vector<std::string> ScenesLoaded(ScriptedRun& run) {
    std::vector<std::string> names;
    for (const Json& e : run.Events("scene")) names.push_back(e["name"]);
    return names;
}

// The enabled candies on each place of the board, and whether any line of three equal kinds
// lies on it (read from the scene, not from the manager).
struct BoardLook {
    int places = 0;
    int crowded = 0;  // places with more or fewer than one enabled candy
    bool lineOfThree = false;
};

// Only the given places are looked at, so a candy lying between places goes unseen. Positions are
// compared in x and y within 0.01, ignoring z.
BoardLook LookAtBoard(ScriptedRun& run, const std::vector<platform::Vec2>& places) {
    std::vector<dockyard::Candy*> candies;
    for (platform::SceneObject* root : run.Scene().Roots())
        for (dockyard::Candy* c : root->GetComponentsInChildren<dockyard::Candy>(false))
            candies.push_back(c);
    auto at = [&](platform::Vec2 p) {
        std::vector<dockyard::Candy*> here;
        for (dockyard::Candy* c : candies) {
            const platform::Vec3 q = c->Object().Position();
            if (std::abs(q.x - p.x) < 0.01f && std::abs(q.y - p.y) < 0.01f) here.push_back(c);
        }
        return here;
    };
    BoardLook look;
    look.places = static_cast<int>(places.size());
    for (platform::Vec2 p : places) {
        const std::vector<dockyard::Candy*> here = at(p);
        // An empty place and a doubled one each add 1, so 0 means that each place holds exactly
        // one enabled candy.
        look.crowded += here.size() != 1;
        // Looking only right and up is enough, because a line is found from its left or bottom
        // end. From (0, 0) the partners are at (3.5, 0) and (7, 0), then (0, 3.5) and (0, 7). Past
        // the edge the lookup comes back empty and no line is counted. The step must match the
        // candy spacing in the scene file.
        for (platform::Vec2 step : {platform::Vec2{3.5f, 0}, platform::Vec2{0, 3.5f}}) {
            const std::vector<dockyard::Candy*> b = at(p + step), c = at(p + step * 2);
            if (here.size() == 1 && b.size() == 1 && c.size() == 1 &&
                here[0]->MyCandyType == b[0]->MyCandyType && b[0]->MyCandyType == c[0]->MyCandyType)
                look.lineOfThree = true;
        }
    }
    return look;
}

std::string Script(std::initializer_list<std::string> lines) {
    std::ostringstream s;
    for (const std::string& line : lines) s << line << "\n";
    return s.str();
}

// Builds one script line, such as "2.05 pointer move world 3.5 0 1". The stream's default format
// keeps six significant digits, which is ample for these coordinates.
std::string WorldPointer(double time, const char* action, platform::Vec3 p) {
    std::ostringstream s;
    s << time << " pointer " << action << " world " << p.x << " " << p.y << " " << p.z;
    return s.str();
}

// The scene is started twice: once to read the positions, then again to play the swipe. Checks sit
// between the scripted times, at 60 frames per second, so a change to either the script or a frame
// count has to keep that order.
TEST(MatchThreeSampleTest, TheSwipeTheHandShowsMakesTheFirstMatchAndCompletesTheStage) {
    ScriptedRun run;
    // Read where the hand points before the run: the swipe played is the one it shows.
    run.Start("", "MatchThreeSample");
    run.Frames(1);
    const platform::Vec3 from = run.Scene().FindByName("Swipe From")->Position();
    const platform::Vec3 to = run.Scene().FindByName("Swipe To")->Position();
    std::vector<platform::Vec2> places;
    for (platform::SceneObject* root : run.Scene().Roots())
        for (dockyard::Candy* c : root->GetComponentsInChildren<dockyard::Candy>(false))
            places.push_back({c->Object().Position().x, c->Object().Position().y});
    // The places come from the candies themselves, so a candy missing from the authored board
    // would not show up as an empty place later. This count is what catches it.
    ASSERT_EQ(places.size(), 35u);
    const BoardLook atStart = LookAtBoard(run, places);
    EXPECT_EQ(atStart.crowded, 0);
    EXPECT_FALSE(atStart.lineOfThree) << "the board must not start with a match";

    // The clock and the scene begin again here. The positions and places read above are copies, so
    // they outlive the first scene, while object pointers from it would not.
    run.Start(Script({"0.8 click OK Button", WorldPointer(2.0, "down", from),
                      WorldPointer(2.05, "move", to), WorldPointer(2.1, "up", to)}),
              "MatchThreeSample");
    run.Frames(30);  // 0.5 s: the intro's pop-up waits for its button
    EXPECT_TRUE(Shown(run, "Welcome"));
    EXPECT_EQ(run.Find<platform::Text>("Score")->text, "Your score: 0");
    run.Frames(60);  // 1.5 s: the intro is over, the first match's stage shows the hand
    EXPECT_FALSE(Shown(run, "Welcome"));
    EXPECT_TRUE(Shown(run, "Swipe Hand"));
    EXPECT_TRUE(Shown(run, "Swipe Hint"));
    auto* hand = run.Find<dockyard::TutorialModule_DynamicHand>("Swipe Hand");
    ASSERT_TRUE(hand);
    ASSERT_EQ(hand->Points.size(), 2u);
    // This ties the played swipe to the hint: the hand's first point is the same object whose
    // position became the pointer-down.
    EXPECT_EQ(hand->Points[0].Point->name, "Swipe From");
    EXPECT_FALSE(StageAt(1, 0).StageIsCompleted);

    // The release was at 2.1 s and a swap takes about 0.2 s, so this frame falls inside the move.
    // A stage completed here would mean that the swipe alone ended it, not the match.
    run.Frames(40);  // 2.17 s: released, the candies are on their way
    EXPECT_FALSE(StageAt(1, 0).StageIsCompleted);
    run.Frames(20);  // 2.5 s: the swap has landed
    EXPECT_TRUE(StageAt(1, 0).StageIsCompleted);
    // One line of three scores 10 and ends one stage. A second line made by the same swipe would
    // score 20 and end this stage too.
    EXPECT_FALSE(StageAt(1, 1).StageIsCompleted);
    EXPECT_EQ(dockyard::CandyManager::Instance->Score(), 10);
    EXPECT_EQ(run.Find<platform::Text>("Score")->text, "Your score: 10");
    EXPECT_FALSE(Shown(run, "Swipe Hand"));
    run.Frames(60);
    EXPECT_TRUE(Shown(run, "Well Done"));

    // The three matched places are filled again, once each, and nothing else moved.
    run.Frames(60);
    EXPECT_EQ(LookAtBoard(run, places).crowded, 0);
}

// Every kind of candy comes back once cleared: lines of the top row are cleared again and
// again, and the candies that replace them take all four kinds, purple among them.
TEST(MatchThreeSampleTest, AllFourKindsComeBackAfterTheyAreCleared) {
    using Kind = dockyard::Candy::CandyType;
    ScriptedRun run;
    run.Start("", "MatchThreeSample");
    run.Frames(1);
    ASSERT_TRUE(dockyard::CandyManager::Instance);
    // The enabled candy at a place, or nullptr.
    auto at = [&](platform::Vec2 place) -> dockyard::Candy* {
        for (platform::SceneObject* root : run.Scene().Roots())
            for (dockyard::Candy* c : root->GetComponentsInChildren<dockyard::Candy>(false)) {
                const platform::Vec3 p = c->Object().Position();
                const auto* box = c->Object().GetComponent<platform::BoxCollider2D>();
                if (box && box->Enabled() && std::fabs(p.x - place.x) < 0.01f &&
                    std::fabs(p.y - place.y) < 0.01f)
                    return c;
            }
        return nullptr;
    };
    // The top row's first three places, 3.5 apart from the board's corner.
    const std::vector<platform::Vec2> line = {{-7, 10.5f}, {-3.5f, 10.5f}, {0, 10.5f}};
    std::set<Kind> cameBack;
    for (int round = 0; round < 30; ++round) {
        for (platform::Vec2 place : line) {
            dockyard::Candy* c = at(place);
            ASSERT_TRUE(c) << "round " << round;
            c->MyCandyType = Kind::Purple;  // as if three purple candies lay in a line
        }
        dockyard::CandyManager::Instance->CheckMatch(0, 10.5f);
        run.Frames(75);  // gone, and grown again in their places
        for (platform::Vec2 place : line) {
            dockyard::Candy* c = at(place);
            ASSERT_TRUE(c) << "round " << round;
            cameBack.insert(c->MyCandyType);
        }
    }
    EXPECT_EQ(cameBack, (std::set<Kind>{Kind::Blue, Kind::Red, Kind::Green, Kind::Purple}));
}

TEST(WalkingSampleTest, WalkingEndsTheFirstStageThenTheBeaconAndTheGateLeadToTheEnd) {
    ScriptedRun run;
    run.Start(Script({"0.5 key W down", "5.5 key W up", "6.5 click OK Button"}), "WalkingSample");
    run.Frames(20);
    EXPECT_TRUE(Shown(run, "Walk Hint"));
    EXPECT_FALSE(StageAt(0, 0).StageIsCompleted);
    platform::SceneObject* player = run.Scene().FindByName("Player");
    ASSERT_TRUE(player);
    const float startZ = player->Position().z;

    run.Frames(20);  // 0.67 s: walking since 0.5 s
    EXPECT_TRUE(StageAt(0, 0).StageIsCompleted);
    EXPECT_FALSE(Shown(run, "Walk Hint"));
    EXPECT_GT(player->Position().z, startZ);
    run.Frames(10);
    EXPECT_TRUE(Shown(run, "Beacon Arrow"));
    EXPECT_TRUE(Shown(run, "Beacon Marker"));
    EXPECT_FALSE(StageAt(0, 1).StageIsCompleted);

    run.Frames(120);  // 2.5 s: past the beacon
    EXPECT_TRUE(StageAt(0, 1).StageIsCompleted);
    EXPECT_FALSE(StageAt(0, 2).StageIsCompleted);
    run.Frames(10);
    EXPECT_TRUE(Shown(run, "Gate Arrow"));
    EXPECT_TRUE(Shown(run, "Gate Hint"));

    run.Frames(180);  // 5.67 s: through the gate and stopped
    EXPECT_TRUE(StageAt(0, 2).StageIsCompleted);
    EXPECT_NEAR(player->Position().z, startZ + 5 * 7, 0.2);
    EXPECT_TRUE(Shown(run, "Arrived"));
    run.Frames(120);  // 7.67 s: the follower has caught up, on the character
    const platform::Vec3 gap =
        run.Scene().FindByName("Camera Rig")->Position() - player->Position();
    EXPECT_NEAR(gap.x, 0, 0.01);
    EXPECT_NEAR(gap.z, 0, 0.05);
    // and its camera looks on from 10 units behind.
    const platform::Vec3 view =
        run.Scene().FindByName("Main Camera")->Position() - player->Position();
    EXPECT_NEAR(view.x, 0, 0.01);
    EXPECT_NEAR(view.z, -10, 0.05);
    EXPECT_TRUE(StageAt(0, 3).StageIsCompleted);
    EXPECT_TRUE(dockyard::TutorialManager::Instance->Tutorials[0]->TutorialIsCompleted());
}

// The character stays in view through a quarter turn and more, standing or walking, while the
// follower slowly takes on its heading: checked in every frame, well inside the screen and in
// front of the camera.
TEST(WalkingSampleTest, TheCharacterStaysOnScreenThroughAndAfterItsTurns) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        double heading;  // degrees from +Z towards +X at the end
    };
    const std::vector<Case> cases = {
        {"quarter right standing", {"0.5 key D down", "3.5 key D up"}, 90},
        {"quarter left standing", {"0.5 key A down", "3.5 key A up"}, -90},
        {"quarter right then walk", {"0.5 key D down", "3.5 key D up", "3.5 key W down"}, 90},
        {"quarter left walking", {"0.5 key W down", "0.5 key A down", "3.5 key A up"}, -90},
        {"half turn walking backwards",
         {"0.5 key S down", "0.5 key D down", "6.5 key D up", "8 key S up"},
         180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRun run;
        std::ostringstream script;
        for (const std::string& line : c.keys) script << line << "\n";
        run.Start(script.str(), "WalkingSample");
        const platform::ScreenSize screen = run.Engine().Screen();
        const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
        platform::SceneObject* player = run.Scene().FindByName("Player");
        ASSERT_TRUE(player);
        float worstX = 0.5f, worstY = 0.5f;  // the farthest from the middle, as screen shares
        while (run.Engine().GetClock().Time() < 10) {
            run.Frames(1);
            const platform::Camera* camera = platform::Camera::MainIn(run.Scene());
            ASSERT_TRUE(camera);
            const platform::Vec3 s = camera->WorldToScreenPoint(player->Position());
            ASSERT_GT(s.z, 1) << "behind the camera at " << run.Engine().GetClock().Time();
            const float x = s.x / w, y = s.y / h;
            if (std::fabs(x - 0.5f) > std::fabs(worstX - 0.5f)) worstX = x;
            if (std::fabs(y - 0.5f) > std::fabs(worstY - 0.5f)) worstY = y;
        }
        EXPECT_GT(worstX, 0.15f);
        EXPECT_LT(worstX, 0.85f);
        EXPECT_GT(worstY, 0.15f);
        EXPECT_LT(worstY, 0.85f);
        const platform::Vec3 f = player->Forward();
        const double heading = std::atan2(f.x, f.z) * 180.0 / 3.14159265358979;
        EXPECT_NEAR(std::fabs(heading), std::fabs(c.heading), 1.0) << "the turn took place";
    }
}

// Input is queued straight on the engine instead of through script lines, because the positions
// depend on the stick's own rectangle and radius.
TEST(WalkingSampleTest, TheOnScreenStickFeedsVerticalAndWalksTheCharacter) {
    ScriptedRun run;
    run.Start("", "WalkingSample");
    run.Frames(5);
    auto* stick = run.Find<platform::OnScreenStick>("Stick");
    ASSERT_TRUE(stick);
    const platform::Vec2 centre = run.Find<platform::RectTransform>("Stick")->Rect().Center();
    platform::SceneObject* player = run.Scene().FindByName("Player");
    const float startZ = player->Position().z;
    // Pushed up by its full radius: full "Vertical", forward along +Z.
    platform::Input& input = run.Engine().GetInput();
    input.Queue(platform::InputEvent::PointerDown(centre));
    run.Frames(1);
    // The drag goes to twice the radius, yet the deflection must read exactly 1, so this also
    // checks that the stick limits its travel.
    input.Queue(platform::InputEvent::PointerMove(centre + platform::Vec2{0, stick->radius * 2}));
    run.Frames(30);
    EXPECT_FLOAT_EQ(stick->Deflection().y, 1);
    EXPECT_FLOAT_EQ(platform::Input::GetAxisRaw("Vertical"), 1);
    EXPECT_TRUE(StageAt(0, 0).StageIsCompleted);
    // Half a second at 7 units per second would be 3.5 units; the bound of 2.5 leaves room for the
    // first frames of the drag.
    EXPECT_GT(player->Position().z, startZ + 2.5f);
    input.Queue(platform::InputEvent::PointerUp(centre));
    run.Frames(2);
    EXPECT_FLOAT_EQ(platform::Input::GetAxisRaw("Vertical"), 0);
    // Read after the two release frames, so a last step taken while the release is processed
    // doesn't count as drift. At full speed the next ten frames would add more than a unit.
    const float stoppedZ = player->Position().z;
    run.Frames(10);
    EXPECT_FLOAT_EQ(player->Position().z, stoppedZ);
}

// Each entry gets a fresh run, so the list of loaded scenes starts empty for both cases. The panel
// is opened, closed and reopened before the entry is clicked, which shows that closing it leaves
// it usable.
TEST(SamplesEntryTest, TheMenusSamplesPanelOpensBothScenesAndBackReturnsToTheGame) {
    struct Case {
        const char* entry;
        const char* scene;
    };
    for (const Case& c :
         {Case{"MatchThreeButton", "MatchThreeSample"}, Case{"WalkingButton", "WalkingSample"}}) {
        SCOPED_TRACE(c.scene);
        ScriptedRun run;
        run.AsReturningPlayer();
        run.Start(Script({"0.5 click SamplesButton", "0.8 click CloseSamplesButton",
                          "1.1 click SamplesButton", std::string("1.4 click ") + c.entry,
                          "2.5 click BackButton"}));
        run.Frames(40);  // 0.67 s
        EXPECT_TRUE(Shown(run, "SamplesPanel"));
        run.Frames(20);  // 1.0 s
        EXPECT_FALSE(Shown(run, "SamplesPanel"));
        run.Frames(30);  // 1.5 s
        run.Frames(30);  // 2.0 s
        // Looked up at 2.0 s, between the entry click at 1.4 s and the Back click at 2.5 s, so a
        // sample that failed to open stops the test here.
        ASSERT_TRUE(run.Scene().FindByName("BackButton"));
        run.Frames(40);  // 2.67 s
        // The whole history is compared, in order, so an extra or repeated load fails as well as a
        // missing one. The second "Game" is the return through Back.
        EXPECT_EQ(ScenesLoaded(run), (std::vector<std::string>{"Boot", "Game", c.scene, "Game"}));
        EXPECT_TRUE(run.Scene().FindByName("MenuPanel"));
    }
}

}  // namespace
