// Instantiating a subtree: copied fields, references remapped into the copy, creation steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/core/Ref.h"

namespace {

using enginetest::Events;
using enginetest::Probe;
using enginetest::Record;
using platform::Ref;
using platform::SceneObject;

class Fitting : public platform::Component {
public:
    std::string id;
    static void Describe(platform::ClassBuilder<Fitting>& c) { c.Field("id", &Fitting::id); }
};

// Holds references of every kind Instantiate has to remap.
class Linker : public platform::Component {
public:
    Ref<SceneObject> child;    // inside the template
    Ref<Fitting> fitting;      // a component inside
    Ref<SceneObject> outside;  // outside: kept
    std::vector<Ref<SceneObject>> list;
    std::vector<Ref<Fitting>> fittings;
    // A plain described value, so it must arrive in the copy unchanged: 5 stays 5.
    int count = 0;
    int scratch = 0;  // not authored: copies start from the default

    // What is listed here is what a copy receives. A field left out, as scratch is, keeps its
    // initializer in the copy: the template holds 9, the copy 0.
    static void Describe(platform::ClassBuilder<Linker>& c) {
        c.Field("child", &Linker::child);
        c.Field("fitting", &Linker::fitting);
        c.Field("outside", &Linker::outside);
        c.Field("list", &Linker::list);
        c.Field("fittings", &Linker::fittings);
        c.Field("count", &Linker::count);
    }

protected:
    // The copy is wired before any of its steps runs.
    void OnCreate() override {
        // The template's own Arm has the template as parent, so a reference left pointing there
        // fails the first test. Hand lies two levels down, which is why the fitting is compared by
        // root. The roots alone would not tell copy from template when the copy is placed under
        // the same holder; the parent test still does.
        bool wired = child && child->Parent() == &Object() && fitting &&
                     &fitting->Object().Root() == &Object().Root();
        Record(Object().name + ".Linker.Create " + (wired ? "wired" : "unwired"));
    }
};

// Looks up, from its creation step, what the scene holds.
class Looker : public platform::Component {
protected:
    // The result shows how much of the scene is present when this step runs; a lookup that finds
    // nothing is recorded as none instead of being followed.
    void OnCreate() override {
        Fitting* f = Object().GetScene()->FindFirstActive<Fitting>();
        SceneObject* tagged = Object().GetScene()->FindWithTag("Later");
        Record(Object().name + ".Looker.Create found " + (f ? f->id : "none") + ", tagged " +
               (tagged ? tagged->name : "none"));
    }
};

// Left out of the registrations in the fixture, so Instantiate meets a class it has no entry for.
class Unregistered : public platform::Component {};

class InstantiateTest : public enginetest::EngineFixture {
protected:
    InstantiateTest() {
        auto& registry = platform::ClassRegistry::Global();
        registry.Register<Fitting>("InstantiateFitting");
        registry.Register<Linker>("InstantiateLinker");
        registry.Register<Looker>("InstantiateLooker");
    }

    //  Templates (inactive holder)
    //  +- T       Probe t1, Linker, Probe t2
    //     +- Arm  Probe a1, Fitting "arm"
    //        +- Hand  Fitting "hand", Probe h1
    //  Dock (outside the template)
    void SetUpTemplate() {
        // With the holder inactive, the template's components take no steps, so what a test
        // records does not come from the template.
        holder = &CreateInactive("Templates");
        dock = &scene().CreateObject("Dock");
        tmpl = &scene().CreateObject("T", holder);
        arm = &scene().CreateObject("Arm", tmpl);
        hand = &scene().CreateObject("Hand", arm);
        tmpl->tag = "Crate";
        tmpl->layer = 7;
        tmpl->SetLocalPosition({1, 2, 3});
        arm->SetLocalPosition({0, 1, 0});
        AddProbe(*tmpl, "t1");
        linker = tmpl->AddComponent<Linker>();
        AddProbe(*tmpl, "t2");
        AddProbe(*arm, "a1");
        armFitting = arm->AddComponent<Fitting>();
        armFitting->id = "arm";
        handFitting = hand->AddComponent<Fitting>();
        handFitting->id = "hand";
        AddProbe(*hand, "h1");

        linker->child = *arm;
        linker->fitting = *handFitting;
        linker->outside = *dock;
        // The list mixes the cases: entries 0 and 2 point into the template and must be remapped,
        // the last one to the copy's root, while entry 1 points outside and must stay.
        linker->list = {*hand, *dock, *tmpl};
        linker->fittings = {*armFitting, *handFitting};
        linker->count = 5;
        // Set away from its default of 0, so that copying it by mistake would show.
        linker->scratch = 9;
        Take();
    }

