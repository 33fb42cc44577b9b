/*
 * Checks when the 2D and 3D physics worlds report that two colliders have begun to touch, and
 * which objects hear of it. Probe components turn each callback into a line of text in the
 * fixture's event record; a test places objects, runs a frame and compares the lines it produced,
 * order included. A contact is reported only when it starts, so several tests run a frame with the
 * objects apart before moving them together. The expected distances rest on the colliders' default
 * sizes, a radius of 0.5 and a box side of 1.
 */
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
    // Tells apart several probes on one object.
    std::string label = "probe";
    bool throws = false;

    // All four kinds are recorded, so a contact sent to the wrong callback shows up as an
    // unexpected line and not just as a missing one.
    void OnTriggerEnter(Collider& other) override { Note("trigger", other.Object()); }
    void OnCollisionEnter(Collider& other) override { Note("collision", other.Object()); }
    void OnTriggerEnter2D(Collider2D& other) override { Note("trigger2D", other.Object()); }
    void OnCollisionEnter2D(Collider2D& other) override { Note("collision2D", other.Object()); }

protected:
    // Recorded so that a test can see whether contacts come before the updates. ContactFrame drops
    // these lines.
    void Update() override { enginetest::Record(Object().name + "." + label + " update"); }

private:
    void Note(const char* kind, const SceneObject& other) {
        // Gives lines such as "Ball.probe collision Wall/Wall", where the part after the slash is
        // the other object's tag.
        enginetest::Record(Object().name + "." + label + " " + kind + " " + other.name + "/" +
                           other.tag);
        // Thrown after the line is recorded, so a failing probe still proves that it was called.
        if (throws) throw std::runtime_error("probe failed");
    }
};

// Place, Probe and ContactFrame are the steps of nearly every test here: put an object in the
// scene, give it a recorder, then run a frame and read what was heard.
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
        // Update lines are found by their text, so an object name or label containing " update"
        // would lose its contact lines as well.
        for (std::string& e : Frame())
            if (e.find(" update") == std::string::npos) out.push_back(std::move(e));
        return out;
    }
};

// The sphere touches when its centre is within 0.5 of the box, whose near face is at x = -0.5. At
// -1 the gap is exactly 0 and counts as touching; at -1.1 it is 0.1 and the contact ends without a
// callback; at -0.9 a new one starts.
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
    // The nearest point of the box is (-0.5, 0.2, 0), 0.3 from the centre, so the contact goes on
    // and is not reported again.
    ball.SetPosition({-0.8f, 0.2f, 0});  // still touching, deeper
    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-1.1f, 0, 0});
    EXPECT_EQ(ContactFrame(), Events{});
    ball.SetPosition({-0.9f, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"Ball.probe collision Wall/Wall", "Wall.probe collision Ball/Player"}));
}

// One trigger flag on either side is enough to turn the callback into the trigger kind for both
// objects.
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
        // Keeps the 3D cases apart. The 2D world ignores z, so there it is switching both objects
        // off at the end of the case that clears the way for the next.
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
        // Sets the starting state, objects apart, so that the move below counts as a beginning.
        EXPECT_EQ(ContactFrame(), Events{});
        // The centre is now 0.2 from the gate's near face at x = -0.5, well inside the radius.
        mover.SetPosition({-0.7f, 0.3f, z});
        const std::string kind = c.kind;
        EXPECT_EQ(ContactFrame(), (Events{"Mover.probe " + kind + " Gate/Finish",
                                          "Gate.probe " + kind + " Mover/Player"}));
        EXPECT_EQ(ContactFrame(), Events{});
        mover.SetActive(false);
        gate.SetActive(false);
    }
}

// A and B overlap in 3D, FlatA and FlatB in 2D, and each pair has a body of the other world only.
// The first frame must therefore stay silent although everything touches from the start.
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
    // The capsule's radius of 0.5 puts its left side at x = 0.7. That is clear of A, which ends at
    // 0.5, but inside B, which reaches 1.0. The walker has no probe, so B's line is the only one.
    walker.SetPosition({1.2f, 0, 0});
    EXPECT_EQ(ContactFrame(), (Events{"B.probe collision Walker/Player"}));

    // Two bodies: the pair is still reported once.
    b.AddComponent<platform::Rigidbody>();
    // Moved below both neighbours for a frame to end its contacts, so that coming back starts them
    // again.
    b.SetPosition({0.5f, -3, 0});
    EXPECT_EQ(ContactFrame(), Events{});
    b.SetPosition({0.5f, 0, 0});
    // B's new 3D body makes the pair A and B report for the first time. B and the walker now have
    // a body each, yet B hears of the walker only once.
    EXPECT_EQ(ContactFrame(),
              (Events{"A.probe collision B/Untagged", "B.probe collision A/Untagged",
                      "B.probe collision Walker/Player"}));
}

