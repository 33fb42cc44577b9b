#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/SphereCollider.h"

namespace {

using enginetest::Events;
using platform::Collider;
using platform::Collider2D;
using platform::SceneObject;
using platform::Vec3;

// Writes each contact-begin callback as "Object.label kind Other/OtherTag".
class ContactProbe : public platform::Component {
public:
    std::string label = "probe";
    bool throws = false;

    void OnTriggerEnter(Collider& other) override { Note("trigger", other.Object()); }
    void OnCollisionEnter(Collider& other) override { Note("collision", other.Object()); }
    void OnTriggerEnter2D(Collider2D& other) override { Note("trigger2D", other.Object()); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("collision2D", other.Object()); }

protected:
    void Update() override { enginetest::Record(Object().name + "." + label + " update"); }

private:
    void Note(const char* kind, const SceneObject& other) {
        enginetest::Record(Object().name + "." + label + " " + kind + " " + other.name + "/" +
                           other.tag);
        if (throws) throw std::runtime_error("probe failed");
    }
};

class ContactTest : public enginetest::EngineFixture {
protected:
    ContactTest() { platform::RegisterPhysicsComponents(); }

    SceneObject& Place(const std::string& name, const std::string& tag, Vec3 position) {
        SceneObject& o = scene().CreateObject(name);
        o.tag = tag;
        o.SetPosition(position);
        return o;
    }
    ContactProbe& Probe(SceneObject& o, std::string label = "probe") {
        auto* p = o.AddComponent<ContactProbe>();
        p->label = std::move(label);
        return *p;
    }
    // Contact events of the next frame, without the update lines.
    Events ContactFrame() {
        Events out;
        for (std::string& e : Frame())
            if (e.find(" update") == std::string::npos) out.push_back(std::move(e));
        return out;
    }
};

TEST_F(ContactTest, CollisionBeginsOncePerStartOfTouching) {
    SceneObject& ball = Place("Ball", "Player", {-3, 0, 0});
    ball.AddComponent<platform::SphereCollider>();  // radius 0.5
    ball.AddComponent<platform::Rigidbody>();
    Probe(ball);
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    wall.AddComponent<platform::BoxCollider>();
    Probe(wall);

    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-1, 0, 0});  // exactly touching the face at -0.5
    EXPECT_EQ(ContactFrame(),
              (Events{"Ball.probe collision Wall/Wall", "Wall.probe collision Ball/Player"}));
    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-0.8f, 0.2f, 0});  // still touching, deeper
    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-1.1f, 0, 0});
    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-0.9f, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"Ball.probe collision Wall/Wall", "Wall.probe collision Ball/Player"}));
}

TEST_F(ContactTest, TriggerOrCollisionFollowsEitherSidesTriggerFlag) {
    struct Case {
        const char* name;
        bool twoD;
        bool bodyIsTrigger, otherIsTrigger;
        const char* kind;
    };
    const Case cases[] = {
        {"3D solid", false, false, false, "collision"},
        {"3D other is trigger", false, false, true, "trigger"},
        {"3D body is trigger", false, true, false, "trigger"},
        {"2D solid", true, false, false, "collision2D"},
        {"2D other is trigger", true, false, true, "trigger2D"},
        {"2D body is trigger", true, true, false, "trigger2D"},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        z += 10;
        SceneObject& mover = Place("Mover", "Player", {-5, 0, z});
        SceneObject& gate = Place("Gate", "Finish", {0, 0, z});
        if (c.twoD) {
            // Different depths: the 2D world looks at x and y only.
            gate.SetPosition({0, 0, z + 3});
            mover.AddComponent<platform::CircleCollider2D>()->isTrigger = c.bodyIsTrigger;
            mover.AddComponent<platform::Rigidbody2D>();
            gate.AddComponent<platform::BoxCollider2D>()->isTrigger = c.otherIsTrigger;
        } else {
            mover.AddComponent<platform::SphereCollider>()->isTrigger = c.bodyIsTrigger;
            mover.AddComponent<platform::Rigidbody>();
            gate.AddComponent<platform::BoxCollider>()->isTrigger = c.otherIsTrigger;
        }
        Probe(mover);
        Probe(gate);
        EXPECT_EQ(ContactFrame(), Events{});
        mover.SetPosition({-0.7f, 0.3f, z});
        const std::string kind = c.kind;
        EXPECT_EQ(ContactFrame(), (Events{"Mover.probe " + kind + " Gate/Finish",
                                          "Gate.probe " + kind + " Mover/Player"}));
        EXPECT_EQ(ContactFrame(), Events{});
        mover.SetActive(false);
        gate.SetActive(false);
    }
}

