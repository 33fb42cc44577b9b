/*
 * Start records the offset that Update adds to the player's position, and each update closes a
 * share of the remaining gap in position and rotation that grows with frame time.
 */
#include "tutorial/samples/PlayerFollower.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void PlayerFollower::Describe(platform::ClassBuilder<PlayerFollower>& c) {
    c.Field("player", &PlayerFollower::player);
}

void PlayerFollower::Start() {
    if (player) offset = Object().Position() - player->Position();
}

void PlayerFollower::Update() {
    if (!player) return;
    const float delta = platform::Engine::Current().GetClock().DeltaTime();
    const platform::Vec3 position = Object().Position();
    // A 0.02 s frame closes a tenth of the gap; from 0.2 s the clamp prevents overshooting.
    Object().SetPosition(position + (player->Position() + offset - position) *
                                        std::clamp(delta * 5, 0.0f, 1.0f));
    Object().SetRotation(platform::Nlerp(Object().Rotation(), player->Rotation(),
                                         std::clamp(delta * 0.5f, 0.0f, 1.0f)));
}

}  // namespace dockyard
