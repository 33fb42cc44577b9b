#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "tutorial/core/TutorialFixture.h"
#include "tutorial/samples/Candy.h"
#include "tutorial/samples/CandyManager.h"

namespace dockyard {
namespace {

using tutorialtest::Json;
using tutorialtest::Lines;
using tutorialtest::MakeManager;
using tutorialtest::MakeStage;
using tutorialtest::MakeTutorial;
using tutorialtest::Ref;

// Candies 3.5 apart with colliders 2 wide: a neighbour's collider covers the whole probe
// segment from 2.5 to 4.5 units away.
constexpr float kSpacing = 3.5f;

Json CandyObject(const std::string& name, const std::string& type, float x, float y) {
    return {
        {"name", name},
        {"id", name},
        {"tag", "Candy"},
        {"transform", {{"position", {x, y, 1}}}},
        {"components", Json::array({{{"type", "Candy"}, {"fields", {{"MyCandyType", type}}}},
                                    {{"type", "BoxCollider2D"}, {"fields", {{"size", {2, 2}}}}}})}};
}

// A board given as rows of letters, top row first (B, R, G, P; '.' for no candy), with its
// lower-left candy at the origin.
std::vector<Json> Board(const std::vector<std::string>& rows) {
    std::vector<Json> candies;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const char letter = rows[r][c];
            if (letter == '.') continue;
            const std::string type = letter == 'B'   ? "Blue"
                                     : letter == 'R' ? "Red"
                                     : letter == 'G' ? "Green"
                                                     : "Purple";
            const float x = static_cast<float>(c) * kSpacing;
            const float y = static_cast<float>(rows.size() - 1 - r) * kSpacing;
            candies.push_back(CandyObject(
                std::string(1, letter) + std::to_string(r) + std::to_string(c), type, x, y));
        }
    return candies;
}

class MatchThreeTest : public tutorialtest::TutorialFixture {
protected:
    MatchThreeTest() {
        // Spawned candies are always Green (the last template, Purple, is never chosen).
        for (const char* kind : {"Green", "Purple"})
            folder.Write(
                std::string("Resources/Templates/Candy ") + kind + ".json",
                Json{{"root", CandyObject(std::string("New ") + kind, kind, 0, 0)}}.dump());
    }

    // The board, a camera looking at it along +Z, the manager with its score label, and
    // (unless `tutorials` is empty) a tutorial manager.
    void Start(const std::vector<std::string>& rows, std::vector<Json> tutorials = {},
               Json templates = Json::array({{{"template", "Templates/Candy Green"}},
                                             {{"template", "Templates/Candy Purple"}}})) {
        std::vector<Json> objects = Board(rows);
        objects.push_back(
            {{"name", "Camera"},
             {"transform", {{"position", {5, 5, -10}}}},
             {"components",
              Json::array({{{"type", "Camera"},
                            {"fields", {{"orthographic", true}, {"orthographicSize", 20}}}}})}});
        objects.push_back({{"name", "Score"},
                           {"id", "Score"},
                           {"components", Json::array({{{"type", "Text"}}})}});
        objects.push_back(tutorialtest::Object(
            "CandyManager", "CandyManager", {{"scoreText", Ref("Score")}, {"Candies", templates}}));
        for (Json& t : tutorials) objects.push_back(std::move(t));
        ASSERT_TRUE(Build(objects));
        Frames(1);
    }

