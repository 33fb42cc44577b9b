// Where the queue meets the board: a pier of light planks from the queue's front over the
// dock to the entry cell, and a frame round the entry cell itself. The frame is bright while
// the front passenger may step onto the board; while the entry cell holds a boat's tile of
// another colour (then nobody sets off, whatever gates are open) it turns red and a no-entry
// sign stands over the cell's edge.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/media/Assets.h"

namespace platform {
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace dockyard {

class LevelProperties;

class EntryLook : public platform::Component {
public:
    platform::Color pier{0.86f, 0.72f, 0.50f, 1};
    platform::Color plankLine{0.55f, 0.40f, 0.24f, 1};
    platform::Color open{1.0f, 0.93f, 0.45f, 1};
    platform::Color shut{0.85f, 0.16f, 0.12f, 1};
    float frameWidth = 0.09f;  // world units across the entry cell's frame

    bool Built() const { return built_; }
    // The entry cell lets the front passenger in (or the queue is empty).
    bool ShowsOpen() const { return showsOpen_; }

protected:
    void LateUpdate() override;

private:
    void Build(LevelProperties& level);

    bool built_ = false;
    bool showsOpen_ = true;
    platform::AssetRef<platform::Material> openMaterial_, shutMaterial_;
    std::vector<platform::Ref<platform::MeshRenderer>> frame_;
    platform::Ref<platform::SceneObject> sign_;
};

}  // namespace dockyard