    // Plain pointers to objects the scene created. They stay null in a test that does not call
    // SetUpTemplate.
    SceneObject* holder = nullptr;
    SceneObject* dock = nullptr;
    SceneObject* tmpl = nullptr;
    SceneObject* arm = nullptr;
    SceneObject* hand = nullptr;
    Linker* linker = nullptr;
    Fitting* armFitting = nullptr;
    Fitting* handFitting = nullptr;
};

// No parent is given, so the copy becomes a root and is active although its template is not; its
// creation steps run inside the Instantiate call. Each component goes through Create and Enable
// before the next one, and an object's components come before its children. Linker records only
// its Create.
TEST_F(InstantiateTest, CopyIsWiredToItselfAndKeepsOutsideTargets) {
    SetUpTemplate();
    SceneObject& copy = scene().Instantiate(*tmpl);
    EXPECT_EQ(Take(), (Events{"T.t1.Create", "T.t1.Enable", "T.Linker.Create wired", "T.t2.Create",
                              "T.t2.Enable", "Arm.a1.Create", "Arm.a1.Enable", "Hand.h1.Create",
                              "Hand.h1.Enable"}));

    ASSERT_NE(&copy, tmpl);
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_TRUE(copy.ActiveInHierarchy());
    EXPECT_EQ(copy.name, "T");
    EXPECT_EQ(copy.tag, "Crate");
    EXPECT_EQ(copy.layer, 7);
    EXPECT_EQ(copy.LocalPosition(), (platform::Vec3{1, 2, 3}));
    ASSERT_EQ(copy.Children().size(), 1u);
    SceneObject& copyArm = *copy.Children()[0];
    ASSERT_EQ(copyArm.Children().size(), 1u);
    SceneObject& copyHand = *copyArm.Children()[0];
    EXPECT_EQ(copyArm.LocalPosition(), (platform::Vec3{0, 1, 0}));
    ASSERT_EQ(copy.Components().size(), 3u);
    EXPECT_EQ(copyHand.Components().size(), 2u);

    Linker* l = copy.GetComponent<Linker>();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l, linker);
    Fitting* copyArmFitting = copyArm.GetComponent<Fitting>();
    Fitting* copyHandFitting = copyHand.GetComponent<Fitting>();
    ASSERT_TRUE(copyArmFitting && copyHandFitting);
    EXPECT_EQ(copyArmFitting->id, "arm");
    EXPECT_EQ(copyHandFitting->id, "hand");
    EXPECT_EQ(l->child.Get(), &copyArm);
    EXPECT_EQ(l->fitting.Get(), copyHandFitting);
    EXPECT_EQ(l->outside.Get(), dock);
    ASSERT_EQ(l->list.size(), 3u);
    EXPECT_EQ(l->list[0].Get(), &copyHand);
    EXPECT_EQ(l->list[1].Get(), dock);
    EXPECT_EQ(l->list[2].Get(), &copy);
    ASSERT_EQ(l->fittings.size(), 2u);
    EXPECT_EQ(l->fittings[0].Get(), copyArmFitting);
    EXPECT_EQ(l->fittings[1].Get(), copyHandFitting);
    EXPECT_EQ(l->count, 5);
    EXPECT_EQ(l->scratch, 0);
    // Four probes: t1 and t2 on the root, a1 on Arm, h1 on Hand.
    EXPECT_EQ(copy.GetComponentsInChildren<Probe>().size(), 4u);
    EXPECT_EQ(copyHand.GetComponent<Probe>()->label, "h1");

    // The template is untouched.
    EXPECT_EQ(linker->child.Get(), arm);
    EXPECT_EQ(linker->fitting.Get(), handFitting);
    EXPECT_EQ(linker->list[2].Get(), tmpl);
    EXPECT_EQ(tmpl->Children().size(), 1u);
    EXPECT_EQ(holder->Children().size(), 1u);
    EXPECT_TRUE(log.Lines().empty());

    // Copy and template share their names, so a template probe that ran by mistake would appear as
    // a second T.t1.Start; each step is expected once.
    EXPECT_EQ(Frame(),
              (Events{"T.t1.Start", "T.t2.Start", "Arm.a1.Start", "Hand.h1.Start", "T.t1.Update",
                      "T.t2.Update", "Arm.a1.Update", "Hand.h1.Update", "T.t1.LateUpdate",
                      "T.t2.LateUpdate", "Arm.a1.LateUpdate", "Hand.h1.LateUpdate"}));
}

