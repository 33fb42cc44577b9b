/*
 * Tests clip playback, animator states and particle bursts by running real frames and reading the
 * scene back. A test writes its JSON assets to a folder, loads them through Resources and
 * SceneLoader, steps the engine by 1/60 s and checks transforms, states or particles. Frame counts
 * therefore stand for times: 15 frames are 0.25 s and 30 are 0.5 s. The clip and animator tests
 * run one frame after loading, before they look up the component.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/AssetsFolder.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/media/Animation.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"

namespace {

using namespace platform;
using testing_assets::AssetsFolder;

// A gate whose door turns 90 degrees in 0.5 s and back, authored as files.
class AnimationTest : public ::testing::Test {
protected:
    // The component types are registered before any scene is loaded, because scene files name them
    // by string. The clip files are on disk before Resources is built over the folder.
    void SetUp() override {
        Log::SetStderr(false);
        RegisterEngineComponents();
        // A key is a time followed by three numbers. The track with a path moves that child, while
        // the one without a path moves the object that carries the component. Halfway, at 0.25 s,
        // the door is at 45 degrees and the gate is at height 1.
        folder.Write("Animations/Gate.json", R"({"length": 0.5, "tracks": [
            {"path": "Door", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]},
            {"property": "localPosition", "keys": [[0, [0, 0, 0]], [0.25, [0, 1, 0]], [0.5, [0, 0, 0]]]}]})");
        folder.Write("Animations/GateBack.json",
                     R"({"name": "Gate Reverse", "length": 0.5, "tracks": [
            {"path": "Door", "property": "localEulerAngles", "keys": [[0, [0, 90, 0]], [0.5, [0, 0, 0]]]}]})");
        resources = std::make_unique<Resources>(folder.Assets());
        Resources::SetCurrent(resources.get());
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    // The current Resources is a plain pointer into this fixture, so it is cleared here, while the
    // object still exists.
    void TearDown() override {
        Resources::SetCurrent(nullptr);
        Log::SetStderr(true);
    }

    // Returns the loader's error text, empty on success, so a failed assertion prints the reason.
    // Each call overwrites the same scene file.
    std::string Load(const std::string& text) {
        folder.Write("Scenes/Test.json", text);
        SceneLoader loader(*resources);
        std::string error;
        loader.LoadSceneInto("Test", engine.GetScene(), error);
        return error;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
    }
    // Gate and Door dereference the lookup directly, so call them only after loading a scene that
    // has a Gate with a Door child.
    SceneObject& Gate() { return *engine.GetScene().FindByName("Gate"); }
    SceneObject& Door() { return *Gate().FindChild("Door"); }

    // Members are destroyed in reverse order: the engine and its scene go first, while the
    // resources and the folder still exist.
    AssetsFolder folder;
    std::unique_ptr<Resources> resources;
    LogCapture log;
    Engine engine;
};

// The clips are listed by file path here but played by clip name.
const char* kGateScene = R"({"objects": [{"name": "Gate", "components": [
    {"type": "Animation", "fields": {"clips": ["Animations/Gate.json", "Animations/GateBack.json"]}}],
    "children": [{"name": "Door"}]}]})";

TEST_F(AnimationTest, PlaysAClipByNameOnTheFixedClockAndEndsOnItsLastKey) {
    ASSERT_EQ(Load(kGateScene), "");
    Frames(1);
    auto* animation = Gate().GetComponent<Animation>();
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->HasClip("Gate"));          // named after the file
    EXPECT_TRUE(animation->HasClip("Gate Reverse"));  // named by the file
    // An unknown name returns false and starts nothing.
    EXPECT_FALSE(animation->Play("Gate Open"));
    EXPECT_FALSE(animation->IsPlaying());

    ASSERT_TRUE(animation->Play("Gate"));
    EXPECT_NEAR(Door().LocalEulerAngles().y, 0, 1e-3);
    Frames(15);  // 0.25 s
    EXPECT_NEAR(Door().LocalEulerAngles().y, 45, 1e-2);
    EXPECT_NEAR(Gate().LocalPosition().y, 1, 1e-4);
    // With the 15 frames before, this makes 29 frames or about 0.483 s, just short of the end.
    Frames(14);
    EXPECT_TRUE(animation->IsPlaying());
    Frames(1);  // 0.5 s: exactly the last key, then it stops
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_NEAR(Door().LocalEulerAngles().y, 90, 1e-3);
    // Compared exactly, because the end must give the last key's own value and not an interpolated
    // one close to it.
    EXPECT_EQ(Gate().LocalPosition().y, 0);

    // This clip has only a door track and starts at 90 degrees, where the first clip left the
    // door.
    ASSERT_TRUE(animation->Play("Gate Reverse"));
    EXPECT_EQ(animation->CurrentClip(), "Gate Reverse");
    Frames(30);
    EXPECT_NEAR(Door().LocalEulerAngles().y, 0, 1e-3);
}

TEST_F(AnimationTest, ReplayingRestartsFromTheBeginning) {
    ASSERT_EQ(Load(kGateScene), "");
    Frames(1);
    auto* animation = Gate().GetComponent<Animation>();
    animation->Play("Gate");
    Frames(20);
    // After 20 frames the door stands at 60 degrees. The next check runs without a frame in
    // between, so Play itself must put the objects back to the first key.
    animation->Play("Gate");
    EXPECT_NEAR(Door().LocalEulerAngles().y, 0, 1e-3);
    Frames(15);
    EXPECT_NEAR(Door().LocalEulerAngles().y, 45, 1e-2);
}

TEST_F(AnimationTest, ABrokenClipFileIsRefusedWithItsNameAndPlace) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Each fragment is the place in the JSON that the error must name. The third case gives a
    // scale two numbers instead of three, so it points at the value inside key 0. The fourth has
    // times 1 then 0.5, and the blame falls on key 1, the one that goes backwards.
    const Case cases[] = {
        {R"({"tracks": []})", "/length"},
        {R"({"length": 1, "tracks": [{"property": "colour", "keys": [[0, [0, 0, 0]]]}]})",
         "/tracks/0/property"},
        {R"({"length": 1, "tracks": [{"property": "localScale", "keys": [[0, [0, 0]]]}]})",
         "/tracks/0/keys/0/1"},
        {R"({"length": 1, "tracks": [{"property": "localScale", "keys": [[1, [0, 0, 0]], [0.5, [1, 1, 1]]]}]})",
         "/tracks/0/keys/1"},
        {R"({"length": 1, "tracks": [)", "parse"},
    };
    for (const Case& c : cases) {
        folder.Write("Animations/Bad.json", c.text);
        // A new Resources for each case, so nothing held from the previous text under the same
        // path can answer.
        Resources fresh(folder.Assets());
        std::string error;
        EXPECT_EQ(fresh.LoadAnimationClip("Animations/Bad.json", error), nullptr) << c.text;
        EXPECT_NE(error.find("Animations/Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    }
}

TEST_F(AnimationTest, AnimatorEntersItsDefaultStateAndRestartsStatesByName) {
    // A state may have no clip, as Idle and Sitting show. Only Dive moves the door.
    ASSERT_EQ(Load(R"({"objects": [{"name": "Gate", "components": [
        {"type": "Animator", "fields": {"defaultState": "Idle", "states": [
            {"name": "Idle"}, {"name": "Dive", "clip": "Animations/Gate.json", "loop": true},
            {"name": "Sitting"}]}}],
        "children": [{"name": "Door"}]}]})"),
              "");
    Frames(1);
    auto* animator = Gate().GetComponent<Animator>();
    EXPECT_EQ(animator->CurrentState(), "Idle");
    ASSERT_TRUE(animator->Play("Dive"));
    Frames(45);  // 0.75 s of a looping 0.5 s clip
    // The clip wraps, so 0.75 s shows the pose at 0.25 s, which is 45 degrees. The state time does
    // not wrap and stays at 0.75.
    EXPECT_NEAR(Door().LocalEulerAngles().y, 45, 1e-2);
    EXPECT_NEAR(animator->StateTime(), 0.75f, 1e-4);

    // A refused state leaves the current one running and logs a single line naming the object and
    // the state.
    EXPECT_FALSE(animator->Play("Swim"));
    EXPECT_EQ(animator->CurrentState(), "Dive");
    EXPECT_EQ(log.Count("Animator on \"Gate\" has no state \"Swim\""), 1);
    // The new state is entered at once with its time at zero, with no frame needed.
    ASSERT_TRUE(animator->Play("Sitting"));
    EXPECT_EQ(animator->StateTime(), 0);
}

TEST_F(AnimationTest, ParticlesBurstOnEnableAndDieAfterTheirLifetime) {
    // A fixed seed makes the random part of the burst the same on every run.
    Random::Seed(7);
    // The object starts inactive, so loading emits nothing and the burst can be tied to SetActive
    // below.
    ASSERT_EQ(Load(R"({"objects": [{"name": "Splash", "active": false,
        "transform": {"position": [2, 0, 3]},
        "components": [{"type": "ParticleSystem", "fields": {"lifetime": 0.5, "emitCount": 5}}]}]})"),
              "");
    SceneObject& splash = *engine.GetScene().FindByName("Splash");
    auto* particles = splash.GetComponent<ParticleSystem>();
    EXPECT_FALSE(particles->IsPlaying());
    splash.SetActive(true);
    // Activation emits all five particles at once, before any frame runs. They start at the
    // object's position.
    ASSERT_EQ(particles->Particles().size(), 5u);
    for (const auto& p : particles->Particles()) {
        EXPECT_EQ(p.position, (Vec3{2, 0, 3}));
        EXPECT_GE(p.velocity.y, 0);
    }
    Frames(1);
    EXPECT_GT(particles->Particles()[0].age, 0);
    // One frame plus 28 is 29, about 0.483 s, so the particles are still within their 0.5 s
    // lifetime. The next frame reaches it.
    Frames(28);
    EXPECT_TRUE(particles->IsPlaying());
    Frames(1);  // 0.5 s after the burst
    EXPECT_FALSE(particles->IsPlaying());
    // Play bursts again on an object that is already active. The count is 5 and not 10, because
    // the first burst has died.
    particles->Play();
    EXPECT_EQ(particles->Particles().size(), 5u);
    particles->Stop();
    EXPECT_FALSE(particles->IsPlaying());
}

}  // namespace
