// Lookups by class answer exactly what dynamic_cast would, for the class itself, its bases,
// interfaces beside Component, and classes it is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace {

using platform::Component;
using platform::SceneObject;

// A chain Shape, Box, Crate with Ball as a sibling branch and Loose outside it, so lookups meet
// exact, base, derived and unrelated classes.
struct Shape : Component {};
struct Box : Shape {};
struct Crate : Box {};
struct Ball : Shape {};
struct Loose : Component {};
// Not a Component, so getting from a Component pointer to it is a cast across to another base,
// which can change the address.
struct Talks {
    virtual ~Talks() = default;
    virtual std::string Say() const = 0;
};
struct Parrot : Component, Talks {
    std::string Say() const override { return "hello"; }
};

// Compares addresses, so it also covers misses, where both sides must be null.
template <class T>
bool Same(Component& c) {
    return c.As<T>() == dynamic_cast<T*>(&c);
}

TEST(ComponentLookupTest, AsAnswersWhatDynamicCastAnswersForEveryPairOfClasses) {
    platform::Engine engine;
    SceneObject& o = engine.GetScene().CreateObject("Holder");
    // The order matters: the checks after the loop use index 2 as the Crate and index 5 as the
    // Parrot.
    std::vector<Component*> all = {o.AddComponent<Shape>(), o.AddComponent<Box>(),
                                   o.AddComponent<Crate>(), o.AddComponent<Ball>(),
                                   o.AddComponent<Loose>(), o.AddComponent<Parrot>()};
    // Twice: the second round reads the answers learnt in the first.
    for (int round = 0; round < 2; ++round) {
        for (Component* c : all) {
            SCOPED_TRACE(std::string(typeid(*c).name()) + " round " + std::to_string(round));
            EXPECT_TRUE(Same<Shape>(*c));
            EXPECT_TRUE(Same<Box>(*c));
            EXPECT_TRUE(Same<Crate>(*c));
            EXPECT_TRUE(Same<Ball>(*c));
            EXPECT_TRUE(Same<Loose>(*c));
            EXPECT_TRUE(Same<Parrot>(*c));
            EXPECT_TRUE(Same<Talks>(*c));
            EXPECT_EQ(c->As<Component>(), c);
            // Checks the const form of the lookup too.
            const Component& k = *c;
            EXPECT_EQ(k.As<Box>(), dynamic_cast<const Box*>(&k));
        }
    }
    EXPECT_EQ(all[2]->As<Shape>(), static_cast<Shape*>(all[2]));
    ASSERT_NE(all[5]->As<Talks>(), nullptr);
    // A virtual call through the result shows that the pointer really refers to the Talks part.
    EXPECT_EQ(all[5]->As<Talks>()->Say(), "hello");
}

TEST(ComponentLookupTest, EveryComponentOfAClassHasItsNumberHoweverItWasMade) {
    platform::ClassRegistry::Global().Register<Crate, Box>("LookupTestCrate");
    platform::Engine engine;
    SceneObject& o = engine.GetScene().CreateObject("Holder");
    // Made by the template, by the registry (as scene files and copies are), and made
    // elsewhere and handed over, where the class is found by its type instead.
    Component* made = o.AddComponent<Crate>();
    Component* created =
        o.AddComponent(platform::ClassRegistry::Global().Find("LookupTestCrate")->Create());
    Component* handed = o.AddComponent(std::unique_ptr<Component>(new Crate));
    const Crate loose;  // never added: its number is found at the first question
    EXPECT_EQ(created->ClassIndex(), made->ClassIndex());
    EXPECT_EQ(handed->ClassIndex(), made->ClassIndex());
    EXPECT_EQ(loose.ClassIndex(), made->ClassIndex());
    EXPECT_NE(created->As<Box>(), nullptr);
    EXPECT_EQ(created->As<Ball>(), nullptr);
    // Bases and siblings have numbers of their own.
    const std::vector<Component*> others = {o.AddComponent<Shape>(), o.AddComponent<Box>(),
                                            o.AddComponent<Ball>(), o.AddComponent<Loose>(),
                                            o.AddComponent<Parrot>()};
    for (std::size_t i = 0; i < others.size(); ++i) {
        EXPECT_NE(others[i]->ClassIndex(), made->ClassIndex());
        for (std::size_t k = i + 1; k < others.size(); ++k)
            EXPECT_NE(others[i]->ClassIndex(), others[k]->ClassIndex());
    }
}

TEST(ComponentLookupTest, GetComponentFindsTheFirstOfTheClassOrADerivedOne) {
    platform::Engine engine;
    SceneObject& o = engine.GetScene().CreateObject("Holder");
    // Lookups return the earliest match in the order of adding. Crate comes before Box here, so
    // asking for Box yields the crate, although an exact Box exists.
    Loose* loose = o.AddComponent<Loose>();
    Ball* ball = o.AddComponent<Ball>();
    Crate* crate = o.AddComponent<Crate>();
    Box* box = o.AddComponent<Box>();
    EXPECT_EQ(o.GetComponent<Shape>(), ball);
    EXPECT_EQ(o.GetComponent<Box>(), crate);
    EXPECT_EQ(o.GetComponents<Box>(), (std::vector<Box*>{crate, box}));
    EXPECT_EQ(o.GetComponents<Shape>(), (std::vector<Shape*>{ball, crate, box}));
    EXPECT_EQ(o.GetComponent<Loose>(), loose);
    EXPECT_EQ(o.GetComponent<Parrot>(), nullptr);
    EXPECT_EQ(o.GetComponent<Talks>(), nullptr);
    EXPECT_EQ(engine.GetScene().FindFirstActive<Box>(), crate);
    // A destroyed one is no longer found.
    engine.GetScene().Destroy(*crate);
    engine.Step(1.0 / 60);
    // With the crate gone, the next match in order is the plain Box.
    EXPECT_EQ(o.GetComponent<Box>(), box);
}

}  // namespace
