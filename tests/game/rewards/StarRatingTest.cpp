// Stars and coins after a win, played headless on the fixed clock on a one-boat board whose
// par is 1: the gate looks at a rock, one step right opens it, one step left meets another
// rock.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/BoardRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/rewards/StarRating.h"
#include "game/services/DataManager.h"
#include "game/services/UIManager.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::DataManager;
using dockyard::StarRating;
using gamerun::BoardRun;
using gamerun::Json;
using gamerun::SceneJson;

// The Blue Boat's drags as a finger makes them, 0.6 s apart from `start` on, after Play at
// 0.5 s: each a press on the boat, a move a little past the target cell and a release.
std::string Script(const std::vector<int>& drags, double start = 1.0, bool play = true) {
    std::ostringstream s;
    if (play) s << "0.5 click PlayButton\n";
    double t = start;
    int x = 2;
    for (const int cells : drags) {
        const double lead = cells + (cells > 0 ? 0.3 : -0.3);
        s << t << " pointer down world " << x << " 0.7 2\n";
        s << t + 0.05 << " pointer move world " << x + lead << " 0.7 2\n";
        s << t + 0.3 << " pointer up world " << x + lead << " 0.7 2\n";
        x += cells;
        t += 0.6;
    }
    return s.str();
}

void WritePrefs(BoardRun& board, const std::string& json) {
    std::ofstream(board.run.PrefsFolder() / "prefs.json") << json;
}

bool Won() {
    dockyard::GameManager* game = dockyard::GameManager::Instance().Get();
    return game && game->GameStatus == dockyard::GameStatus::Win;
}

// The win panel shows a little after the win, once the full boats have stood done.
bool WinPanelShown(BoardRun& board) {
    platform::SceneObject* panel = board.run.Scene().FindByName("WinPanel");
    return panel && panel->ActiveInHierarchy();
}

std::string CoinLabel() {
    return dockyard::UIManager::Instance()->CoinText->text;
}

struct StarsCase {
    const char* name;
    std::vector<int> drags;
    int authoredPar;  // 0: the game finds it
    int stars;
    int coins;
};

class StarsAfterWinTest : public ::testing::TestWithParam<StarsCase> {};

TEST_P(StarsAfterWinTest, StarsAndCoinsFollowTheDragsAgainstPar) {
    const StarsCase& c = GetParam();
    BoardRun board("Stars", [&](SceneJson& root) {
        if (c.authoredPar > 0) root["components"][0]["fields"]["Par"] = c.authoredPar;
    });
    WritePrefs(board, R"({"coin": 7})");
    board.Start(Script(c.drags));
    ASSERT_TRUE(board.Until(Won, 900)) << "the level was not won";
    const std::vector<Json> stars = board.run.Events("stars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]["drags"], c.drags.size());
    EXPECT_EQ(stars[0]["par"], c.authoredPar > 0 ? c.authoredPar : 1);
    EXPECT_EQ(stars[0]["stars"], c.stars);
    EXPECT_EQ(stars[0]["coins"], c.coins);
    EXPECT_EQ(DataManager::Instance()->Coin(), 7 + c.coins);
    EXPECT_EQ(board.run.Prefs().GetInt("stars_1", 0), c.stars);
    // The win panel shows them: the first `stars` lit.
    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }, 300));
    board.Frames(2);
    for (int i = 1; i <= 3; ++i) {
        platform::Text* star = board.run.Find<platform::Text>("Star " + std::to_string(i));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->color.a == 1.0f, i <= c.stars) << "star " << i;
    }
    EXPECT_EQ(board.run.Find<platform::Text>("Reward")->text.rfind(
                  "+" + std::to_string(c.coins) + " coins   $", 0),
              0u);
}

