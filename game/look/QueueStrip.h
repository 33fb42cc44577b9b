// The whole queue at a glance, never under the HUD: the front passengers stand as figures,
// the front one on a bright disc with an arrow towards the board; every passenger behind them
// shows as a small ball of its colour (and its colour-blind symbol) in a compact strip, in
// queue order, row by row from the figures upwards, with the number waiting beside the
// front. The strip is laid out in screen pixels, so it fits any window shape: when it would
// reach the HUD's band, fewer passengers stand as figures and more join the strip, and when
// even the front one leaves it no room, it goes beside the board, right of it.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Camera;
class MeshRenderer;
class SceneObject;
class Text3D;
}  // namespace platform

namespace dockyard {

class LevelProperties;
class WaterDrop;

class QueueStrip : public platform::Component {
public:
    int figures = 3;          // passengers standing as figures when there is room
    float chipPixels = 44;    // a ball's size, in reference pixels (of 1920)
    float gapPixels = 10;     // between balls
    float hudTop = 300;       // reference pixels the HUD takes at the top
    float hudBottom = 290;    // and at the bottom (the hint button)
    float sideMargin = 36;    // reference pixels kept free at the screen's sides
    float chipHeight = 0.3f;  // world height the balls float at
    platform::Color frontColor{1.0f, 0.93f, 0.45f, 1};

    // Passengers standing as figures now, front first.
    int FiguresShown() const { return shown_; }
    // The ball showing queue[FiguresShown() + k], or nullptr.
    const platform::SceneObject* Chip(std::size_t k) const;
    const platform::SceneObject* FrontMark() const;
    const platform::Text3D* Count() const;

protected:
    void LateUpdate() override;

private:
    struct Hidden {
        platform::Ref<WaterDrop> passenger;
        std::vector<platform::Ref<platform::Component>> parts;
        std::vector<platform::Ref<platform::MeshRenderer>> meshes;
    };
    void Build(LevelProperties& level);
    void Layout(LevelProperties& level, const platform::Camera& camera);
    // What the strip's layout follows: the queue, the figures and the view.
    struct Key {
        int n = -1, shown = -1, columns = -1;
        float firstX = 0, firstY = 0, pitch = 0;
        platform::Vec3 eye;
        platform::Quat turn;
        float size = 0;
        bool operator==(const Key&) const = default;
    };
    // Everything the layout reads: while it all stands, the layout would come out the same.
    struct Inputs {
        std::vector<WaterDrop*> queue;
        std::vector<platform::Vec3> front;  // where the first `figures` passengers stand
        platform::Vec3 spawn, gridSpawn, eye;
        bool hasGridSpawn = false;
        platform::Vec2i gridSize;
        platform::Quat turn;
        platform::Vec2 screen;
        bool orthographic = false;
        float orthographicSize = 0, fieldOfView = 0, nearClip = 0, farClip = 0;
        int figures = 0;
        float chipPixels = 0, gapPixels = 0, hudTop = 0, hudBottom = 0, sideMargin = 0,
              chipHeight = 0;
        bool operator==(const Inputs&) const = default;
    };
    // Reads the inputs into `seen_`; whether they differ from the last layout's.
    bool InputsChanged(const LevelProperties& level, const platform::Camera& camera);
    void FrontMarks(const LevelProperties& level, const std::vector<WaterDrop*>& queue, int shown);
    void Hide(WaterDrop& passenger);
    void Unhide(std::size_t index);
    bool OnPlane(const platform::Camera& camera, platform::Vec2 pixel, platform::Vec3& out) const;

    bool built_ = false;
    int shown_ = 0;
    std::vector<platform::Ref<platform::SceneObject>> chips_;
    std::vector<platform::Ref<platform::MeshRenderer>> chipMeshes_;
    std::vector<Hidden> hidden_;
    platform::Ref<platform::SceneObject> frontMark_;
    platform::Ref<platform::SceneObject> frontArrow_;
    platform::Ref<platform::Text3D> count_;
    Key laidOut_;
    Inputs seen_, laidFor_;
    bool laid_ = false;
    platform::Vec3 frontAt_{1e30f, 0, 0};
};

}  // namespace dockyard
