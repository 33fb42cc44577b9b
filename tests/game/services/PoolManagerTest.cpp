// Tagged pools: building a few objects per frame, handing out in turn, switching off after
// the lifetime, and the calls to pooled objects that want to know.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/services/IPoolObject.h"
#include "game/services/PoolManager.h"
#include "platform/FrameFixture.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace {

using dockyard::Pool;
using dockyard::PoolManager;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;

// Drives a pool service frame by frame on the fixture's clock and compares what it built, handed
// out and switched off with exact frame counts. Templates carry a probe component that appends
// each notice it gets to a list owned by the fixture, reached through a global pointer because the
// service creates the copies itself. A test sets up the service, runs frames until the tag is in
// the map, requests objects and then reads the list and the service's children. Child order is
// creation order across the pools, so an index names the same object throughout a test.
struct PoolCall {
    std::string what;
    const SceneObject* object;
    bool active;  // the object's own flag at the call
    std::int64_t frame;
    Vec3 position;
    const SceneObject* parent;
};

// Null outside a fixture's lifetime; the probes then drop their notices.
inline std::vector<PoolCall>* poolCalls = nullptr;

// A pooled object that writes down what the pool tells it.
class PooledProbe : public platform::Component, public dockyard::IPoolObject {
public:
    void OnObjectSpawn() override { Note("Spawn"); }
    void OnObjectGet() override { Note("Get"); }
    void OnObjectDeactive() override { Note("Deactive"); }

private:
    // Takes flag, frame, position and parent at the moment of the call, because the pool changes
    // them afterwards. The object pointer serves as an identity to compare.
    void Note(const char* what) {
        if (!poolCalls) return;
        const SceneObject& o = Object();
        poolCalls->push_back({what, &o, o.ActiveSelf(),
                              platform::Engine::Current().GetClock().Frame(), o.Position(),
                              o.Parent()});
    }
};

class PoolManagerTest : public gametest::GameFixture {
protected:
    PoolManagerTest() {
        // The scene file test names this type as "PoolTestProbe", so it has to be registered
        // before that scene is loaded.
        platform::ClassRegistry::Global().Register<PooledProbe>("PoolTestProbe");
        poolCalls = &calls;
    }
    // Runs before the members and the base fixture are destroyed, so a notice sent during teardown
    // finds null instead of a dead vector.
    ~PoolManagerTest() override { poolCalls = nullptr; }

    // A template outside the live scene, carrying the probe unless told otherwise.
    SceneObject& Template(std::string name, bool probe = true) {
        SceneObject& t = holder.CreateObject(std::move(name));
        if (probe) t.AddComponent<PooledProbe>();
        return t;
    }
    // The list is assigned after the component is added but before a frame runs, which is early
    // enough because building begins in the first frame's start pass. The helpers below read pm,
    // so call this first or set pm by hand.
    PoolManager& Service(std::vector<Pool> pools) {
        pm = GetScene().CreateObject("Pools").AddComponent<PoolManager>();
        pm->Pools = std::move(pools);
        return *pm;
    }

    // Gives the tags in the map's own order, which is by tag and not by time of entry: "Large"
    // comes before "Small" although "Small" is finished first.
    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        for (const auto& [tag, queue] : pm->PoolDictionary) out.push_back(tag);
        return out;
    }
    const std::vector<SceneObject*>& Pooled() const { return pm->Object().Children(); }
    SceneObject& Pooled(std::size_t i) const { return *Pooled().at(i); }
    PooledProbe* ProbeOf(std::size_t i) const { return Pooled(i).GetComponent<PooledProbe>(); }

    // Lifetime comes before the optional placement here, unlike in the service's own call, so that
    // tests can leave the placement out. A null result may also mean that an object was handed out
    // but carries no probe.
    PooledProbe* Get(std::string_view tag, float lifeTime,
                     std::optional<Vec3> position = std::nullopt,
                     std::optional<Quat> rotation = std::nullopt) {
        return pm->GetObjectFromPool<PooledProbe>(tag, position, rotation, lifeTime);
    }

    // What was told, as "Spawn 0", "Get 1", ... with the index among the pooled objects.
    std::vector<std::string> Told(std::string_view only = {}) const {
        std::vector<std::string> out;
        for (const PoolCall& c : calls) {
            if (!only.empty() && c.what != only) continue;
            // An object that is not among the children ends with the index equal to their number,
            // which shows up as a mismatch in the expected list.
            std::size_t i = 0;
            while (i < Pooled().size() && Pooled()[i] != c.object) ++i;
            out.push_back(c.what + " " + std::to_string(i));
        }
        return out;
    }
    int ActiveCount() const {
        int n = 0;
        for (const SceneObject* o : Pooled()) n += o->ActiveSelf();
        return n;
    }

    std::vector<PoolCall> calls;
    platform::Scene holder{platform::Scene::Dormant{}};
    PoolManager* pm = nullptr;
};

