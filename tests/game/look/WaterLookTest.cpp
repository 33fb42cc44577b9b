// The waves' sway is drawn from the clock: the draw list places each crest as the plain
// formula says, also far into a long session, and no crest object ever moves for it (the
// physics refresh and the transforms pay nothing for the waves).
#include <gtest/gtest.h>

#include <cmath>

#include "game/look/WaterLook.h"
#include "platform/EngineFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"

namespace {

class WaterLookTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        platform::SceneObject& cam = scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.SetPosition({0, 20, 0});
        cam.SetEulerAngles({90, 0, 0});
        cam.AddComponent<platform::Camera>();
        water = &scene().CreateObject("Waves");
        water->SetLocalPosition({1, 0, 0.5f});
        look = water->AddComponent<dockyard::WaterLook>();
    }
    platform::SceneObject& AddCrest(platform::Vec3 home, float phase,
                                    platform::MeshKind mesh = platform::MeshKind::Wave) {
        platform::SceneObject& crest = scene().CreateObject("Crest", water);
        crest.SetLocalPosition(home);
        crest.SetLocalScale({0.7f, 1, 0.7f});
        crest.AddComponent<platform::MeshRenderer>()->mesh = mesh;
        look->crests.push_back({platform::Ref<platform::SceneObject>(&crest), home, phase});
        return crest;
    }
    platform::DrawList Draw() {
        platform::DrawList list;
        platform::BuildDrawList(scene(), {540, 960}, {}, list);
        return list;
    }

    platform::SceneObject* water = nullptr;
    dockyard::WaterLook* look = nullptr;
};

TEST_F(WaterLookTest, TheDrawPlacesCrestsAsThePlainFormulaSaysAtAnyClockAndNoneMoves) {
    const platform::Vec3 home{2, -0.1f, -3};
    for (float phase : {0.0f, 1.7f, 40.1f}) AddCrest(home, phase);
    // An hour in one step, then a frame: the clock's angle is far past where sin loses
    // precision in single floats.
    for (double step : {kStep, 3600.0, kStep, 12345.678}) {
        engine.GetClock().UseFixedStep(step);
        engine.Step(step);
        const double t = engine.GetClock().Time();
        SCOPED_TRACE("at " + std::to_string(t) + " s");
        const platform::DrawList list = Draw();
        ASSERT_EQ(list.meshes.size(), look->crests.size());
        for (std::size_t i = 0; i < look->crests.size(); ++i) {
            const auto& c = look->crests[i];
            const double a = t * look->speed + c.phase;
            const platform::Mat4& model = list.meshes[i].model;
            const platform::Vec3 at = model.TransformPoint({});
            EXPECT_NEAR(at.x, 1 + home.x + look->sway * std::sin(a), 2e-4);
            EXPECT_NEAR(at.y, home.y, 2e-4);
            EXPECT_NEAR(at.z, 0.5 + home.z + 0.5 * look->sway * std::sin(2 * a), 2e-4);
            const double k = 0.6 + 0.12 * std::sin(a * 1.3 + 1);
            EXPECT_NEAR(model.TransformVector({1, 0, 0}).x, k, 2e-4);
            EXPECT_NEAR(model.TransformVector({0, 0, 1}).z, k, 2e-4);
            EXPECT_NEAR(model.TransformVector({0, 1, 0}).y, 1, 2e-4);
            // The object itself stays at home: nothing moved for the sway.
            EXPECT_EQ(c.object->LocalPosition(), home);
            EXPECT_EQ(c.object->LocalScale(), (platform::Vec3{0.7f, 1, 0.7f}));
        }
    }
    EXPECT_TRUE(scene().TakeMovedObjects().empty());
}

TEST_F(WaterLookTest, OtherChildrenOfTheWaterAndCrestsOutOfOrderAreDrawnRightly) {
    // A child that is no crest stands where it is; a crest is found by its object, not by its
    // place among the children.
    platform::SceneObject& other = scene().CreateObject("Buoy", water);
    other.SetLocalPosition({5, 0, 5});
    other.AddComponent<platform::MeshRenderer>();
    const platform::Vec3 home{-2, 0, 1};
    AddCrest(home, 0.5f);
    Frames(3);
    const double a = engine.GetClock().Time() * look->speed + 0.5;
    const platform::DrawList list = Draw();
    ASSERT_EQ(list.meshes.size(), 2u);
    const platform::Vec3 buoy = list.meshes[0].model.TransformPoint({});
    EXPECT_NEAR(buoy.x, 6, 1e-5);
    EXPECT_NEAR(buoy.z, 5.5, 1e-5);
    const platform::Vec3 crest = list.meshes[1].model.TransformPoint({});
    EXPECT_NEAR(crest.x, 1 + home.x + look->sway * std::sin(a), 2e-4);
    // Switched off, the water draws its children where they stand.
    look->SetEnabled(false);
    const platform::Vec3 still = Draw().meshes[1].model.TransformPoint({});
    EXPECT_NEAR(still.x, 1 + home.x, 1e-5);
}

}  // namespace
