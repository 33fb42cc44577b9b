/*
 * Exercises a list of callbacks: how entries compare, how they are removed, and what an invocation
 * does when the list or a target changes under it. Entries append to a journal owned by the
 * fixture, so comparing the journal with an expected list checks both which entries ran and in
 * what order. A log capture beside it shows whether a skipped entry was reported. Several tests
 * invoke twice, because a change made during one invocation shows in the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Action.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/RefRemap.h"

namespace {

using platform::Action;
using platform::Callback;

using Journal = std::vector<std::string>;

// A plain function, wrapped twice below to show that function pointers get no identity of their
// own.
void FreeFunction() {}

// A target for method callbacks. The name it writes tells which instance was reached, and the
// suffix tells which method. It holds the journal by reference, so the journal must outlive it.
class Listener : public platform::Referable {
public:
    Listener(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    void Hit() { journal_.push_back(name_); }
    void Other() { journal_.push_back(name_ + ".other"); }
    void Take(int v) { journal_.push_back(name_ + ":" + std::to_string(v)); }
    void Peek() const { journal_.push_back(name_ + ".peek"); }

private:
    Journal& journal_;
    std::string name_;
};

// Adds nothing of its own. It lets a test name an inherited method through the derived class.
class Derived : public Listener {
public:
    using Listener::Listener;
};

class ActionTest : public ::testing::Test {
protected:
    // Keeps expected warnings off the console while the capture still receives them. TearDown
    // turns the output back on for later tests.
    void SetUp() override { platform::Log::SetStderr(false); }
    void TearDown() override { platform::Log::SetStderr(true); }

    Journal journal;
    platform::LogCapture log;
};

TEST_F(ActionTest, RemoveTakesTheLastEqualEntry) {
    // Both identity kinds: a method, and a copied plain callable.
    Listener a(journal, "A"), b(journal, "B");
    Callback<> plainA = [this] { journal.push_back("A"); };
    Callback<> plainB = [this] { journal.push_back("B"); };
    struct Case {
        const char* name;
        Callback<> first, second;
    };
    const Case cases[] = {
        {"method", Callback<>::Method(&a, &Listener::Hit), Callback<>::Method(&b, &Listener::Hit)},
        {"plain", plainA, plainB},
    };
    // The list A, B, A loses its last A and leaves A, B. Removing the first A instead would leave
    // B, A, which has the same count, so the journal is what tells the two apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Action<> action;
        action += c.first;
        action += c.second;
        action += c.first;
        action -= c.first;
        EXPECT_EQ(action.Count(), 2u);
        action.Invoke();
        EXPECT_EQ(journal, (Journal{"A", "B"}));
    }
}

TEST_F(ActionTest, RemovingAnAbsentEntryChangesNothing) {
    Listener a(journal, "A"), b(journal, "B");
    Action<> empty;
    EXPECT_FALSE(empty.Remove(Callback<>::Method(&a, &Listener::Hit)));
    EXPECT_TRUE(empty.Empty());

    Action<> action;
    // Kept as a bare lambda, not a Callback, so each use below wraps it anew and gets a new
    // identity. The later Remove(body) therefore finds no match, even though the code is the same.
    auto body = [this] { journal.push_back("lambda"); };
    action += body;
    action += Callback<>::Method(&a, &Listener::Hit);
    // Same body built again, same method on another target, another method on the same target.
    EXPECT_FALSE(action.Remove(body));
    EXPECT_FALSE(action.Remove(Callback<>::Method(&b, &Listener::Hit)));
    EXPECT_FALSE(action.Remove(Callback<>::Method(&a, &Listener::Other)));
    EXPECT_EQ(action.Count(), 2u);
    action.Invoke();
    EXPECT_EQ(journal, (Journal{"lambda", "A"}));
}

TEST_F(ActionTest, CallbackIdentity) {
    Derived a(journal, "A");
    Listener b(journal, "B");
    Callback<> lambda = [] {};
    Callback<> lambdaCopy = lambda;
    std::vector<Callback<>> fromOneExpression;
    // The loop evaluates one lambda expression twice, which gives two callbacks around the same
    // closure type. They must still differ, so identity cannot rest on the type alone.
    for (int i = 0; i < 2; ++i) fromOneExpression.emplace_back([] {});
    Callback<> function = &FreeFunction;

    struct Case {
        const char* name;
        Callback<> x, y;
        bool equal;
    };
    const Case cases[] = {
        {"copy of a lambda", lambda, lambdaCopy, true},
        {"same lambda expression built twice", fromOneExpression[0], fromOneExpression[1], false},
        {"function pointer wrapped twice", function, Callback<>(&FreeFunction), false},
        {"same method, same target", Callback<>::Method(&a, &Listener::Hit),
         Callback<>::Method(&a, &Listener::Hit), true},
        {"method named through the derived class", Callback<>::Method(&a, &Derived::Hit),
         Callback<>::Method(&a, &Listener::Hit), true},
        {"same method, other target", Callback<>::Method(&a, &Listener::Hit),
         Callback<>::Method(&b, &Listener::Hit), false},
        {"other method, same target", Callback<>::Method(&a, &Listener::Hit),
         Callback<>::Method(&a, &Listener::Other), false},
        {"const method", Callback<>::Method(&b, &Listener::Peek),
         Callback<>::Method(&b, &Listener::Peek), true},
        {"method against lambda", Callback<>::Method(&a, &Listener::Hit), lambda, false},
        {"guarded copy", Callback<>(&a, [] {}), Callback<>(&a, [] {}), false},
        {"empty", Callback<>(), Callback<>(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.x == c.y, c.equal);
        // Equality must be symmetric, which matters most for the mixed row of a method against a
        // lambda.
        EXPECT_EQ(c.y == c.x, c.equal);
    }
    Callback<> guarded(&a, [] {});
    Callback<> guardedCopy = guarded;
    // Two guarded callbacks built separately differ in the table above, but a copy shares the
    // identity of its source.
    EXPECT_TRUE(guarded == guardedCopy);
}

TEST_F(ActionTest, RemovingALaterEntryDuringInvokeTakesEffectNextTime) {
    Listener b(journal, "B");
    Action<> action;
    // Captures the action by reference and edits it while it is running. B is already part of the
    // running invocation, so it still fires once and is gone from the second.
    Callback<> removesB = [&] {
        journal.push_back("A");
        action -= Callback<>::Method(&b, &Listener::Hit);
    };
    action += removesB;
    action += Callback<>::Method(&b, &Listener::Hit);

    action.Invoke();
    EXPECT_EQ(journal, (Journal{"A", "B"}));
    journal.clear();
    action.Invoke();
    EXPECT_EQ(journal, (Journal{"A"}));
}

TEST_F(ActionTest, AddingDuringInvokeTakesEffectNextTime) {
    Action<> action;
    int added = 0;
    action += [&] {
        journal.push_back("A");
        // The counter adds C on the first run alone. Without it each invocation would append
        // another entry.
        if (added++ == 0) action += [&] { journal.push_back("C"); };
    };
    action += [&] { journal.push_back("B"); };

    action.Invoke();
    EXPECT_EQ(journal, (Journal{"A", "B"}));
    journal.clear();
    action.Invoke();
    EXPECT_EQ(journal, (Journal{"A", "B", "C"}));
}

TEST_F(ActionTest, ClearingOrDestroyingTheActionDuringInvokeFinishesTheSnapshot) {
    struct Holder {
        Action<> action;
    };
    // On the heap so that an entry can destroy the action that is running it. The first entry
    // empties the list and the second frees it, yet the third must still run. That third entry
    // touches nothing in the holder, so it stays valid after the reset.
    auto holder = std::make_unique<Holder>();
    holder->action += [&] { holder->action.Clear(); };
    holder->action += [&] { holder.reset(); };
    holder->action += [&] { journal.push_back("after"); };

    // Runs on a destroyed Action's entries; ASan catches any read of the freed list.
    holder->action.Invoke();
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(journal, (Journal{"after"}));
}

TEST_F(ActionTest, MethodOnADestroyedTargetLogsAndSkips) {
    auto gone = std::make_unique<Listener>(journal, "gone");
    Listener kept(journal, "kept");
    Action<int> action;
    // The callback does not keep its target alive: the unique_ptr remains the sole owner, and the
    // reset below destroys the listener while its entry is still in the list.
    action += Callback<int>::Method(gone.get(), &Listener::Take);
    action += Callback<int>::Method(&kept, &Listener::Take);
    gone.reset();
    // Likely the same slot index and even the same address: the generation must tell them apart.
    auto successor = std::make_unique<Listener>(journal, "successor");

    action.Invoke(3);
    EXPECT_EQ(journal, (Journal{"kept:3"}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Warning);
    EXPECT_EQ(log.Count("destroyed"), 1);
    // The warning has to name the class of the lost target, so that the log line can be traced to
    // a subscriber.
    EXPECT_EQ(log.Count("Listener"), 1);
}

TEST_F(ActionTest, GuardedCallableIsSkippedSilentlyOnceTheOwnerIsGone) {
    auto owner = std::make_unique<Listener>(journal, "owner");
    Action<> action;
    // The owner here is a lifetime guard, not a call target. Once it is gone the callable is
    // skipped without a warning, unlike a method callback, whose lost target is logged.
    action += Callback<>(owner.get(), [&] { journal.push_back("guarded"); });

    action.Invoke();
    owner.reset();
    action.Invoke();
    EXPECT_EQ(journal, (Journal{"guarded"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ActionTest, ExceptionFromAnEntryPropagatesAndStopsTheRest) {
    Action<> action;
    action += [&] { journal.push_back("first"); };
    // Dereferencing an empty Ref throws MissingReference, which makes this the failing entry in
    // the middle.
    action += [] { platform::Ref<Listener>()->Hit(); };
    action += [&] { journal.push_back("third"); };

    EXPECT_THROW(action.Invoke(), platform::MissingReference);
    EXPECT_EQ(journal, (Journal{"first"}));
    // The exception leaves the list whole, and the next invocation starts again from the first
    // entry.
    EXPECT_EQ(action.Count(), 3u);
    EXPECT_THROW(action.Invoke(), platform::MissingReference);
    EXPECT_EQ(journal, (Journal{"first", "first"}));
}

TEST_F(ActionTest, EveryEntryGetsItsOwnCopyOfTheArguments) {
    Action<std::string, int> action;
    std::string taken;
    // Moves the string out of its parameter. If the entries shared one argument, the second could
    // see a moved-from string instead of writing "dock7".
    action += [&](std::string s, int) { taken = std::move(s); };
    action += [&](std::string s, int n) { journal.push_back(s + std::to_string(n)); };
    action.Invoke("dock", 7);
    EXPECT_EQ(taken, "dock");
    EXPECT_EQ(journal, (Journal{"dock7"}));
}

TEST_F(ActionTest, NullCallablesAreNotAdded) {
    Action<> action;
    void (*none)() = nullptr;
    // A null function pointer and an empty std::function leave nothing to call, so neither becomes
    // an entry.
    action += none;
    action += std::function<void()>();
    action += Callback<>::Method(static_cast<Listener*>(nullptr), &Listener::Hit);
    // A null target is kept (it reads as destroyed); null functions are not.
    EXPECT_EQ(action.Count(), 1u);
    action.Invoke();
    EXPECT_EQ(log.Count("destroyed"), 1);
}

TEST_F(ActionTest, RemapPointsMethodsIntoTheCopyAndLeavesTheRest) {
    auto original = std::make_unique<Listener>(journal, "original");
    Listener copy(journal, "copy"), outside(journal, "outside");
    Action<> source;
    source += Callback<>::Method(original.get(), &Listener::Hit);
    source += Callback<>::Method(&outside, &Listener::Hit);
    source += [&] { journal.push_back("lambda"); };
    source += Callback<>(original.get(), [&] { journal.push_back("guarded"); });

    platform::RefRemap remap;
    // Maps the slot of the original to that of the copy. The outside listener has no mapping, so
    // its entry must keep its target.
    remap.Add(original->Slot(), copy.Slot());
    Action<> instantiated = source;
    instantiated.RemapRefs(remap);

    instantiated.Invoke();
    EXPECT_EQ(journal, (Journal{"copy", "outside", "lambda", "guarded"}));
    journal.clear();
    source.Invoke();  // the copy's remap must not reach the list it was copied from
    EXPECT_EQ(journal, (Journal{"original", "outside", "lambda", "guarded"}));

    // The guard stays on the original its lambda captured.
    original.reset();
    journal.clear();
    instantiated.Invoke();
    EXPECT_EQ(journal, (Journal{"copy", "outside", "lambda"}));
    // A remapped entry equals a method callback built directly on the copy, so it can be removed
    // that way. Three entries remain, including the guarded one: a dead owner makes it skip but
    // does not erase it.
    EXPECT_TRUE(instantiated.Remove(Callback<>::Method(&copy, &Listener::Hit)));
    EXPECT_EQ(instantiated.Count(), 3u);
}

}  // namespace