// A body on an object makes the colliders below it (down to the next body) parts of one
// compound body: their contacts are reported through it, to the part's object and then to the
// body's object, and parts of one body do not report touching each other.
TEST_F(ContactTest, CollidersBelowABodyReportThroughIt) {
    struct Case {
        const char* name;
        bool twoD;
        bool controller;  // the 3D body is a character controller instead of a rigid body
    };
    const Case cases[] = {{"3D rigid body", false, false},
                          {"3D character controller", false, true},
                          {"2D rigid body", true, false}};
    float depth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        depth += 20;
        // The mast sits beside the hull, touching it, along the axis `side`.
        const Vec3 side = c.twoD ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
        // The 2D world can't tell depths apart, so the 2D case is set off along y instead: the
        // third case has depth 60 and sits at y = 120.
        const Vec3 at = c.twoD ? Vec3{0, depth * 2, 0} : Vec3{0, 0, depth};
        SceneObject& boat = Place("Boat", "Player", at + Vec3{-10, 5, 0});
        SceneObject& hull = scene().CreateObject("Hull", &boat);
        hull.tag = "Part";
        // Undoes the boat's height of 5, which puts the hull level with the wall while the boat's
        // own origin stays above it.
        hull.SetLocalPosition({0, -5, 0});
        SceneObject& mast = scene().CreateObject("Mast", &hull);
        mast.tag = "Part";
        mast.SetLocalPosition(side);
        SceneObject& wall = Place("Wall", "Wall", at);  // a thin slab across `side`
        if (c.twoD) {
            boat.AddComponent<platform::Rigidbody2D>();
            hull.AddComponent<platform::BoxCollider2D>();
            mast.AddComponent<platform::BoxCollider2D>();
            wall.AddComponent<platform::BoxCollider2D>()->SetSize({1, 0.2f});
        } else {
            if (c.controller) {
                // Lifts the controller's own capsule far above the wall, so that only the boxes
                // below it in the hierarchy can make contact.
                boat.AddComponent<platform::CharacterController>()->SetCenter({0, 10, 0});
            } else {
                boat.AddComponent<platform::Rigidbody>();
            }
            hull.AddComponent<platform::BoxCollider>();
            mast.AddComponent<platform::BoxCollider>();
            wall.AddComponent<platform::BoxCollider>()->SetSize({1, 1, 0.2f});
        }
        Probe(boat);
        Probe(hull);
        Probe(mast);
        Probe(wall);
        const std::string kind = c.twoD ? "collision2D" : "collision";
        EXPECT_EQ(ContactFrame(), Events{});
        // The wall spans 0.1 to each side along `side`. The hull spans 0.5 to each side and meets
        // it, while the mast starts at 0.5 and misses it.
        boat.SetPosition(at + Vec3{-1, 5, 0});  // the hull's face touches the wall's
        // The part hears first and then the object with the body. The wall is told of the part
        // that touched, not of the boat. Hull and mast touch each other throughout and report
        // nothing.
        EXPECT_EQ(ContactFrame(),
                  (Events{"Hull.probe " + kind + " Wall/Wall", "Boat.probe " + kind + " Wall/Wall",
                          "Wall.probe " + kind + " Hull/Part"}));
        EXPECT_EQ(ContactFrame(), Events{});
        // Shifting by one whole `side` puts the mast where the hull was. The boat hears of the
        // wall again, since contacts begin per collider and not per body.
        boat.SetPosition(at + Vec3{-1, 5, 0} - side);  // now the mast alone
        EXPECT_EQ(ContactFrame(),
                  (Events{"Mast.probe " + kind + " Wall/Wall", "Boat.probe " + kind + " Wall/Wall",
                          "Wall.probe " + kind + " Mast/Part"}));
        // Switches off the hull and the mast too, as they are children of the boat.
        boat.SetActive(false);
        wall.SetActive(false);
    }
}

