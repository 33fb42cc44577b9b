// Lookups: components on an object, its subtree and its ancestors; objects by class and by tag.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace {

using platform::SceneObject;

// The `id` lets a test tell which instance a lookup returned.
class Mark : public platform::Component {
public:
    std::string id;
};
// Derives from `Mark`, so a lookup for `Mark` must find it too, while a lookup for `SubMark` must
// pass over plain marks.
class SubMark : public Mark {};
class Other : public platform::Component {};

class SceneTest : public enginetest::EngineFixture {
protected:
    Mark& AddMark(SceneObject& o, std::string id) {
        Mark* m = o.AddComponent<Mark>();
        m->id = std::move(id);
        return *m;
    }
    SubMark& AddSub(SceneObject& o, std::string id) {
        SubMark* m = o.AddComponent<SubMark>();
        m->id = std::move(id);
        return *m;
    }
    // Keeps the order of the list, so comparing the ids checks the order of a lookup as well as
    // its contents.
    static std::vector<std::string> IdsOf(const std::vector<Mark*>& marks) {
        std::vector<std::string> ids;
        for (const Mark* m : marks) ids.push_back(m->id);
        return ids;
    }
};

using Ids = std::vector<std::string>;

TEST_F(SceneTest, ComponentsOnAnObject) {
    SceneObject& o = scene().CreateObject("O");
    o.AddComponent<Other>();
    Mark& first = AddMark(o, "first");
    AddSub(o, "sub");
    // Both components count as a `Mark`; the one added first wins. Comparing addresses proves it
    // is the same instance.
    EXPECT_EQ(o.GetComponent<Mark>(), &first);
    EXPECT_EQ(IdsOf(o.GetComponents<Mark>()), (Ids{"first", "sub"}));
    EXPECT_EQ(o.GetComponent<SubMark>()->id, "sub");
    EXPECT_EQ(scene().CreateObject("Empty").GetComponent<Mark>(), nullptr);

    // Destruction is deferred: the component can still be found until the frame has been stepped.
    // After that the test no longer touches `first`.
    scene().Destroy(first);
    EXPECT_EQ(o.GetComponent<Mark>(), &first);  // until the end of the frame
    Frames(1);
    EXPECT_EQ(o.GetComponent<Mark>()->id, "sub");
    EXPECT_EQ(IdsOf(o.GetComponents<Mark>()), (Ids{"sub"}));
}

TEST_F(SceneTest, SubtreeLookupIsObjectFirstThenDepthFirst) {
    //  R            (r)
    //  +- C1        (c1)
    //  |  +- G1     (g1a, g1b)
    //  +- C2 off    (c2)
    //  |  +- G2     (g2)
    //  +- C3        (c3)
    //     +- G3 off (g3)
    SceneObject& r = scene().CreateObject("R");
    SceneObject& c1 = scene().CreateObject("C1", &r);
    SceneObject& g1 = scene().CreateObject("G1", &c1);
    SceneObject& c2 = CreateInactive("C2", &r);
    SceneObject& g2 = scene().CreateObject("G2", &c2);
    SceneObject& c3 = scene().CreateObject("C3", &r);
    SceneObject& g3 = CreateInactive("G3", &c3);
    // Added out of hierarchy order, so that creation order would give a different answer.
    AddMark(g1, "g1a");
    AddMark(c3, "c3");
    AddMark(g3, "g3");
    AddMark(g2, "g2");
    AddMark(c2, "c2");
    AddMark(c1, "c1");
    AddMark(r, "r");
    AddSub(g1, "g1b");

    // C2 is off, which hides its whole branch: G2 is on itself but is left out with it. G1's marks
    // come before C3's because the walk finishes C1's branch before going on to the next child.
    EXPECT_EQ(IdsOf(r.GetComponentsInChildren<Mark>()), (Ids{"r", "c1", "g1a", "g1b", "c3"}));
    // With `true` the inactive objects are included, each at its place in the hierarchy and not at
    // the end.
    EXPECT_EQ(IdsOf(r.GetComponentsInChildren<Mark>(true)),
              (Ids{"r", "c1", "g1a", "g1b", "c2", "g2", "c3", "g3"}));
    EXPECT_EQ(r.GetComponentInChildren<Mark>()->id, "r");
    // The walk passes R and C1, whose marks are not of the derived class, and goes down to G1.
    EXPECT_EQ(r.GetComponentInChildren<SubMark>()->id, "g1b");
    // The object the lookup starts from gets no exception: C2 is off, so neither it nor G2 below
    // it is seen.
    EXPECT_EQ(c2.GetComponentInChildren<Mark>(), nullptr);
    EXPECT_EQ(c2.GetComponentInChildren<Mark>(true)->id, "c2");
    EXPECT_TRUE(r.GetComponentsInChildren<Other>(true).empty());

    // Switching C2 on brings back both c2 and g2, but g3 stays out because G3's own switch is
    // still off.
    c2.SetActive(true);
    EXPECT_EQ(IdsOf(r.GetComponentsInChildren<Mark>()),
              (Ids{"r", "c1", "g1a", "g1b", "c2", "g2", "c3"}));
}

