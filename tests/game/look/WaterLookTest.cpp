// The waves' sway is worked out from the clock's sines and each crest's phase: it must stay
// the sway of the plain formula, also far into a long session.
#include <gtest/gtest.h>

#include <cmath>

#include "game/look/WaterLook.h"
#include "platform/EngineFixture.h"

namespace {

class WaterLookTest : public enginetest::EngineFixture {};

TEST_F(WaterLookTest, CrestsSwayAsThePlainFormulaSaysAtAnyClock) {
    platform::SceneObject& water = scene().CreateObject("Waves");
    auto* look = water.AddComponent<dockyard::WaterLook>();
    const platform::Vec3 home{2, -0.1f, -3};
    for (float phase : {0.0f, 1.7f, 40.1f}) {
        platform::SceneObject& crest = scene().CreateObject("Crest", &water);
        look->crests.push_back({platform::Ref<platform::SceneObject>(&crest), home, phase});
    }
    // An hour in one step, then a frame: the clock's angle is far past where sin loses
    // precision in single floats.
    for (double step : {kStep, 3600.0, kStep, 12345.678}) {
        engine.GetClock().UseFixedStep(step);
        engine.Step(step);
        const double t = engine.GetClock().Time();
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        for (const auto& c : look->crests) {
            const double a = t * look->speed + c.phase;
            const platform::Vec3 p = c.object->LocalPosition();
            EXPECT_NEAR(p.x, home.x + look->sway * std::sin(a), 2e-4);
            EXPECT_NEAR(p.z, home.z + 0.5 * look->sway * std::sin(2 * a), 2e-4);
            EXPECT_NEAR(c.object->LocalScale().x, 0.6 + 0.12 * std::sin(a * 1.3 + 1), 2e-4);
        }
    }
}

}  // namespace
