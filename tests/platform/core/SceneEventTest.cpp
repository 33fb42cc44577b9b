/*
 * Checks how a SceneEvent stores and calls its two kinds of listeners: bindings to a component's
 * operation by name, and callbacks added at run time. Probe components and lambdas write a line to
 * a shared journal when called, so each test compares the journal with the expected calls in
 * order. The fixture registers the probe class and points the journal at its own vector before a
 * test body runs. Rejected bindings and destroyed targets are checked through the captured log
 * instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/RefRemap.h"
#include "platform/core/SceneEvent.h"

namespace {

using platform::CallArgument;
using platform::Callback;
using platform::SceneEvent;

// Event fields are remapped by the class registry only if it sees a RemapRefs member.
static_assert(platform::HasRefs<SceneEvent>() && platform::HasRefs<platform::Action<int>>());

using Journal = std::vector<std::string>;
// Component methods and lambdas without captures have no access to the fixture, so they reach its
// entries through this pointer. It is null outside a running test.
Journal* journal = nullptr;

// The journal is not checked for null, so this may be called only between SetUp and TearDown.
void Note(std::string entry) {
    journal->push_back(std::move(entry));
}

class EventProbe : public platform::Component {
public:
    std::string id = "probe";

    void Ping() { Note(id + ".Ping"); }
    void SetFlag(bool b) { Note(id + ".SetFlag:" + (b ? "true" : "false")); }
    void SetCount(int n) { Note(id + ".SetCount:" + std::to_string(n)); }
    void SetRatio(float r) { Note(id + ".SetRatio:" + std::to_string(r)); }
    void SetLabel(std::string s) { Note(id + ".SetLabel:" + s); }
    // An empty Ref is dereferenced on purpose: this throws MissingReference, which gives the tests
    // a bound operation that fails.
    void Fail() { platform::Ref<EventProbe>()->Ping(); }
    // Adds a runtime listener to the event that is calling it. The id is copied at the time of the
    // call, and subscribeTo must be set first.
    void Subscribe() {
        subscribeTo->AddListener([late = id + ".late"] { Note(late); });
    }

    SceneEvent* subscribeTo = nullptr;

    // Bind finds operations by these names, and the parameter type of each method decides which
    // argument it accepts.
    static void Describe(platform::ClassBuilder<EventProbe>& c) {
        c.Operation("Ping", &EventProbe::Ping);
        c.Operation("SetFlag", &EventProbe::SetFlag);
        c.Operation("SetCount", &EventProbe::SetCount);
        c.Operation("SetRatio", &EventProbe::SetRatio);
        c.Operation("SetLabel", &EventProbe::SetLabel);
        c.Operation("Fail", &EventProbe::Fail);
        c.Operation("Subscribe", &EventProbe::Subscribe);
    }
};

// Has no Describe and is never registered, so binding to it has to fail on the class, not on the
// operation name.
class UnregisteredProbe : public platform::Component {};

class SceneEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetStderr(false);
        platform::ClassRegistry::Global().Register<EventProbe>("EventProbe");
        journal = &entries;
    }
    // The entries vector dies with the fixture, so the pointer to it is cleared first.
    void TearDown() override {
        journal = nullptr;
        platform::Log::SetStderr(true);
    }

    std::unique_ptr<EventProbe> MakeProbe(std::string id) {
        auto p = std::make_unique<EventProbe>();
        p->id = std::move(id);
        return p;
    }

    Journal entries;
    platform::LogCapture log;
};

// Adding and binding are interleaved so that plain insertion order would put runtime1 first. Both
// bindings must come before it, b ahead of a because b was bound first.
TEST_F(SceneEventTest, BoundListenersRunBeforeRuntimeOnesInTheirOrder) {
    auto a = MakeProbe("a"), b = MakeProbe("b");
    SceneEvent event;
    event.AddListener([] { Note("runtime1"); });
    ASSERT_TRUE(event.Bind(*b, "Ping"));
    event.AddListener([] { Note("runtime2"); });
    ASSERT_TRUE(event.Bind(*a, "SetCount", 4));

    event.Invoke();
    EXPECT_EQ(entries, (Journal{"b.Ping", "a.SetCount:4", "runtime1", "runtime2"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SceneEventTest, ArgumentKindsAreDelivered) {
    auto p = MakeProbe("p");
    struct Case {
        const char* operation;
        // An empty CallArgument stands for a call without an argument.
        CallArgument argument;
        const char* expected;
    };
    // Floats reach the journal through std::to_string, which prints six decimals, so 2.5 is
    // expected as 2.500000.
    const Case cases[] = {
        {"Ping", {}, "p.Ping"},
        {"SetFlag", true, "p.SetFlag:true"},
        {"SetFlag", false, "p.SetFlag:false"},
        {"SetCount", -12, "p.SetCount:-12"},
        {"SetRatio", 2.5f, "p.SetRatio:2.500000"},
        {"SetLabel", std::string("dock"), "p.SetLabel:dock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        entries.clear();
        SceneEvent event;
        ASSERT_TRUE(event.Bind(*p, c.operation, c.argument));
        event.Invoke();
        EXPECT_EQ(entries, (Journal{c.expected}));
    }
}

// A binding is checked when it is made: unknown operation, unregistered class, and an argument
// that is superfluous, absent or of the wrong kind. A float is not converted for an int parameter,
// even when it is 1.0.
TEST_F(SceneEventTest, BadBindingsAreRejectedWithOneLine) {
    auto p = MakeProbe("p");
    UnregisteredProbe stranger;
    struct Case {
        platform::Component* target;
        const char* operation;
        CallArgument argument;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {p.get(), "Pong", {}, {"EventProbe", "Pong"}},
        {&stranger, "Ping", {}, {"UnregisteredProbe", "Ping", "not registered"}},
        {p.get(), "Ping", 3, {"EventProbe.Ping", "no argument", "an int"}},
        {p.get(), "SetCount", {}, {"EventProbe.SetCount", "an int", "no argument"}},
        {p.get(), "SetCount", 1.0f, {"EventProbe.SetCount", "an int", "a float"}},
        {p.get(), "SetLabel", true, {"EventProbe.SetLabel", "a string", "a bool"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The capture is shared by the whole test, so it is emptied to count the lines of one
        // case.
        log.Clear();
        SceneEvent event;
        EXPECT_FALSE(event.Bind(*c.target, c.operation, c.argument));
        EXPECT_TRUE(event.Bindings().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
        // There is exactly one line, so a count of 1 for each fragment means that this line holds
        // them all.
        for (const char* m : c.mentions) EXPECT_EQ(log.Count(m), 1) << m;
        // A refused binding leaves nothing behind to call, which the empty journal after the loop
        // confirms.
        event.Invoke();
    }
    EXPECT_TRUE(entries.empty());
}

TEST_F(SceneEventTest, DestroyedTargetIsSkippedWithOneWarning) {
    auto gone = MakeProbe("gone"), kept = MakeProbe("kept");
    SceneEvent event;
    ASSERT_TRUE(event.Bind(*gone, "Ping"));
    ASSERT_TRUE(event.Bind(*kept, "Ping"));
    event.AddListener([] { Note("runtime"); });
    gone.reset();
    // If a binding identified its target by slot alone, "successor.Ping" would show up in the
    // journal.
    auto successor = MakeProbe("successor");  // may take the freed slot

    event.Invoke();
    // The lost target does not stop the listeners after it.
    EXPECT_EQ(entries, (Journal{"kept.Ping", "runtime"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(log.Count("Ping"), 1);
    EXPECT_EQ(log.Count("destroyed"), 1);
}

TEST_F(SceneEventTest, RuntimeListenersChangeOnlyFromTheNextInvoke) {
    auto p = MakeProbe("p");
    SceneEvent event;
    ASSERT_TRUE(event.Bind(*p, "Ping"));
    Callback<> later = [] { Note("later"); };
    // Changes the listeners while they are being invoked. The running round still calls "later",
    // already removed, and does not call "added".
    event.AddListener([&] {
        Note("first");
        event.RemoveListener(later);
        event.AddListener([] { Note("added"); });
    });
    event.AddListener(later);

    event.Invoke();
    EXPECT_EQ(entries, (Journal{"p.Ping", "first", "later"}));
    entries.clear();
    // Drops the lambda above as well, so its changes do not repeat in the second round.
    event.RemoveAllListeners();  // the bindings stay
    event.AddListener(later);
    event.AddListener(later);
    // Of two equal listeners one removal takes one, so "later" is still journaled once below.
    EXPECT_TRUE(event.RemoveListener(later));
    // A new lambda equals no stored callback, so nothing is removed and the result is false.
    EXPECT_FALSE(event.RemoveListener([] {}));
    event.Invoke();
    EXPECT_EQ(entries, (Journal{"p.Ping", "later"}));
}

// The set of runtime listeners is fixed before the bound ones run, not between the two groups.
TEST_F(SceneEventTest, ListenerAddedByABoundOneRunsFromTheNextInvoke) {
    auto p = MakeProbe("p");
    SceneEvent event;
    p->subscribeTo = &event;
    ASSERT_TRUE(event.Bind(*p, "Subscribe"));
    event.Invoke();
    EXPECT_TRUE(entries.empty());
    // The first round added one listener and this one adds another, but calls just the first: one
    // "p.late" entry, two listeners stored.
    event.Invoke();
    EXPECT_EQ(entries, (Journal{"p.late"}));
    EXPECT_EQ(event.RuntimeListenerCount(), 2u);
}

TEST_F(SceneEventTest, ExceptionFromABoundListenerPropagates) {
    auto p = MakeProbe("p");
    SceneEvent event;
    ASSERT_TRUE(event.Bind(*p, "Fail"));
    event.AddListener([] { Note("runtime"); });
    // The exception leaves Invoke at the failing binding, so the runtime listener after it is not
    // reached.
    EXPECT_THROW(event.Invoke(), platform::MissingReference);
    EXPECT_TRUE(entries.empty());
}

TEST_F(SceneEventTest, CopiesAreIndependent) {
    auto a = MakeProbe("a"), b = MakeProbe("b");
    SceneEvent original;
    ASSERT_TRUE(original.Bind(*a, "Ping"));
    original.AddListener([] { Note("runtime"); });

    // The copy starts with the binding and the runtime listener. The changes made to it next must
    // not show in the original.
    SceneEvent copy = original;
    ASSERT_TRUE(copy.Bind(*b, "Ping"));
    copy.RemoveAllListeners();

    original.Invoke();
    EXPECT_EQ(entries, (Journal{"a.Ping", "runtime"}));
    entries.clear();
    copy.Invoke();
    EXPECT_EQ(entries, (Journal{"a.Ping", "b.Ping"}));
}

TEST_F(SceneEventTest, RemapPointsBindingsAndRuntimeMethodsIntoTheCopy) {
    auto original = MakeProbe("original"), copy = MakeProbe("copy"), outside = MakeProbe("outside");
    SceneEvent source;
    ASSERT_TRUE(source.Bind(*original, "SetCount", 2));
    ASSERT_TRUE(source.Bind(*outside, "Ping"));
    // A method callback keeps its target object, so it can be remapped like a binding.
    source.AddListener(Callback<>::Method(original.get(), &EventProbe::Ping));

    platform::RefRemap remap;
    // Outside has no entry in the map, so calls to it must stay as they are.
    remap.Add(original->Slot(), copy->Slot());
    SceneEvent instantiated = source;
    platform::RemapRefs(instantiated, remap);  // the path a field of this type takes

    instantiated.Invoke();
    EXPECT_EQ(entries, (Journal{"copy.SetCount:2", "outside.Ping", "copy.Ping"}));
    entries.clear();
    // Remapping changed the copied event in place and left the source pointing at the original.
    source.Invoke();
    EXPECT_EQ(entries, (Journal{"original.SetCount:2", "outside.Ping", "original.Ping"}));
}

}  // namespace