// The wait falls after a pool's first object and then after each further twenty. For 30 objects
// that gives 1 + 20 + 9, and the last object of one pool shares its frame with the first of the
// next. A tag enters the map once its pool is complete.
TEST_F(PoolManagerTest, BuildsOneObjectInTheFirstFrameThenTwentyPerFrame) {
    Service({{"Small", Template("Small"), 5}, {"Large", Template("Large"), 30}});
    struct After {
        std::size_t children;
        std::vector<std::string> keys;
    };
    const std::vector<After> frames = {
        {1, {}},                   // Small 0
        {6, {"Small"}},            // Small 1-4, Small enters the map, Large 0
        {26, {"Small"}},           // Large 1-20
        {35, {"Large", "Small"}},  // Large 21-29, Large enters the map
        {35, {"Large", "Small"}},
    };
    EXPECT_TRUE(Pooled().empty());
    EXPECT_TRUE(Keys().empty());
    for (std::size_t f = 0; f < frames.size(); ++f) {
        Frames(1);
        SCOPED_TRACE("frame " + std::to_string(Frame()));
        EXPECT_EQ(Pooled().size(), frames[f].children);
        EXPECT_EQ(Keys(), frames[f].keys);
        EXPECT_EQ(Told("Spawn").size(), frames[f].children);
        EXPECT_EQ(ActiveCount(), 0);
    }
    // Each queue holds its own pool's copies in creation order.
    const auto& small = pm->PoolDictionary.at("Small");
    const auto& large = pm->PoolDictionary.at("Large");
    ASSERT_EQ(small.size(), 5u);
    ASSERT_EQ(large.size(), 30u);
    for (std::size_t i = 0; i < 35; ++i) {
        EXPECT_EQ(Pooled(i).name, i < 5 ? "Small" : "Large") << i;
        // Large's queue starts at child 5, so child 34 must be its element 29.
        EXPECT_EQ((i < 5 ? small[i] : large[i - 5]).Get(), &Pooled(i)) << i;
    }
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PoolManagerTest, RequestsBeforeThePoolIsBuiltReturnNothingAndChangeNothing) {
    SceneObject& small = Template("Small");
    small.SetLocalPosition({0, 5, 0});
    Service({{"Small", small, 5}, {"Large", Template("Large"), 30}});
    // Counted before any frame, so the later difference is exactly the 5 + 30 pooled copies.
    const std::size_t objectsBefore = GetScene().ObjectCount();
    EXPECT_EQ(Get("Small", 1, Vec3{1, 1, 1}), nullptr);  // before the start step
    Frames(1);
    EXPECT_EQ(Get("Small", 1, Vec3{1, 1, 1}), nullptr);  // its first object exists already
    Frames(1);
    // Large is now where Small was a frame ago: one object exists, but the tag is not in the map
    // yet.
    EXPECT_EQ(Get("Large", 1, Vec3{1, 1, 1}), nullptr);
    Frames(2);
    EXPECT_EQ(Get("Unknown", 1, Vec3{1, 1, 1}), nullptr);

    Frames(90);  // longer than any of those lifetimes
    // Equal lists mean that no "Get" or "Deactive" was recorded, so the refused requests left no
    // delayed switch-off behind either.
    EXPECT_EQ(Told(), std::vector<std::string>(Told("Spawn")));
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(GetScene().ObjectCount(), objectsBefore + 35);
    for (std::size_t i = 0; i < 5; ++i) frame_test::ExpectNear(Pooled(i).Position(), {0, 5, 0});
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PoolManagerTest, HandsOutInTurnWhetherOrNotStillInUse) {
    Service({{"Pair", Template("Pair"), 2}});
    Frames(2);
    const std::size_t objects = GetScene().ObjectCount();
    EXPECT_EQ(Get("Pair", 2), ProbeOf(0));
    EXPECT_EQ(Get("Pair", 2), ProbeOf(1));
    // No frame has run since the first request, so object 0 is still on with its full 2 s left and
    // is handed out again all the same.
    EXPECT_EQ(Get("Pair", 2), ProbeOf(0));
    EXPECT_EQ(ActiveCount(), 2);
    EXPECT_EQ(GetScene().ObjectCount(), objects);  // reuse, no new objects
    EXPECT_EQ(pm->PoolDictionary.at("Pair").size(), 2u);
    EXPECT_EQ(Told("Get"), (std::vector<std::string>{"Get 0", "Get 1", "Get 0"}));
}

