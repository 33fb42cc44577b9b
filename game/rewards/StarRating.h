// Stars for a won level: three for winning in par drags, two within par + 3, one otherwise.
// It counts the player's drags (settles that moved a boat), keeps the best stars of each level
// in the preference store ("stars_" and the level's number), pays coins by stars on the win and
// shows the stars on the win panel while the HUD's coin balance counts up to the new one.
#pragma once

#include <vector>

#include "game/base/Manager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace dockyard {

class Grid;

class StarRating : public Manager<StarRating> {
public:
    // Coins paid for one, two and three stars.
    std::vector<int> StarCoins{10, 20, 30};
    // The three stars of the win panel, lit from the left.
    std::vector<platform::Ref<platform::Text>> StarTexts;
    platform::Ref<platform::Text> RewardText;
    platform::Ref<platform::Text> MovesText;
    // How long the HUD's coin balance takes to count up to the new balance.
    float CountSeconds = 1.0f;
    // Positions the solver may search for the par of a level that does not state one.
    int ParBudget = 1'000'000;

    static int StarsFor(int drags, int par);
    // The number of the level resource being played (it differs from the counter once the
    // levels loop), which keys the stars.
    static int LevelNumber();
    static int BestStars(int levelNumber);

    int Drags() const { return drags; }
    // The fewest drags from the start; -1 until known (or when unknown).
    int Par() const { return par; }
    int Stars() const { return stars; }
    int Reward() const { return reward; }
    bool Counting() const { return countStarted && !countDone; }

    static void Describe(platform::ClassBuilder<StarRating>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void FindPar();
    void OnWin();
    void ShowStars();

    int drags = 0;
    int par = -1;
    bool parTried = false;
    bool won = false;
    int stars = 0;
    int reward = 0;
    int coinsBefore = 0;
    bool countStarted = false;
    bool countDone = false;
    float countLeft = 0;
    std::vector<const Grid*> settled;
    std::vector<const Grid*> now;
};

}  // namespace dockyard