    CandyManager& Match() { return *CandyManager::Instance; }
    std::vector<dockyard::Candy*> AllCandies() {
        std::vector<dockyard::Candy*> all;
        for (platform::SceneObject* root : GetScene().Roots())
            for (dockyard::Candy* c : root->GetComponentsInChildren<dockyard::Candy>(true))
                all.push_back(c);
        return all;
    }
    platform::SceneObject* Candy(const std::string& name) { return GetScene().FindByName(name); }
    platform::Vec2 Place(int column, int rowFromBottom) {
        return {static_cast<float>(column) * kSpacing,
                static_cast<float>(rowFromBottom) * kSpacing};
    }
    // The enabled candies whose centre lies on the place.
    int CandiesAt(platform::Vec2 place) {
        int n = 0;
        for (dockyard::Candy* c : AllCandies()) {
            const platform::Vec3 p = c->Object().Position();
            n += c->Object().ActiveInHierarchy() && std::abs(p.x - place.x) < 1e-3f &&
                 std::abs(p.y - place.y) < 1e-3f;
        }
        return n;
    }
    void Swipe(platform::Vec2 fromWorld, platform::Vec2 byPixels) {
        platform::Camera* camera = platform::Camera::MainIn(GetScene());
        const platform::Vec3 screen = camera->WorldToScreenPoint({fromWorld.x, fromWorld.y, 1});
        const platform::Vec2 down{screen.x, screen.y};
        engine.GetInput().Queue(platform::InputEvent::PointerDown(down));
        Frames(1);
        engine.GetInput().Queue(platform::InputEvent::PointerUp(down + byPixels));
        Frames(1);
    }
    std::string ScoreText() { return Get<platform::Text>("Score").text; }
};

// A tutorial at index 1 whose stages 0 and 1 end by a call, after an unrelated tutorial 0.
std::vector<Json> TwoStageTutorial() {
    return {
        MakeManager({{"DebugMode", true}},
                    {MakeTutorial("T0", {MakeStage("A", {{"StageEndTrigger", "ManualCall"}})}),
                     MakeTutorial("T1", {MakeStage("S0", {{"StageEndTrigger", "ManualCall"}}),
                                         MakeStage("S1", {{"StageEndTrigger", "ManualCall"}})})})};
}

TEST(CandySwipeTest, SwipesSnapToOneAxisWithTiesHorizontalAndATapUp) {
    struct Case {
        platform::Vec2 d, expected;
    };
    const float diagonal = std::sqrt(0.5f);
    for (const Case& c : std::vector<Case>{{{1, 0}, {1, 0}},
                                           {{-1, 0}, {-1, 0}},
                                           {{diagonal, diagonal}, {1, 0}},
                                           {{-diagonal, -diagonal}, {-1, 0}},
                                           {{0.49f, 0.87f}, {0, 1}},
                                           {{0.3f, -0.95f}, {0, -1}},
                                           {{0, 0}, {0, 1}}}) {
        SCOPED_TRACE(std::to_string(c.d.x) + ", " + std::to_string(c.d.y));
        EXPECT_EQ(Candy::SnapDirection(c.d), c.expected);
    }
}

TEST_F(MatchThreeTest, ATapWithoutMovementSwapsWithTheCandyAbove) {
    Start({"R", "B", "G"});  // from the bottom: G0 at y 0, B1 at y 3.5, R2 at y 7
    Swipe(Place(0, 1), {0, 0});
    // About 0.2 s of moves (t grows by 5 per second), then the match checks.
    Frames(15);
    EXPECT_EQ(Candy("B10")->Position().y, Place(0, 2).y);
    EXPECT_EQ(Candy("R00")->Position().y, Place(0, 1).y);
    EXPECT_EQ(Candy("G20")->Position().y, Place(0, 0).y);
}

TEST_F(MatchThreeTest, ASwipeTowardsANonCandyOrEmptyPlaceDoesNothing) {
    Start({"B.R"});
    Swipe(Place(0, 0), {200, 0});  // the neighbour is 7 away: past the probe
    Frames(20);
    EXPECT_EQ(Candy("B00")->Position().x, 0);
    EXPECT_EQ(Candy("R02")->Position().x, Place(2, 0).x);
}

TEST_F(MatchThreeTest, ASwapThatLinesUpThreeScoresAndReplacesThem) {
    Start({"RBB", "BRG"}, TwoStageTutorial());
    // The blue at the bottom left goes up: the top row is then three blues.
    Swipe(Place(0, 0), {0, 100});
    Frames(15);
    EXPECT_EQ(Match().Score(), 10);
    EXPECT_EQ(ScoreText(), "Your score: 10");
    Frames(90);  // the shrink (0.5 s), the wait (0.4 to 0.6 s) and the growth (0.5 s)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(CandiesAt(Place(c, 1)), 1) << "column " << c;
    EXPECT_FALSE(Candy("B11"));  // destroyed a second after the match
}

TEST_F(MatchThreeTest, FourInARowScoresTwoMatchesAndReplacesEachCandyOnce) {
    Start({"BBBB"}, TwoStageTutorial());
    ASSERT_TRUE(TutorialFixture::Manager().StageCompleted(0, 0));  // on to tutorial 1
    Frames(2);
    Take();
    Match().CheckMatch(Place(1, 0).x, Place(1, 0).y);
    EXPECT_EQ(Match().Score(), 20);
    EXPECT_EQ(ScoreText(), "Your score: 20");
    // Two matches: the first ends stage 0 of tutorial 1, the second stage 1.
    const Lines lines = Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "S0 end"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "S1 end"), lines.end());
    Frames(100);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(CandiesAt(Place(c, 0)), 1) << "column " << c;
}

