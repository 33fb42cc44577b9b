// The scene-service slot: registration by the creation step, search on a miss, and the slot
// outliving scenes and engines.
#include <gtest/gtest.h>

#include <string>

#include "game/base/Manager.h"
#include "platform/AssetsFolder.h"
#include "platform/EngineFixture.h"
#include "platform/core/Ref.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace {

using enginetest::Events;
using enginetest::Probe;
using enginetest::Record;
using platform::Ref;
using platform::SceneObject;

struct FooService : dockyard::Manager<FooService> {
    int pings = 0;
    void Ping() { ++pings; }

protected:
    void OnCreate() override {
        Manager::OnCreate();
        Record(Object().name + ".Foo.Create");
    }
};

struct BarService : dockyard::Manager<BarService> {};

// Reads the service from its creation step, then may switch an object off.
class ServiceReader : public platform::Component {
public:
    Ref<SceneObject> switchOff;
    Ref<FooService> seen;

    static void Describe(platform::ClassBuilder<ServiceReader>& c) {
        c.Field("switchOff", &ServiceReader::switchOff);
    }

protected:
    void OnCreate() override {
        seen = FooService::Instance();
        Record(Object().name + ".Reader.Create saw " + (seen ? seen->Object().name : "none"));
        if (switchOff) switchOff->SetActive(false);
    }
};

class ManagerTest : public enginetest::EngineFixture {
protected:
    ManagerTest() {
        auto& registry = platform::ClassRegistry::Global();
        registry.Register<FooService>("ManagerTestFoo");
        registry.Register<ServiceReader>("ManagerTestReader");
    }

    FooService& AddFoo(std::string name) {
        return *scene().CreateObject(std::move(name)).AddComponent<FooService>();
    }

    //  Templates (inactive)
    //  +- Services
    //     +- Reader  ServiceReader
    //     +- Foo     FooService
    SceneObject& MakeServicesTemplate() {
        SceneObject& services = scene().CreateObject("Services", &CreateInactive("Templates"));
        scene().CreateObject("Reader", &services).AddComponent<ServiceReader>();
        scene().CreateObject("Foo", &services).AddComponent<FooService>();
        return services;
    }
};

