// How far the player has got, for the level map: the furthest level reached, kept under its
// own key ("furthest_level") beside the level counter, which keeps its own meaning (it only
// grows, and wraps past the last level). A store without the key (a player from before the
// map) has it worked out from the counter and the best stars, so no reached level is lost.
#pragma once

namespace dockyard {

class LevelProgress {
public:
    static constexpr const char* kFurthestKey = "furthest_level";

    // The furthest level reached: at least 1, at most `levelCount` + 1, which means every
    // level has been won. Raised to what the counter and the stars show; stored when raised.
    static int Furthest(int levelCount);
    // What the store shows without writing: the stored key, the counter, and the level after
    // the highest level with stars.
    static int Reached(int levelCount);
};

}  // namespace dockyard