TEST_F(ContactTest, OnlyPairsWithABodyReport) {
    SceneObject& a = Place("A", "Untagged", {0, 0, 0});
    a.AddComponent<platform::BoxCollider>();
    Probe(a);
    SceneObject& b = Place("B", "Untagged", {0.5f, 0, 0});
    b.AddComponent<platform::BoxCollider>();
    Probe(b);
    SceneObject& flatA = Place("FlatA", "Untagged", {0, 10, 0});
    flatA.AddComponent<platform::BoxCollider2D>();
    SceneObject& flatB = Place("FlatB", "Untagged", {0.5f, 10, 0});
    flatB.AddComponent<platform::BoxCollider2D>();
    Probe(flatB);
    // A 3D body does not make 2D pairs report, nor the reverse.
    flatA.AddComponent<platform::Rigidbody>();
    a.AddComponent<platform::Rigidbody2D>();
    EXPECT_EQ(ContactFrame(), Events{});

    // A character controller is a body.
    SceneObject& walker = Place("Walker", "Player", {3, 0, 0});
    walker.AddComponent<platform::CharacterController>();
    walker.SetPosition({1.2f, 0, 0});
    EXPECT_EQ(ContactFrame(), (Events{"B.probe collision Walker/Player"}));

    // Two bodies: the pair is still reported once.
    b.AddComponent<platform::Rigidbody>();
    b.SetPosition({0.5f, -3, 0});
    EXPECT_EQ(ContactFrame(), Events{});
    b.SetPosition({0.5f, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"A.probe collision B/Untagged", "B.probe collision A/Untagged",
                      "B.probe collision Walker/Player"}));
}

TEST_F(ContactTest, EveryComponentOfBothObjectsHearsItBeforeTheUpdatePass) {
    SceneObject& ball = Place("Ball", "Player", {-3, 0, 0});
    ball.AddComponent<platform::SphereCollider>();
    ball.AddComponent<platform::Rigidbody>();
    Probe(ball, "first").throws = true;
    Probe(ball, "second");
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    wall.AddComponent<platform::BoxCollider>();
    Probe(wall);
    Frame();
    ball.SetPosition({-0.9f, 0, 0});
    EXPECT_EQ(Frame(), (Events{"Ball.first collision Wall/Wall", "Ball.second collision Wall/Wall",
                               "Wall.probe collision Ball/Player", "Ball.first update",
                               "Ball.second update", "Wall.probe update"}));
    EXPECT_EQ(log.Count("OnCollisionEnter: probe failed"), 1);
}

TEST_F(ContactTest, LeavingTheWorldEndsTheContact) {
    SceneObject& ball = Place("Ball", "Player", {-0.9f, 0, 0});
    auto* sphere = ball.AddComponent<platform::SphereCollider>();
    auto* body = ball.AddComponent<platform::Rigidbody>();
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    wall.AddComponent<platform::BoxCollider>();
    Probe(wall);
    EXPECT_EQ(ContactFrame(), (Events{"Wall.probe collision Ball/Player"}));
    sphere->SetEnabled(false);
    EXPECT_EQ(ContactFrame(), Events{});
    sphere->SetEnabled(true);
    EXPECT_EQ(ContactFrame(), (Events{"Wall.probe collision Ball/Player"}));
    body->SetEnabled(false);
    EXPECT_EQ(ContactFrame(), Events{});
    body->SetEnabled(true);
    EXPECT_EQ(ContactFrame(), (Events{"Wall.probe collision Ball/Player"}));
    wall.SetActive(false);
    EXPECT_EQ(ContactFrame(), Events{});
    wall.SetActive(true);
    EXPECT_EQ(ContactFrame(), (Events{"Wall.probe collision Ball/Player"}));
    // A destroyed partner is simply gone; nothing dangles.
    scene().Destroy(ball);
    EXPECT_EQ(ContactFrame(), Events{});
    EXPECT_EQ(ContactFrame(), Events{});
}

TEST_F(ContactTest, ACallbackMayDisableThePartner) {
    // The first side's handler switches the other object off: the other side still gets its
    // callback, since both colliders are still live.
    SceneObject& ball = Place("Ball", "Player", {-3, 0, 0});
    ball.AddComponent<platform::SphereCollider>();
    ball.AddComponent<platform::Rigidbody>();
    Probe(ball);
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    wall.AddComponent<platform::BoxCollider>();
    Probe(wall);
    class Deactivator : public platform::Component {
    public:
        SceneObject* target = nullptr;
        void OnCollisionEnter(Collider&) override { target->SetActive(false); }
    };
    ball.AddComponent<Deactivator>()->target = &wall;
    Frame();
    ball.SetPosition({-1, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"Ball.probe collision Wall/Wall", "Wall.probe collision Ball/Player"}));
    EXPECT_FALSE(wall.ActiveSelf());
    EXPECT_EQ(ContactFrame(), Events{});
}

}  // namespace
