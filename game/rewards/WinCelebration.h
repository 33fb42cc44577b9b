// The win panel's entrance and the full boats' moment. The status turns to Win at the win
// test, which may come before the last passenger has jumped into its seat; the panel waits for
// that landing (never more than maxWait, for a passenger that cannot land) and for the last
// full boat to have shown its top for afterLastTop, so that the player sees the board done;
// then it shows with a short celebration: a burst of confetti over the panel and a sound of
// its own. Each boat that fills gets a celebration of its own as its top shows: a hop and a
// spray of sparks in the world. One per game scene, on the services object; without it the
// panel shows at once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Assets.h"

namespace platform {
class SceneObject;
}

namespace dockyard {

class ItemMover;

class WinCelebration : public platform::Component {
public:
    platform::AssetRef<platform::AudioClip> celebrateSound;
    float maxWait = 3;
    int confettiCount = 40;
    float confettiTime = 1.6f;
    float afterLastTop = 0.8f;
    int sparkCount = 16;
    float sparkTime = 0.8f;

    // Shows the win panel once no passenger is on its way. The interface service plays this
    // as the win panel's entrance while the celebration is enabled.
    void ShowWhenLanded();

    bool IsWaiting() const { return waiting; }
    // The confetti pieces now flying (children of the win panel).
    std::size_t ConfettiCount() const { return pieces.size(); }
    // The sparks now flying over full boats, and how many boats have been celebrated.
    std::size_t SparkCount() const { return sparks.size(); }
    std::size_t BoatsCelebrated() const { return celebrated.size(); }

    static void Describe(platform::ClassBuilder<WinCelebration>& c);

protected:
    void OnEnable() override;
    void OnDisable() override;
    // After the tweens, in which passengers land: the panel shows in the landing's own frame.
    void LateUpdate() override;

private:
    static bool AnyPassengerTravelling(const platform::SceneObject& anywhere);
    // The panel may show now: everyone has landed (or maxWait is over) and the full boats have
    // stood done long enough.
    bool Ready() const;
    void CelebrateFullBoats();
    void CelebrateBoat(ItemMover& block);
    void MoveSparks(float dt);
    void Show();
    void Burst(platform::SceneObject& panel);
    float Next();  // 0..1 from the celebration's own generator, so the game's stays untouched

    struct Piece {
        platform::Ref<platform::SceneObject> object;
        platform::Vec2 position, velocity;
        platform::Color color;
    };

    struct Spark {
        platform::Ref<platform::SceneObject> object;
        platform::Vec3 velocity;
        float size = 0;
        double born = 0;
    };

    struct Hop {
        platform::Ref<platform::SceneObject> boat;
        double began = 0;
    };

    bool waiting = false;
    double waitBegan = 0;
    double burstBegan = 0;
    std::vector<Piece> pieces;
    std::vector<Spark> sparks;
    std::vector<Hop> hops;
    std::vector<const ItemMover*> celebrated;
    std::uint32_t seed = 0x2545F491u;
};

}  // namespace dockyard