// The nearest body above a collider is the one it belongs to; a body of the other world or a
// disabled one does not count.
TEST_F(ContactTest, TheNearestEnabledBodyOfTheColliderWorldOwnsIt) {
    SceneObject& boat = Place("Boat", "Player", {-10, 0, 0});
    boat.AddComponent<platform::Rigidbody>();
    Probe(boat);
    SceneObject& crane = scene().CreateObject("Crane", &boat);
    auto* craneBody = crane.AddComponent<platform::Rigidbody>();
    Probe(crane);
    SceneObject& hook = scene().CreateObject("Hook", &crane);
    hook.AddComponent<platform::SphereCollider>();
    Probe(hook);
    SceneObject& flat = scene().CreateObject("Flat");  // a 2D body over a 3D collider
    flat.AddComponent<platform::Rigidbody2D>();
    SceneObject& buoy = scene().CreateObject("Buoy", &flat);
    buoy.SetPosition({0, 0, 5});
    buoy.AddComponent<platform::SphereCollider>();
    Probe(buoy);
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    // Reaches 6 each way along z, so it covers the hook's path at z = 0 and the buoy at z = 5.
    wall.AddComponent<platform::BoxCollider>()->SetSize({1, 1, 12});
    Probe(wall);
    Frame();

    boat.SetPosition({-1, 0, 0});
    // The boat has a probe and a body as well but gets no line, because the crane's body is nearer
    // to the hook.
    EXPECT_EQ(ContactFrame(),
              (Events{"Hook.probe collision Wall/Wall", "Crane.probe collision Wall/Wall",
                      "Wall.probe collision Hook/Untagged"}));
    // The crane's body switched off: the hook belongs to the boat now.
    craneBody->SetEnabled(false);
    // Moving away and running a frame ends the old contact, so the next touch is a new one and
    // shows who owns the hook now.
    boat.SetPosition({-10, 0, 0});
    Frame();
    boat.SetPosition({-1, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"Hook.probe collision Wall/Wall", "Boat.probe collision Wall/Wall",
                      "Wall.probe collision Hook/Untagged"}));
    // The buoy, touching the wall all along, has no 3D body: nothing from it.
    buoy.SetPosition({0, 0, 5.5f});
    EXPECT_EQ(ContactFrame(), Events{});
}

TEST_F(ContactTest, EveryComponentOfBothObjectsHearsItBeforeTheUpdatePass) {
    SceneObject& ball = Place("Ball", "Player", {-3, 0, 0});
    ball.AddComponent<platform::SphereCollider>();
    ball.AddComponent<platform::Rigidbody>();
    // The throwing probe is added first: its failure must not keep the second probe or the wall
    // from hearing of the contact.
    Probe(ball, "first").throws = true;
    Probe(ball, "second");
    SceneObject& wall = Place("Wall", "Wall", {0, 0, 0});
    wall.AddComponent<platform::BoxCollider>();
    Probe(wall);
    Frame();
    ball.SetPosition({-0.9f, 0, 0});
    // Uses Frame instead of ContactFrame to keep the update lines. Every contact line has to come
    // before the first of them, and the probe that threw still gets its update.
    EXPECT_EQ(Frame(), (Events{"Ball.first collision Wall/Wall", "Ball.second collision Wall/Wall",
                               "Wall.probe collision Ball/Player", "Ball.first update",
                               "Ball.second update", "Wall.probe update"}));
    // The exception is caught and logged under the name of the callback it came from.
    EXPECT_EQ(log.Count("OnCollisionEnter: probe failed"), 1);
}

TEST_F(ContactTest, LeavingTheWorldEndsTheContact) {
    // Starts 0.1 inside the wall's face, so the first frame already reports a contact. The ball
    // stays put from here on; each later report comes from switching something off and on again.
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
    // Without its body the pair no longer qualifies, so the contact ends though both colliders
    // still overlap. Enabling the body starts a new one.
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
    // Neither the frame after the destruction nor the one following it may mention the ball.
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
    // Added after the ball's probe. When the wall is switched off, the wall's own callback has not
    // run yet, and it must still come.
    ball.AddComponent<Deactivator>()->target = &wall;
    Frame();
    ball.SetPosition({-1, 0, 0});
    EXPECT_EQ(ContactFrame(),
              (Events{"Ball.probe collision Wall/Wall", "Wall.probe collision Ball/Player"}));
    EXPECT_FALSE(wall.ActiveSelf());
    // The wall is out of the world by now, so the overlap that remains reports nothing.
    EXPECT_EQ(ContactFrame(), Events{});
}

}  // namespace