TEST_F(InstantiateTest, TwoCopiesAreIndependent) {
    SetUpTemplate();
    SceneObject& first = scene().Instantiate(*tmpl);
    SceneObject& second = scene().Instantiate(*tmpl);
    Take();
    Linker* l1 = first.GetComponent<Linker>();
    Linker* l2 = second.GetComponent<Linker>();
    ASSERT_NE(l1, l2);
    EXPECT_EQ(l1->child->Parent(), &first);
    EXPECT_EQ(l2->child->Parent(), &second);
    EXPECT_EQ(&l1->fitting->Object().Root(), &first);
    EXPECT_EQ(&l2->fitting->Object().Root(), &second);
    EXPECT_EQ(l1->list[2].Get(), &first);
    EXPECT_EQ(l2->list[2].Get(), &second);
    EXPECT_EQ(l1->outside.Get(), l2->outside.Get());

    // Changing or destroying one leaves the other alone.
    l1->fitting->id = "changed";
    EXPECT_EQ(l2->fitting->id, "hand");
    // Taken before the destruction, so the handle can tell afterwards whether the second copy's
    // Arm survived.
    Ref<SceneObject> arm2 = l2->child;
    // Destroy only files the request; the frame that follows carries it out, and the checks need
    // that frame.
    scene().Destroy(first);
    Frames(1);
    EXPECT_TRUE(arm2.Live());
    EXPECT_TRUE(l2->fitting.Live());
    EXPECT_EQ(scene().FindFirstActive<Linker>(), l2);
}

TEST_F(InstantiateTest, InactiveTemplateRootGivesAnInactiveCopy) {
    SetUpTemplate();
    tmpl->SetActive(false);
    // Switched off before it leaves the holder: in the other order the template would become an
    // active root and run its creation steps.
    tmpl->SetParent(nullptr);
    Take();
    SceneObject& copy = scene().Instantiate(*tmpl);
    EXPECT_FALSE(copy.ActiveSelf());
    EXPECT_FALSE(copy.ActiveInHierarchy());
    EXPECT_TRUE(copy.Children()[0]->ActiveSelf());
    EXPECT_EQ(Frame(), Events{});
    // References are remapped during the copy itself, before any step has run.
    EXPECT_EQ(copy.GetComponent<Linker>()->child->Parent(), &copy);

    copy.SetActive(true);
    EXPECT_EQ(Take(), (Events{"T.t1.Create", "T.t1.Enable", "T.Linker.Create wired", "T.t2.Create",
                              "T.t2.Enable", "Arm.a1.Create", "Arm.a1.Enable", "Hand.h1.Create",
                              "Hand.h1.Enable"}));
    EXPECT_FALSE(tmpl->ActiveSelf());
}

TEST_F(InstantiateTest, CopyUnderAParentFollowsItsActivity) {
    SetUpTemplate();
    SceneObject& off = CreateInactive("Off");
    SceneObject& copy = scene().Instantiate(*tmpl, &off);
    EXPECT_EQ(copy.Parent(), &off);
    EXPECT_EQ(off.Children(), (std::vector<SceneObject*>{&copy}));
    EXPECT_TRUE(copy.ActiveSelf());
    // The copy's own flag is on, yet nothing is created while its parent is off.
    EXPECT_EQ(Take(), Events{});
    off.SetActive(true);
    // Nine steps: two each for t1, t2, a1 and h1, and one for Linker.
    EXPECT_EQ(Take().size(), 9u);
}

TEST_F(InstantiateTest, DisabledComponentIsCopiedDisabled) {
    SetUpTemplate();
    // Linker sits between the two probes but is not a Probe, so index 1 is t2.
    Probe* t2 = tmpl->GetComponents<Probe>()[1];
    t2->SetEnabled(false);
    SceneObject& copy = scene().Instantiate(*hand);
    EXPECT_EQ(Take(), (Events{"Hand.h1.Create", "Hand.h1.Enable"}));
    EXPECT_EQ(copy.GetComponent<Fitting>()->id, "hand");

    SceneObject& root = scene().Instantiate(*tmpl);
    Events steps = Take();
    // A disabled component still gets its Create; only Enable is withheld, and the copy carries
    // the flag over.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "T.t2.Create"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "T.t2.Enable"), 0);
    EXPECT_FALSE(root.GetComponents<Probe>()[1]->Enabled());
}

