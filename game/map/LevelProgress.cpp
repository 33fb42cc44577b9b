#include "game/map/LevelProgress.h"

#include <algorithm>

#include "game/rewards/StarRating.h"
#include "platform/data/PreferenceStore.h"

namespace dockyard {

int LevelProgress::Reached(int levelCount) {
    const int count = std::max(levelCount, 0);
    int furthest = std::max(platform::PreferenceStore::GetCurrentInt(kFurthestKey, 1), 1);
    // The counter is the level the player is on; past the last level every level is won.
    furthest = std::max(furthest, platform::PreferenceStore::GetCurrentInt("SceneSaved", 1));
    // A win stores its stars before Next stores the counter.
    for (int n = count; n > 0; --n)
        if (StarRating::BestStars(n) > 0) {
            furthest = std::max(furthest, n + 1);
            break;
        }
    return std::min(furthest, count + 1);
}

int LevelProgress::Furthest(int levelCount) {
    const int furthest = Reached(levelCount);
    // Only ever raised: a count made smaller for a while takes nothing from a later one.
    if (furthest > platform::PreferenceStore::GetCurrentInt(kFurthestKey, 0))
        platform::PreferenceStore::SetCurrentInt(kFurthestKey, furthest);
    return furthest;
}

}  // namespace dockyard
