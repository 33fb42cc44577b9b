// A missing reference used by a step is named (class, step, field) once per component and
// step; repeats are counted and told when the component is destroyed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FrameFixture.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"

namespace {

using frame_test::FrameFixture;
using platform::Ref;
using platform::SceneObject;

class Holder : public platform::Component {
public:
    Ref<SceneObject> Anchor;  // stays live
    Ref<SceneObject> Spare;   // left empty
    Ref<SceneObject> Target;
    std::vector<Ref<SceneObject>> Stops;
    platform::SceneEvent OnTick;  // a field whose references the walk must look into
    std::function<void(Holder&)> use;

    static void Describe(platform::ClassBuilder<Holder>& c) {
        c.Field("Anchor", &Holder::Anchor)
            .Field("Spare", &Holder::Spare)
            .Field("Target", &Holder::Target)
            .Field("Stops", &Holder::Stops)
            .Field("OnTick", &Holder::OnTick)
            .Operation("Tick", &Holder::Tick);
    }
    void Tick() {
        if (use) use(*this);
    }

protected:
    void Update() override { Tick(); }
};

// Reads the holder's target on the next frame, as a routine.
platform::Routine ReadTargetNextFrame(Holder* h) {
    co_await platform::NextFrame();
    (void)h->Target->name;
}

// A class with a handle that is not a registered field.
class Unlisted : public platform::Component {
public:
    Ref<SceneObject> hidden;

protected:
    void Update() override { (void)hidden->name; }
};

class MissingReferencesTest : public FrameFixture {
protected:
    MissingReferencesTest() {
        platform::ClassRegistry::Global().Register<Holder>("Holder");
        platform::ClassRegistry::Global().Register<Unlisted>("Unlisted");
    }

    // A holder on "H" whose Anchor, Target and Stops point at live objects, with `use` as
    // what its step does; Target and Stops[1] are then destroyed.
    Holder& MakeHolder(std::function<void(Holder&)> use) {
        Holder& h = *MakeObject("H").AddComponent<Holder>();
        h.Anchor = MakeObject("Anchor");
        h.Target = MakeObject("Target");
        h.Stops = {MakeObject("Stop0"), MakeObject("Stop1")};
        stray = MakeObject("Stray");
        Run();
        GetScene().Destroy(*stray);
        GetScene().Destroy(*h.Target);
        GetScene().Destroy(*h.Stops[1]);
        Run();
        log.Clear();
        h.use = std::move(use);
        return h;
    }

    Ref<SceneObject> stray;  // destroyed, held by no field

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& l : log.Lines()) out.push_back(l.text);
        return out;
    }
};

TEST_F(MissingReferencesTest, TheStepNamesTheFieldThatHoldsTheMissingHandle) {
    struct Case {
        const char* what;
        std::function<void(Holder&)> use;
        std::string line;
    };
    const std::string destroyed = "use of a reference to a destroyed object (repeats are counted)";
    const Case cases[] = {
        {"a destroyed reference", [](Holder& h) { (void)h.Target->name; },
         "Holder.Update: field \"Target\": " + destroyed},
        {"a copy of it",
         [](Holder& h) {
             Ref<SceneObject> copy = h.Target;
             (void)copy->name;
         },
         "Holder.Update: field \"Target\": " + destroyed},
        {"a list entry", [](Holder& h) { (void)h.Stops[1]->name; },
         "Holder.Update: field \"Stops\": " + destroyed},
        {"an empty reference", [](Holder& h) { (void)h.Spare->name; },
         "Holder.Update: field \"Spare\": use of an empty reference (repeats are counted)"},
        {"a handle no field holds", [this](Holder&) { (void)stray->name; },
         "Holder.Update: (field unknown): " + destroyed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(60);
        MakeHolder(c.use);
        Run();
        ASSERT_EQ(Texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(log.Lines()[0].context, "H");
    }
}

TEST_F(MissingReferencesTest, AnUnregisteredFieldIsUnknown) {
    Unlisted& u = *MakeObject("U").AddComponent<Unlisted>();
    u.hidden = MakeObject("Gone");
    Run();
    GetScene().Destroy(*u.hidden);
    Run(2);  // destroyed at the end of the first frame
    EXPECT_EQ(Texts(), std::vector<std::string>{"Unlisted.Update: (field unknown): use of a "
                                                "reference to a destroyed object (repeats are "
                                                "counted)"});
}

TEST_F(MissingReferencesTest, RepeatsAreCountedAndToldWhenTheComponentIsDestroyed) {
    Holder& h = MakeHolder([](Holder& self) { (void)self.Target->name; });
    const std::int64_t first = Frame() + 1;
    Run(60);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(journal.clock->Frame(), first + 59);

    // Another step of the same component is a report of its own.
    h.Invoke("Tick", 0.5f);
    RunTo(Frame() + 30);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].text,
              "Holder.Tick: field \"Target\": use of a reference to a destroyed object "
              "(repeats are counted)");

    GetScene().Destroy(h.Object());
    Run();  // Update fails once more, then H goes
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[2].text,
              "Holder.Update: field \"Target\": missing reference repeated 90 more times");
    EXPECT_EQ(log.Lines()[2].context, "H");
    // The delayed call failed once: nothing to add. And nothing more afterwards.
    Run(5);
    EXPECT_EQ(log.Lines().size(), 3u);
}

TEST_F(MissingReferencesTest, CountsStillPendingAtTheEndOfTheRunAreToldAsTheEngineGoes) {
    MakeHolder([](Holder& self) { (void)self.Stops[1]->name; });
    Run(10);
    engine.reset();
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].text,
              "Holder.Update: field \"Stops\": missing reference repeated 9 more times");
}

TEST_F(MissingReferencesTest, ARoutineStoppedByAMissingReferenceNamesTheField) {
    Holder& h = MakeHolder(nullptr);
    h.StartRoutine(ReadTargetNextFrame(&h));
    Run();
    EXPECT_EQ(Texts(), std::vector<std::string>{"Holder: routine stopped by an error: field "
                                                "\"Target\": use of a reference to a destroyed "
                                                "object"});
}

TEST_F(MissingReferencesTest, ASecondComponentOfTheSameClassIsReportedOnItsOwn) {
    Holder& h = MakeHolder([](Holder& self) { (void)self.Target->name; });
    Holder& twin = *MakeObject("Twin").AddComponent<Holder>();
    twin.Target = h.Target;
    twin.use = h.use;
    Run(3);
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].context, "H");
    EXPECT_EQ(log.Lines()[1].context, "Twin");
}

}  // namespace