TEST_F(InstantiateTest, CopyMadeDuringTheUpdatePassStartsNextFrame) {
    SetUpTemplate();
    SceneObject& spawner = scene().CreateObject("Spawner");
    Probe& s1 = AddProbe(spawner, "s1");
    // Gets the spawner's own creation and start out of the way, so the expected lists show only
    // its updates beside the copy's steps.
    Frames(1);
    Take();
    bool spawned = false;
    s1.onUpdate = [&](Probe&) {
        if (!spawned) scene().Instantiate(*hand);
        spawned = true;
    };
    // Create and Enable run in the middle of the spawner's update, but Start and Update are left
    // for the next frame.
    EXPECT_EQ(Frame(), (Events{"Spawner.s1.Update", "Hand.h1.Create", "Hand.h1.Enable",
                               "Spawner.s1.LateUpdate"}));
    EXPECT_EQ(Frame(), (Events{"Hand.h1.Start", "Spawner.s1.Update", "Hand.h1.Update",
                               "Spawner.s1.LateUpdate", "Hand.h1.LateUpdate"}));
}

TEST_F(InstantiateTest, UnregisteredComponentIsSkippedWithOneLine) {
    SceneObject& box = CreateInactive("Box");
    box.AddComponent<Unregistered>();
    box.AddComponent<Fitting>()->id = "kept";
    SceneObject& copy = scene().Instantiate(box);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, platform::LogLevel::Error);
    EXPECT_EQ(log.Count("Unregistered"), 1);
    EXPECT_EQ(log.Lines()[0].context, "Box");
    ASSERT_EQ(copy.Components().size(), 1u);
    EXPECT_EQ(copy.GetComponent<Fitting>()->id, "kept");
}

TEST_F(InstantiateTest, CopyUnderTheTemplatesOwnSubtreeCopiesTheOriginalOnly) {
    SetUpTemplate();
    // Makes Hand active, so the copy placed under it runs its steps at once.
    holder->SetActive(true);
    Take();
    SceneObject& copy = scene().Instantiate(*tmpl, hand);
    EXPECT_EQ(copy.Parent(), hand);
    EXPECT_EQ(hand->Children(), (std::vector<SceneObject*>{&copy}));
    ASSERT_EQ(copy.Children().size(), 1u);
    SceneObject& copyArm = *copy.Children()[0];
    ASSERT_EQ(copyArm.Children().size(), 1u);
    // Hand already has the copy as its child when this is checked, but the copied Hand has none.
    // If the walk took in the fresh copy as well, it would find itself again below Hand.
    EXPECT_TRUE(copyArm.Children()[0]->Children().empty());
    EXPECT_EQ(copy.GetComponent<Linker>()->child.Get(), &copyArm);
    EXPECT_EQ(Take(), (Events{"T.t1.Create", "T.t1.Enable", "T.Linker.Create wired", "T.t2.Create",
                              "T.t2.Enable", "Arm.a1.Create", "Arm.a1.Enable", "Hand.h1.Create",
                              "Hand.h1.Enable"}));
}

// Several roots at once (a scene file, a template of several roots): every copy is present and
// active before the first creation step, which may thus find a later root by class or tag,
// and the steps still run object by object in the order given.
TEST_F(InstantiateTest, SeveralRootsAreAllActiveBeforeTheFirstCreationStep) {
    platform::Scene staging(platform::Scene::Dormant{});
    SceneObject& first = staging.CreateObject("First");
    SceneObject& second = staging.CreateObject("Second");
    SceneObject& part = staging.CreateObject("Part", &second);
    SceneObject& asleep = staging.CreateObject("Asleep");
    asleep.SetActive(false);
    first.AddComponent<Looker>();
    AddProbe(first, "f");
    AddProbe(part, "p");
    part.AddComponent<Fitting>()->id = "later";
    part.tag = "Later";
    asleep.AddComponent<Fitting>()->id = "inactive";
    Take();

    // The roots come from a separate scene, and the copies are returned in the order given, so
    // index 2 is the copy of Asleep.
    std::vector<SceneObject*> copies = scene().InstantiateAll({&first, &second, &asleep});
    ASSERT_EQ(copies.size(), 3u);
    // First is created first, yet its Looker already finds Part from the second root. Had each
    // root been finished before the next was added, it would have recorded none twice.
    EXPECT_EQ(Take(), (Events{"First.Looker.Create found later, tagged Part", "First.f.Create",
                              "First.f.Enable", "Part.p.Create", "Part.p.Enable"}));
    EXPECT_FALSE(copies[2]->ActiveInHierarchy());
}

}  // namespace