INSTANTIATE_TEST_SUITE_P(Drags, StarsAfterWinTest,
                         ::testing::Values(StarsCase{"InPar", {1}, 0, 3, 30},
                                           StarsCase{"OneOverPar", {-1, 2}, 0, 2, 20},
                                           StarsCase{"ParPlusThree", {-1, 1, -1, 2}, 0, 2, 20},
                                           StarsCase{"ParPlusFour", {-1, 1, -1, 1, 1}, 0, 1, 10},
                                           StarsCase{"AuthoredParCounts", {-1, 2}, 2, 3, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StarRatingTest, DragOutAndBackToTheSameCellIsNoDrag) {
    BoardRun board("Stars");
    // Out one cell and back within one press: it settles where it was.
    board.Start(
        "0.5 click PlayButton\n"
        "1.0 pointer down world 2 0.7 2\n1.05 pointer move world 0.7 0.7 2\n"
        "1.2 pointer move world 2 0.7 2\n1.4 pointer up world 2 0.7 2\n" +
        Script({1}, 2.0, /*play=*/false));
    ASSERT_TRUE(board.Until(Won, 900));
    const std::vector<Json> stars = board.run.Events("stars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]["drags"], 1);
    EXPECT_EQ(stars[0]["stars"], 3);
}

TEST(StarRatingTest, BestStarsOfALevelAreKept) {
    BoardRun board("Stars");
    WritePrefs(board, R"({"stars_1": 3})");
    board.Start(Script({-1, 2}));
    ASSERT_TRUE(board.Until(Won, 900));
    EXPECT_EQ(board.run.Events("stars").at(0)["stars"], 2);
    EXPECT_EQ(board.run.Prefs().GetInt("stars_1", 0), 3);
    for (const Json& p : board.run.Events("pref")) EXPECT_NE(p["key"], "stars_1");
    // The win still pays for the stars of this win.
    EXPECT_EQ(DataManager::Instance()->Coin(), 20);
}

TEST(StarRatingTest, HudBalanceCountsUpToTheNewBalanceWhileTheWinPanelShows) {
    BoardRun board("Stars");
    WritePrefs(board, R"({"coin": 1000})");
    board.Start(Script({1}));
    ASSERT_TRUE(board.Until(Won, 900));
    // The store has the new balance at once; the label starts from the old one.
    EXPECT_EQ(DataManager::Instance()->Coin(), 1030);
    EXPECT_EQ(CoinLabel(), "$1K");
    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }, 300));
    EXPECT_EQ(CoinLabel(), "$1K");  // until the panel shows
    const float seconds = StarRating::Instance()->CountSeconds;
    ASSERT_GT(seconds, 0.2f);
    std::vector<std::string> shown;
    const int frames = static_cast<int>(seconds * 60) + 2;
    for (int i = 0; i < frames; ++i) {
        board.Frames(1);
        shown.push_back(CoinLabel());
    }
    EXPECT_EQ(shown.back(), "$1.03K");
    EXPECT_EQ(board.run.Find<platform::Text>("Reward")->text, "+30 coins   $1.03K");
    // Something between the old and the new balance was on the label along the way.
    bool between = false;
    for (const std::string& s : shown) between = between || (s != "$1K" && s != "$1.03K");
    EXPECT_TRUE(between);
    EXPECT_FALSE(StarRating::Instance()->Counting());
}

TEST(StarRatingTest, WithoutACountUpTheHudShowsTheNewBalanceAtOnce) {
    BoardRun board("Stars");
    board.run.EditScene("Game", [](SceneJson& scene) {
        SceneJson* rewards = gamerun::ScriptedRun::FindObject(scene, "Rewards");
        ASSERT_NE(rewards, nullptr);
        gamerun::ScriptedRun::Fields(*rewards, "StarRating")["CountSeconds"] = 0;
    });
    board.Start(Script({1}));
    ASSERT_TRUE(board.Until(Won, 900));
    ASSERT_TRUE(board.Until([&] { return WinPanelShown(board); }, 300));
    board.Frames(2);
    EXPECT_EQ(CoinLabel(), "$30");
    EXPECT_FALSE(StarRating::Instance()->Counting());
}

TEST(StarRatingTest, ParBeyondTheSearchBudgetEarnsOneStarAndSaysSo) {
    // Five boats and par 3: one position of budget does not reach the win.
    BoardRun board("Hint");
    board.run.EditScene("Game", [](SceneJson& scene) {
        SceneJson* rewards = gamerun::ScriptedRun::FindObject(scene, "Rewards");
        ASSERT_NE(rewards, nullptr);
        gamerun::ScriptedRun::Fields(*rewards, "StarRating")["ParBudget"] = 1;
    });
    // Its solution: the purple boat up, the orange one left, the red one right.
    board.Start(
        "0.5 click PlayButton\n"
        "1.00 pointer down world 5 0.7 3\n1.05 pointer move world 5 0.7 4.3\n"
        "1.30 pointer up world 5 0.7 4.3\n"
        "4.00 pointer down world 1 0.7 5\n4.05 pointer move world -0.3 0.7 5\n"
        "4.30 pointer up world -0.3 0.7 5\n"
        "9.50 pointer down world 1 0.7 3\n9.55 pointer move world 2.3 0.7 3\n"
        "9.80 pointer up world 2.3 0.7 3\n");
    ASSERT_TRUE(board.Until(Won, 60 * 30));
    const std::vector<Json> stars = board.run.Events("stars");
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars[0]["par"], -1);
    EXPECT_EQ(stars[0]["stars"], 1);
    int said = 0;
    for (const Json& line : board.run.Events("log"))
        said +=
            line["text"].get<std::string>().find("no par for level \"Hint\"") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST(StarRatingTest, StarsForDragsAgainstPar) {
    struct Case {
        int drags, par, stars;
    };
    for (const Case c : {Case{0, 0, 3}, Case{5, 5, 3}, Case{6, 5, 2}, Case{8, 5, 2}, Case{9, 5, 1},
                         Case{40, 5, 1}, Case{3, -1, 1}})
        EXPECT_EQ(StarRating::StarsFor(c.drags, c.par), c.stars)
            << c.drags << " drags, par " << c.par;
}

}  // namespace
