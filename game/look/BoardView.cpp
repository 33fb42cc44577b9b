#include "game/look/BoardView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace dockyard {

using platform::Vec3;

void BoardView::Describe(platform::ClassBuilder<BoardView>& c) {
    c.Field("pitch", &BoardView::pitch)
        .Field("margin", &BoardView::margin)
        .Field("hudTop", &BoardView::hudTop)
        .Field("hudBottom", &BoardView::hudBottom)
        .Field("queueShown", &BoardView::queueShown)
        .Field("dockWidth", &BoardView::dockWidth)
        .Field("wideAspect", &BoardView::wideAspect)
        .Field("hudSide", &BoardView::hudSide)
        .Field("wideMargin", &BoardView::wideMargin)
        .Field("queueShownWide", &BoardView::queueShownWide);
}

void BoardView::LateUpdate() {
    platform::Camera* camera = Object().GetComponent<platform::Camera>();
    GameLoop* loop = GameLoop::Instance().Get();
    if (!camera || !loop) return;
    platform::Ref<LevelProperties> level = loop->GetCurrentLevel();
    if (!level) return;
    const platform::Vec2 screen = camera->PixelSize();
    const platform::RectF safe = platform::Canvas::SafeAreaOf(Object());
    if (screen.x == fitted_.x && screen.y == fitted_.y && safe.min == fittedSafe_.min &&
        safe.size == fittedSafe_.size)
        return;
    if (Fit(*camera, *level)) {
        fitted_ = screen;
        fittedSafe_ = safe;
    }
}

bool BoardView::Fit(platform::Camera& camera, const LevelProperties& level) {
    const platform::SceneObject* origin = level.GridSpawnPoint.Get();
    if (!origin || level.GridSize.x <= 0 || level.GridSize.y <= 0) return false;
    const platform::Vec2 screen = camera.PixelSize();
    if (screen.x <= 0 || screen.y <= 0) return false;
    const bool wide = IsWide(screen);
    // The queue as it stood at the start: passengers leaving must not zoom the view.
    if (queueAtStart_ < 0) queueAtStart_ = static_cast<int>(level.LevelWaterDrops.size());

    const Vec3 o = origin->Position();
    const float edge = 0.5f + dockWidth;
    std::vector<Vec3> points;
    for (float y : {-0.25f, 0.9f}) {
        points.push_back({o.x - edge, y, o.z - edge});
        points.push_back({o.x + level.GridSize.x - 1 + edge, y, o.z - edge});
        points.push_back({o.x - edge, y, o.z + level.GridSize.y - 1 + edge});
        points.push_back({o.x + level.GridSize.x - 1 + edge, y, o.z + level.GridSize.y - 1 + edge});
    }
    if (const platform::SceneObject* spawn = level.SpawnPoint.Get(); spawn && queueAtStart_ > 0) {
        const Vec3 front = spawn->Position();
        const int shown = std::max(1, wide ? queueShownWide : queueShown);
        const float back = static_cast<float>(std::min(queueAtStart_, shown) - 1) + 0.4f;
        for (float dx : {-0.4f, 0.4f}) {
            points.push_back(front + Vec3{dx, 0.9f, back});
            points.push_back(front + Vec3{dx, 0, -0.4f});
        }
    }

    const platform::Quat rotation = platform::Quat::Euler({pitch, 0, 0});
    const Vec3 right = rotation * Vec3::Right(), up = rotation * Vec3::Up();
    const Vec3 forward = rotation * Vec3::Forward();
    float u0 = 1e30f, u1 = -1e30f, v0 = 1e30f, v1 = -1e30f, depth = 1e30f;
    for (Vec3 p : points) {
        const float u = Dot(p, right), v = Dot(p, up);
        u0 = std::min(u0, u), u1 = std::max(u1, u);
        v0 = std::min(v0, v), v1 = std::max(v1, v);
        depth = std::min(depth, Dot(p, forward));
    }

    // The canvas scales with the screen's height: its bands and columns take that share of
    // any screen. A wide screen has no band above or below, a narrow one no columns. Where the
    // device covers edges of the screen (a notch, a home bar) the canvas keeps inside its safe
    // area, and the bands above and below move in with it.
    const platform::RectF safe = platform::Canvas::SafeAreaOf(Object());
    const float scale = safe.size.y / 1920;
    const float coveredTop = screen.y - (safe.min.y + safe.size.y), coveredBottom = safe.min.y;
    const float top = wide ? 0 : coveredTop + hudTop * scale;
    const float bottom = wide ? 0 : coveredBottom + hudBottom * scale;
    const float band = std::max(screen.y - top - bottom, screen.y * 0.25f);
    const float across =
        wide ? std::max(screen.x - 2 * hudSide * scale, screen.x * 0.25f) : screen.x;
    const float m = wide ? wideMargin : margin;
    const float halfU = (u1 - u0) * 0.5f * (1 + 2 * m);
    const float halfV = (v1 - v0) * 0.5f * (1 + 2 * m);
    // Half the band's height in world units, then the whole screen's.
    const float halfBand = std::max(halfV, halfU * band / across);
    const float worldPerPixel = 2 * halfBand / band;
    camera.orthographic = true;
    camera.orthographicSize = worldPerPixel * screen.y * 0.5f;
    // The board sits on the band's bottom edge: when the screen is narrower than the fit
    // needs, the height left over goes to the queue, which runs on towards the top.
    const float vBottom = v0 - (v1 - v0) * m;
    const float vCamera = vBottom - (bottom - screen.y * 0.5f) * worldPerPixel;
    const float uCamera = (u0 + u1) * 0.5f;
    const float back = depth - 30;
    platform::SceneObject& self = Object();
    self.SetRotation(rotation);
    self.SetPosition(right * uCamera + up * vCamera + forward * back);
    return true;
}

}  // namespace dockyard
