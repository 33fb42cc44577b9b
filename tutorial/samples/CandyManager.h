// The match-three sample's manager: finds lines of three equal candies through a place, scores
// them, replaces their candies with new random ones, and tells the tutorial that a stage is done.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class Text;
}

namespace dockyard {

class Candy;

class CandyManager : public platform::Component {
public:
    // The first manager made; a later one neither replaces it nor is removed.
    static inline platform::Ref<CandyManager> Instance;

    platform::Ref<platform::Text> scoreText;
    // The kinds that can be spawned; the last is never chosen.
    std::vector<platform::Ref<Candy>> Candies;

    // Scans the row through y and the column through x for windows of three equal candies.
    void CheckMatch(float x, float y);

    int Score() const { return score; }

    // The row and column rays: from x = -15 towards +x and from y = 15 towards -y, 40 long.
    static constexpr float kRowStartX = -15.0f;
    static constexpr float kColumnStartY = 15.0f;
    static constexpr float kLineLength = 40.0f;
    // The spawn's test for a taken place: a box of this size centred on it.
    static constexpr float kPlaceProbe = 0.015f;

    static void Describe(platform::ClassBuilder<CandyManager>& c);

protected:
    void OnCreate() override;

private:
    // Reports and scores one window of three; its candies join this scan's replacements.
    void Matched(Candy& c1, Candy& c2, Candy& c3);
    platform::Routine SpawnNewRandomCandy(platform::Vec2 position);
    platform::Routine DestroyCandy(platform::Ref<Candy> candy);

    int score = 0;
    // The candies matched by the scan in progress, each once, in the order first matched.
    std::vector<Candy*> matchedInScan;
    bool emptyTemplatesReported = false;
};

}  // namespace dockyard