TEST_F(ManagerTest, NoInstanceGivesAnEmptyHandleWhoseUseIsCaught) {
    EXPECT_FALSE(FooService::Instance().Live());
    EXPECT_TRUE(FooService::Instance() == nullptr);
    SceneObject& off = CreateInactive("Off");
    FooService& waiting = *off.AddComponent<FooService>();
    EXPECT_FALSE(FooService::Instance().Live());  // inactive objects are not searched

    Probe& user = AddProbe(scene().CreateObject("User"), "u");
    AddProbe(scene().CreateObject("After"), "1");
    user.onUpdate = [](Probe&) {
        FooService::Instance()->Ping();
        Record("pinged");
    };
    Take();
    EXPECT_EQ(Frame(), (Events{"User.u.Start", "After.1.Start", "User.u.Update", "After.1.Update",
                               "User.u.LateUpdate", "After.1.LateUpdate"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.Count("LifecycleProbe.Update"), 1);
    EXPECT_EQ(log.Count("empty"), 1);

    off.SetActive(true);
    EXPECT_EQ(Take(), (Events{"Off.Foo.Create"}));
    EXPECT_EQ(FooService::Instance().Get(), &waiting);
    EXPECT_EQ(Frame(), (Events{"User.u.Update", "pinged", "After.1.Update", "User.u.LateUpdate",
                               "After.1.LateUpdate"}));
    EXPECT_EQ(waiting.pings, 1);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ManagerTest, LaterCreatedOfTwoIsRegisteredAndSurvivesTheEarlierOnesEnd) {
    FooService& first = AddFoo("Foo1");
    FooService& second = AddFoo("Foo2");
    // A search would give the first; the creation step registered the second.
    EXPECT_EQ(FooService::Instance().Get(), &second);
    EXPECT_FALSE(BarService::Instance().Live());  // one slot per class

    scene().Destroy(first.Object());
    Frames(1);
    EXPECT_EQ(FooService::Instance().Get(), &second);
}

TEST_F(ManagerTest, DestroyingTheRegisteredOneEmptiesTheSlot) {
    FooService& first = AddFoo("Foo1");
    FooService& second = AddFoo("Foo2");
    scene().Destroy(second);
    Frames(1);
    EXPECT_EQ(FooService::Instance().Get(), &first);  // found by search

    // The search registered it: a hit returns it without searching again, so switching it
    // off does not hide it.
    first.Object().SetActive(false);
    EXPECT_EQ(FooService::Instance().Get(), &first);

    scene().Destroy(first.Object());
    Frames(1);
    EXPECT_FALSE(FooService::Instance().Live());
}

TEST_F(ManagerTest, ReadFromAnEarlierCreationStepFindsTheServiceBySearch) {
    SceneObject& services = MakeServicesTemplate();
    Take();
    SceneObject& copy = scene().Instantiate(services);
    EXPECT_EQ(Take(), (Events{"Reader.Reader.Create saw Foo", "Foo.Foo.Create"}));
    FooService* copyFoo = copy.FindChild("Foo")->GetComponent<FooService>();
    ServiceReader* reader = copy.FindChild("Reader")->GetComponent<ServiceReader>();
    ASSERT_TRUE(copyFoo && reader);
    EXPECT_EQ(reader->seen.Get(), copyFoo);
    EXPECT_EQ(FooService::Instance().Get(), copyFoo);
}

TEST_F(ManagerTest, SlotHoldingADestroyedServiceCountsAsEmpty) {
    // The reader registers the copy's service by search, then switches its object off before
    // the service's own creation step: its destruction step never runs to empty the slot.
    SceneObject& services = MakeServicesTemplate();
    services.FindChild("Reader")->GetComponent<ServiceReader>()->switchOff =
        *services.FindChild("Foo");
    SceneObject& copy = scene().Instantiate(services);
    EXPECT_EQ(Take(), (Events{"Reader.Reader.Create saw Foo"}));
    SceneObject& copyFoo = *copy.FindChild("Foo");
    EXPECT_EQ(FooService::Instance().Get(), copyFoo.GetComponent<FooService>());

    scene().Destroy(copyFoo);
    Frames(1);
    EXPECT_FALSE(FooService::Instance().Live());
    FooService& late = AddFoo("Late");
    Take();
    EXPECT_EQ(FooService::Instance().Get(), &late);
}

TEST_F(ManagerTest, SlotOutlivesAnEngine) {
    FooService* inner = nullptr;
    {
        platform::Engine other;
        other.GetClock().UseFixedStep(kStep);
        inner = other.GetScene().CreateObject("Inner").AddComponent<FooService>();
        EXPECT_EQ(FooService::Instance().Get(), inner);
        other.Step(kStep);
        EXPECT_EQ(FooService::Instance().Get(), inner);
    }
    EXPECT_FALSE(FooService::Instance().Live());
    FooService& outer = AddFoo("Outer");
    EXPECT_EQ(FooService::Instance().Get(), &outer);
}

// A scene file whose first top-level object reads the service of a later one: the whole file
// is active before the first creation step, so the search finds it and registers it.
TEST_F(ManagerTest, ACreationStepFindsTheServiceOfALaterTopLevelObjectOfTheSameFile) {
    testing_assets::AssetsFolder folder;
    folder.Write("Scenes/Services.json", R"({"objects": [
        {"name": "Reader", "components": [{"type": "ManagerTestReader"}]},
        {"name": "Holder", "children": [
            {"name": "Foo", "components": [{"type": "ManagerTestFoo"}]}]}]})");
    platform::Resources resources(folder.Assets());
    std::string error;
    ASSERT_TRUE(platform::SceneLoader(resources).LoadSceneInto("Services", scene(), error))
        << error;
    EXPECT_EQ(Take(), (Events{"Reader.Reader.Create saw Foo", "Foo.Foo.Create"}));
    SceneObject* foo = scene().FindByName("Foo");
    ASSERT_TRUE(foo);
    EXPECT_EQ(FooService::Instance().Get(), foo->GetComponent<FooService>());
    EXPECT_EQ(scene().FindByName("Reader")->GetComponent<ServiceReader>()->seen.Get(),
              foo->GetComponent<FooService>());
}

}  // namespace