TEST_F(SceneTest, ParentLookupStartsAtTheObject) {
    SceneObject& r = scene().CreateObject("R");
    SceneObject& c = scene().CreateObject("C", &r);
    SceneObject& g = scene().CreateObject("G", &c);
    // C gets no mark, so a lookup from C has to climb to R, while one from G stops at G itself.
    AddMark(r, "r");
    r.AddComponent<Other>();
    AddMark(g, "g");
    EXPECT_EQ(g.GetComponentInParent<Mark>()->id, "g");
    EXPECT_EQ(c.GetComponentInParent<Mark>()->id, "r");
    EXPECT_EQ(g.GetComponentInParent<Other>(), r.GetComponent<Other>());
    EXPECT_EQ(g.GetComponentInParent<SubMark>(), nullptr);
}

TEST_F(SceneTest, FirstActiveByClassIsInCreationOrder) {
    SceneObject& a = CreateInactive("A");
    SceneObject& b = scene().CreateObject("B");
    SceneObject& c = scene().CreateObject("C");
    SceneObject& held = CreateInactive("Holder");
    SceneObject& d = scene().CreateObject("D", &held);  // active itself, inactive in hierarchy
    Mark& ma = AddMark(a, "a");
    Mark& mb = AddMark(b, "b");
    AddSub(c, "c");
    AddMark(d, "d");

    // A was created before B but is off, so B's mark is the first active one.
    EXPECT_EQ(scene().FindFirstActive<Mark>(), &mb);
    EXPECT_EQ(scene().FindFirstActive<SubMark>()->id, "c");
    EXPECT_EQ(scene().FindFirstActive<Other>(), nullptr);
    // The next in creation order is C, whose `SubMark` counts as a `Mark`.
    b.SetActive(false);
    EXPECT_EQ(scene().FindFirstActive<Mark>()->id, "c");
    // A takes the first place again: the order is that of creation, not of when an object was last
    // switched on.
    a.SetActive(true);
    EXPECT_EQ(scene().FindFirstActive<Mark>(), &ma);

    scene().Destroy(a);
    scene().Destroy(c);
    Frames(1);
    // A and C are gone, B is off, and D is held back by its inactive parent, so nothing is left to
    // find.
    EXPECT_EQ(scene().FindFirstActive<Mark>(), nullptr);
    // Only the parent is switched; D was on all along and becomes visible through it.
    held.SetActive(true);
    EXPECT_EQ(scene().FindFirstActive<Mark>()->id, "d");
}

TEST_F(SceneTest, FindWithTagGivesTheFirstActiveCarrier) {
    SceneObject& off = CreateInactive("Off");
    SceneObject& first = scene().CreateObject("First");
    SceneObject& second = scene().CreateObject("Second");
    SceneObject& untagged = scene().CreateObject("Plain");
    for (SceneObject* o : {&off, &first, &second}) o->tag = "Dock";

    EXPECT_EQ(untagged.tag, "Untagged");
    EXPECT_TRUE(first.CompareTag("Dock"));
    EXPECT_EQ(scene().FindWithTag("Dock"), &first);
    EXPECT_EQ(scene().FindWithTag("Missing"), nullptr);
    // The default tag can be searched for like any other, and Plain is the one object here that
    // still has it.
    EXPECT_EQ(scene().FindWithTag("Untagged"), &untagged);

    first.SetActive(false);
    EXPECT_EQ(scene().FindWithTag("Dock"), &second);
    scene().Destroy(second);
    // Second leaves the scene only when the frame is stepped. First and Off are both switched off,
    // so no active carrier remains.
    Frames(1);
    EXPECT_EQ(scene().FindWithTag("Dock"), nullptr);
    off.SetActive(true);
    EXPECT_EQ(scene().FindWithTag("Dock"), &off);
}

}  // namespace

// The change count lets a caller keep a "nothing found" answer: it must grow with everything
// that can change what FindFirstActive sees, and stand still while objects only move.
TEST_F(SceneTest, ChangesGrowWithWhatALookupByClassCanSee) {
    // The cases are steps of one story, not independent rows: they share `o`, `child` and `mark`,
    // and each starts from the state the one before left. Reordering them, or running one alone,
    // would break the later ones.
    SceneObject& o = scene().CreateObject("O");
    SceneObject& child = scene().CreateObject("Child", &o);
    struct Case {
        const char* what;
        std::function<void()> act;
        bool grows;
    };
    // Filled in by the first case and used by the one that destroys the component, which works
    // because the lambdas capture it by reference.
    Mark* mark = nullptr;
    const Case cases[] = {
        {"a component added", [&] { mark = &AddMark(child, "m"); }, true},
        {"the object moved",
         [&] {
             o.SetPosition({3, 0, 1});
         },
         false},
        {"a frame stepped", [&] { Frames(1); }, false},
        {"the parent switched off", [&] { o.SetActive(false); }, true},
        {"the parent switched on", [&] { o.SetActive(true); }, true},
        {"the component destroyed",
         [&] {
             // The frame is stepped inside the action so that the deferred destruction has
             // happened when the count is read again. The earlier case that only steps a frame
             // shows that the frame itself adds nothing.
             scene().Destroy(*mark);
             Frames(1);
         },
         true},
        {"the object destroyed",
         [&] {
             // The child's mark is already gone by now, yet removing the object must still raise
             // the count.
             scene().Destroy(child);
             Frames(1);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = scene().Changes();
        c.act();
        // Only growth is checked, not its amount, so a single action may raise the count by more
        // than one.
        EXPECT_EQ(scene().Changes() > before, c.grows);
    }
}