// Each request starts its own switch-off, and a later request does not cancel an earlier one. With
// 60 frames to the second, requests at frames 0 and 60 with 2 s each end at frames 120 and 180, so
// the second use lasts one second instead of two.
TEST_F(PoolManagerTest, EarlierLifetimeEndsTheNewerUseOfTheSameObject) {
    Service({{"One", Template("One"), 1}});
    Frames(2);
    const std::int64_t f0 = Frame();
    const double t0 = Time();
    PooledProbe* first = Get("One", 2);
    ASSERT_NE(first, nullptr);
    Frames(60);  // t0 + 1 s
    EXPECT_EQ(Get("One", 2), first);
    Frames(59);
    EXPECT_TRUE(first->Object().ActiveSelf());
    Frames(1);  // t0 + 2 s: the first request's switch-off
    EXPECT_NEAR(Time() - t0, 2.0, 1e-9);
    EXPECT_FALSE(first->Object().ActiveSelf());
    Frames(60);
    EXPECT_FALSE(first->Object().ActiveSelf());
    std::vector<std::int64_t> offs;
    for (const PoolCall& c : calls)
        if (c.what == "Deactive") offs.push_back(c.frame - f0);
    // The object is already off at frame 180, yet the second switch-off still tells it.
    EXPECT_EQ(offs, (std::vector<std::int64_t>{120, 180}));
}

TEST_F(PoolManagerTest, PositionAloneMovesTheObjectAndKeepsItsRotation) {
    SceneObject& t = Template("Placed");
    t.SetLocalEulerAngles({0, 90, 0});
    t.SetLocalPosition({0, 0, 1});
    Service({{"Placed", t, 1}});
    // The pooled objects hang below the service, which is itself placed and turned.
    pm->Object().SetPosition({10, 0, 0});
    pm->Object().SetEulerAngles({0, 45, 0});
    Frames(2);
    SceneObject& o = Pooled(0);
    const Quat before = o.Rotation();
    // The copy keeps the template's local turn below the service: 45 + 90 = 135 degrees about Y.
    frame_test::ExpectSameRotation(before, Quat::Euler({0, 135, 0}));

    ASSERT_EQ(Get("Placed", 1, Vec3{1, 2, 3}), ProbeOf(0));
    // The requested position is taken in world space; as a local one it would be shifted and
    // turned by the service's own placement.
    frame_test::ExpectNear(o.Position(), {1, 2, 3});
    frame_test::ExpectSameRotation(o.Rotation(), before);
    frame_test::ExpectNear(calls.back().position, {1, 2, 3});  // placed before it is told

    // And a rotation alone turns it where it stands.
    const Quat turn = Quat::Euler({0, 0, 30});
    // The pool has one object, so this request gets the same one again, still at the place of the
    // previous request. The rotation is a world rotation too, since the service's 45 degrees do
    // not show in the result.
    ASSERT_EQ(Get("Placed", 1, std::nullopt, turn), ProbeOf(0));
    frame_test::ExpectNear(o.Position(), {1, 2, 3});
    frame_test::ExpectSameRotation(o.Rotation(), turn);
}

TEST_F(PoolManagerTest, ObjectWithoutTheRequestedTypeIsStillHandedOutAndSwitchedOff) {
    Service({{"Plain", Template("Plain"), 2}});
    Frames(2);
    // Text is not on the template, so the result is null, but the object is still placed, switched
    // on, told and given its 0.5 s.
    EXPECT_EQ(pm->GetObjectFromPool<platform::Text>("Plain", Vec3{4, 0, 0}, std::nullopt, 0.5f),
              nullptr);
    EXPECT_TRUE(Pooled(0).ActiveSelf());
    frame_test::ExpectNear(Pooled(0).Position(), {4, 0, 0});
    EXPECT_EQ(Get("Plain", 0.5f), ProbeOf(1));  // it went back into the queue
    // 30 frames are the 0.5 s of both requests, including the one that returned null.
    Frames(30);
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(Told(), (std::vector<std::string>{"Spawn 0", "Spawn 1", "Get 0", "Get 1",
                                                "Deactive 0", "Deactive 1"}));
}

