#include "game/look/TimerWarning.h"

#include <cmath>

#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

void TimerWarning::Describe(platform::ClassBuilder<TimerWarning>& c) {
    c.Field("label", &TimerWarning::label)
        .Field("warnBelow", &TimerWarning::warnBelow)
        .Field("warningColor", &TimerWarning::warningColor)
        .Field("pulseScale", &TimerWarning::pulseScale)
        .Field("pulsePeriod", &TimerWarning::pulsePeriod);
}

void TimerWarning::Start() {
    if (platform::Text* text = label.Get()) {
        normalColor = text->color;
        normalScale = text->Object().LocalScale();
    }
}

void TimerWarning::Update() {
    platform::Text* text = label.Get();
    GameLoop* loop = GameLoop::Instance().Get();
    GameManager* game = GameManager::Instance().Get();
    if (!text || !loop || !game) return;
    const bool playing = game->GameStatus == GameStatus::Playing;
    const double now = platform::Engine::Current().GetClock().Time();
    // The last seconds of a level that has begun; a won or lost level keeps its last look.
    const bool warn = game->GameStatus != GameStatus::Null && loop->CurrentTime() <= warnBelow;
    if (warn && !warning) warningBegan = now;
    warning = warn;
    text->color = warning ? warningColor : normalColor;
    float scale = 1;
    if (warning && playing && pulsePeriod > 0) {
        // From rest to the largest scale and back once per period.
        const double phase = (now - warningBegan) / pulsePeriod;
        scale += (pulseScale - 1) * static_cast<float>(0.5 - 0.5 * std::cos(6.283185307 * phase));
    }
    // Untouched at rest: a moved element makes the canvas lay itself out again.
    const platform::Vec3 target{normalScale.x * scale, normalScale.y * scale, normalScale.z};
    if (text->Object().LocalScale() != target) text->Object().SetLocalScale(target);
}

}  // namespace dockyard
