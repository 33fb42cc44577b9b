/*
 * Counts the drags of a level, finds its par and turns both into stars and coins at the win.
 * Update looks for the par once the level is initialised and counts drags by comparing each
 * frame's settled cells with the last. OnWin, called by the game manager, fixes the stars, saves
 * them and pays. Update then waits for the win panel, lights the stars once and runs the coin
 * count until it is done.
 */
#include "game/rewards/StarRating.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/base/ProgressKeys.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/live/LivePosition.h"
#include "game/services/DataManager.h"
#include "game/services/UIManager.h"
#include "game/solver/ModelSteps.h"
#include "game/solver/Solver.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"

namespace dockyard {
namespace {

const platform::Color kLit{1.0f, 0.82f, 0.15f, 1.0f};
const platform::Color kDim{1.0f, 1.0f, 1.0f, 0.25f};

}  // namespace

void StarRating::Describe(platform::ClassBuilder<StarRating>& c) {
    c.Field("StarCoins", &StarRating::StarCoins)
        .Field("StarTexts", &StarRating::StarTexts)
        .Field("RewardText", &StarRating::RewardText)
        .Field("MovesText", &StarRating::MovesText)
        .Field("CountSeconds", &StarRating::CountSeconds)
        .Field("ParBudget", &StarRating::ParBudget);
}

// With par 5, 5 drags earn three stars, 8 earn two and 9 earn one. An unknown par (below 0) gives
// one star however few the drags.
int StarRating::StarsFor(int drags, int par) {
    if (par < 0) return 1;
    if (drags <= par) return 3;
    if (drags <= par + 3) return 2;
    return 1;
}

int StarRating::LevelNumber() {
    if (SceneManagement* scenes = SceneManagement::Instance().Get()) return scenes->PlayedLevel();
    return SceneManagement::LevelNumberFor(
        platform::PreferenceStore::GetCurrentInt("SceneSaved", 0), 0);
}

// A level with no stored stars gives 0, and a value outside 0 to 3 is pulled into that range.
int StarRating::BestStars(int levelNumber) {
    return std::clamp(platform::PreferenceStore::GetCurrentInt(StarsKey(levelNumber), 0), 0, 3);
}

void StarRating::Start() {
    if (GameManager* game = GameManager::Instance().Get())
        game->OnGameWin += platform::Callback<>(this, [this] { OnWin(); });
}

// parTried goes up first, so a level without a par is not searched again in each frame. A par
// stated by the level wins over a search.
void StarRating::FindPar() {
    parTried = true;
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    if (!level) return;
    if (level->Par > 0) {
        par = level->Par;
        return;
    }
    const auto unknown = [&](const std::string& why) {
        platform::Log::Warning("StarRating: no par for level \"" + level->Object().name + "\" (" +
                                   why + "); a win earns one star",
                               &Object());
    };
    const std::string overBudget =
        "the search met its budget of " + std::to_string(ParBudget) + " positions";
    // Read before any drag can have settled: the level as it starts.
    const solver::LivePosition live = solver::ReadLivePosition();
    if (!live.Ok()) return;
    const solver::PuzzleModel start = solver::AfterDispatch(live.model);
    // Nobody is left in the queue after the first dispatch, so no drag is needed.
    if (start.queue.empty()) {
        par = 0;
        return;
    }
    solver::Solver search(start);
    // The lower bound of 1 comes before the cast, as a negative budget would turn into a huge
    // unsigned one.
    const solver::LevelReport report =
        search.Check(static_cast<std::size_t>(std::max(ParBudget, 1)));
    if (report.solvable) {
        par = report.par;
        return;
    }
    unknown(report.limitReached ? overBudget : "no solution found");
}

void StarRating::Update() {
    if (!parTried && solver::LevelInitialised()) FindPar();

    // A drag is a settle that moved a boat: its tiles' links change only then.
    solver::SettledCells(now);
    // On the first reading settled is still empty, so nothing is counted. After the win the count
    // stands still.
    if (!won && settled.size() == now.size()) {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (settled[i] && now[i] && settled[i] != now[i]) ++drags;
    }
    settled = now;

    if (!won) return;
    UIManager* ui = UIManager::Instance().Get();
    if (!countStarted) {
        // The balance counts up while the player looks at the stars.
        if (!ui || !ui->WinPanel || !ui->WinPanel->ActiveInHierarchy()) return;
        countStarted = true;
        countLeft = std::max(CountSeconds, 0.0f);
        ShowStars();
    }
    if (countDone) return;
    countLeft -= platform::Engine::Current().GetClock().DeltaTime();
    // The share of the count that is over. With a reward of 30, CountSeconds 1 and 0.25 left it is
    // 0.75, and floor(22.5) shows 22 coins more than before. A CountSeconds of 0 skips the
    // division.
    const float done =
        CountSeconds > 0 ? std::clamp(1.0f - countLeft / CountSeconds, 0.0f, 1.0f) : 1.0f;
    DataManager* data = DataManager::Instance().Get();
    countDone = countLeft <= 0;
    // The last step takes the real balance, so the count ends on it whatever the rounding did.
    const int shown =
        countDone ? (data ? data->Coin() : coinsBefore + reward)
                  : coinsBefore + static_cast<int>(std::floor(static_cast<float>(reward) * done));
    if (ui) ui->UpdateCoinText(static_cast<float>(shown));
    // The win panel covers the HUD: its reward line counts the balance with it.
    if (platform::Text* t = RewardText.Get())
        t->text = "+" + std::to_string(reward) + " coins   $" +
                  UIManager::FormatCash(static_cast<double>(shown));
}

// The won guard keeps the coins from being paid twice.
void StarRating::OnWin() {
    if (won) return;
    won = true;
    stars = StarsFor(drags, par);
    const int level = LevelNumber();
    // A level played outside the counter keeps its stars under a key of its own.
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    const std::string key =
        scenes && scenes->OutsideCounter() ? scenes->OutsideStarsKey() : StarsKey(level);
    if (stars > std::clamp(platform::PreferenceStore::GetCurrentInt(key, 0), 0, 3))
        platform::PreferenceStore::SetCurrentInt(key, stars);
    // stars is 1 to 3 here, so the index starts at 0. A StarCoins list that is too short, or a
    // negative entry, pays nothing.
    const std::size_t index = static_cast<std::size_t>(stars - 1);
    reward = index < StarCoins.size() ? std::max(StarCoins[index], 0) : 0;
    DataManager* data = DataManager::Instance().Get();
    // Taken before AddCoin, since the count starts from the old balance.
    coinsBefore = data ? data->Coin() : 0;
    if (data && reward > 0) data->AddCoin(reward);
    // Until the win panel shows, the HUD keeps the old balance.
    if (UIManager* ui = UIManager::Instance().Get())
        ui->UpdateCoinText(static_cast<float>(coinsBefore));
    platform::Trace::Event(
        "stars",
        {{"level", level}, {"stars", stars}, {"drags", drags}, {"par", par}, {"coins", reward}});
}

void StarRating::ShowStars() {
    // With 2 stars, indexes 0 and 1 are lit and 2 is dim.
    for (std::size_t i = 0; i < StarTexts.size(); ++i)
        if (platform::Text* t = StarTexts[i].Get())
            t->color = static_cast<int>(i) < stars ? kLit : kDim;
    if (platform::Text* t = MovesText.Get()) {
        std::string line = std::to_string(drags) + (drags == 1 ? " drag" : " drags");
        if (par >= 0) line += ", par " + std::to_string(par);
        t->text = line;
    }
}

}  // namespace dockyard