TEST_F(PoolManagerTest, PooledObjectsAreToldInOrder) {
    Service({{"Told", Template("Told"), 2}});
    Frames(2);
    const std::int64_t f0 = Frame();
    Get("Told", 1.0f);
    // The later request has the shorter lifetime, so object 1 must go off at frame 30, before
    // object 0 at frame 60.
    Get("Told", 0.5f);
    Frames(60);
    EXPECT_EQ(Told(), (std::vector<std::string>{"Spawn 0", "Spawn 1", "Get 0", "Get 1",
                                                "Deactive 1", "Deactive 0"}));
    // Stops here on a wrong count, as the fixed indices below would otherwise read past the end.
    ASSERT_EQ(calls.size(), 6u);
    // Spawned already switched off and under the service; told of the hand-out once on, and
    // of the switch-off while still on.
    for (const PoolCall& c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.parent, &pm->Object());
        EXPECT_EQ(c.active, c.what != "Spawn");
    }
    EXPECT_EQ(calls[0].frame, 1);  // frame 1's start pass
    EXPECT_EQ(calls[1].frame, 2);
    EXPECT_EQ(calls[4].frame - f0, 30);
    EXPECT_EQ(calls[5].frame - f0, 60);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(PoolManagerTest, ObjectsWithoutTheInterfaceArePooledAlike) {
    Service({{"Bare", Template("Bare", false), 2}});
    Frames(2);
    // Null because the copy has no probe to return; the next lines show that it was handed out and
    // timed nonetheless.
    EXPECT_EQ(Get("Bare", 1), nullptr);
    EXPECT_TRUE(Pooled(0).ActiveSelf());
    Frames(60);
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AllLines(), 0);
}

TEST_F(PoolManagerTest, PoolWithoutTemplateIsReportedAndDoesNotHoldUpTheNext) {
    Service({{"Broken", nullptr, 3}, {"Fine", Template("Fine"), 1}});
    Frames(2);
    // The missing template still takes up its first frame. "Broken" enters the map in frame 2,
    // when Fine's object is made, and "Fine" follows in frame 3.
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Broken"}));
    // One line for the whole pool, not one for each of the 3 objects asked for.
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_EQ(log.Count("\"Broken\""), 1);
    Frames(1);
    EXPECT_EQ(Keys(), (std::vector<std::string>{"Broken", "Fine"}));
    EXPECT_EQ(Get("Broken", 1), nullptr);
    // Index 0 belongs to Fine, so the broken pool added no child at all.
    EXPECT_EQ(Get("Fine", 1), ProbeOf(0));
    EXPECT_EQ(ErrorLines(), 1);
}

TEST_F(PoolManagerTest, AuthoredPoolListFromSceneFiles) {
    // The template is written below Resources with its extension, while the pool's field refers to
    // it without either.
    folder.Write("Resources/Templates/Probe.json",
                 R"({"root": {"name": "Probe", "components": [{"type": "PoolTestProbe"}]}})");
    folder.Write("Scenes/Pools.json", R"({"objects": [{"name": "Pools", "components": [
        {"type": "PoolManager", "fields": {"Pools": [
            {"Tag": "Probe", "ObjectTemplate": {"template": "Templates/Probe"}, "ObjectCount": 3}]}}]}]})");
    ASSERT_TRUE(LoadScene("Pools"));
    pm = GetScene().FindByName("Pools")->GetComponent<PoolManager>();
    ASSERT_NE(pm, nullptr);
    // Three objects need two frames: one in the first, two in the second, when the tag enters the
    // map.
    Frames(2);
    ASSERT_EQ(Pooled().size(), 3u);
    EXPECT_EQ(Pooled(2).name, "Probe");
    EXPECT_EQ(Get("Probe", 1), ProbeOf(0));
    EXPECT_EQ(Told(), (std::vector<std::string>{"Spawn 0", "Spawn 1", "Spawn 2", "Get 0"}));
}

}  // namespace