TEST_F(MatchThreeTest, CrossingLinesScoreBothAndShareOneReplacement) {
    Start({".B.", "BBB", ".B."});
    Match().CheckMatch(Place(1, 1).x, Place(1, 1).y);
    EXPECT_EQ(Match().Score(), 20);
    Frames(100);
    EXPECT_EQ(CandiesAt(Place(1, 1)), 1);
    for (platform::Vec2 p : {Place(0, 1), Place(2, 1), Place(1, 0), Place(1, 2)})
        EXPECT_EQ(CandiesAt(p), 1);
}

TEST_F(MatchThreeTest, ASpawnOntoAnEnabledCandySpawnsNothing) {
    Start({"BBB.R"});
    Match().CheckMatch(0, 0);
    Frames(6);  // well before the earliest spawn at 0.4 s
    // A red moves into the middle place before its replacement arrives.
    Candy("R04")->SetPosition({Place(1, 0).x, Place(1, 0).y, 1});
    Frames(100);
    EXPECT_EQ(CandiesAt(Place(1, 0)), 1);
    EXPECT_EQ(CandiesAt(Place(0, 0)), 1);
    EXPECT_EQ(CandiesAt(Place(2, 0)), 1);
}

// Without the stages, or without tutorial 1 at all, the score still counts; both calls are
// made and answered false (the framework says so for a missing tutorial, once per call).
TEST_F(MatchThreeTest, AMatchOutsideTheTutorialStillScores) {
    Start(
        {"BBB"},
        {MakeManager({{"DebugMode", true}},
                     {MakeTutorial("T0", {MakeStage("A", {{"StageEndTrigger", "ManualCall"}})})})});
    Take();
    Match().CheckMatch(0, 0);
    EXPECT_EQ(Match().Score(), 10);
    int notFound = 0;
    for (const std::string& line : Take())
        notFound += line.find("Tutorial not found!") != std::string::npos;
    EXPECT_EQ(notFound, 2);
}

TEST_F(MatchThreeTest, AnEmptyTemplateListSpawnsNothingAndSaysSoOnce) {
    Start({"BBB", "RRR"}, {}, Json::array());
    Match().CheckMatch(0, 0);
    Match().CheckMatch(0, Place(0, 1).y);
    Frames(100);
    EXPECT_EQ(Match().Score(), 20);
    int reported = 0;
    for (const platform::LogLine& l : log.Lines())
        reported += l.text.find("Candies lists no templates") != std::string::npos;
    EXPECT_EQ(AllCandies().size(), 0u) << "the matched candies are gone, none came";
    EXPECT_EQ(reported, 1);
}

}  // namespace
}  // namespace dockyard
