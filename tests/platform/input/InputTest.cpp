#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

using namespace platform;

// Points at the running fixture's entries and is null between tests, when notes are dropped.
std::vector<std::string>* journal = nullptr;

void Note(std::string entry) {
    if (journal) journal->push_back(std::move(entry));
}

// Notes the callbacks it gets under its object's name and its own label. The label tells apart two
// probes on one object, which shows that both were called and in what order.
class PointerProbe : public Component {
public:
    std::string label = "probe";
    bool throwOnPress = false;

    void OnPointerPress() override {
        Note(Name() + "." + label + ".press");
        // Thrown after the note, so a press that fails is still seen in the journal.
        if (throwOnPress) throw std::runtime_error("press failed");
    }
    void OnPointerRelease() override { Note(Name() + "." + label + ".release"); }
    void Clicked() { Note(Name() + ".bound"); }

    // Gives the method a name under which an event can be bound to it. The button test binds
    // "Clicked" this way.
    static void Describe(ClassBuilder<PointerProbe>& c) {
        c.Operation("Clicked", &PointerProbe::Clicked);
    }
};

class InputTest : public ::testing::Test {
protected:
    static constexpr double kStep = 1.0 / 60;

    InputTest() {
        Log::SetStderr(false);
        // The UI components and the probe are registered before any scene is built, and the
        // probe's registration is what lets a test bind to its operation by name.
        RegisterUiComponents();
        ClassRegistry::Global().Register<PointerProbe>("PointerProbe");
        engine.GetClock().UseFixedStep(kStep);
        journal = &entries;
        // Orthographic, 5 units of half height, looking along +Z: world (x, y) at pixels
        // (540 + 192 x, 960 + 192 y).
        SceneObject& cam = engine.GetScene().CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.SetPosition({0, 0, -10});
        auto* c = cam.AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
    }
    ~InputTest() override {
        // Must come before the engine is destroyed, so that late notes cannot reach the entries.
        journal = nullptr;
        Log::SetStderr(true);
    }

    // Holds for the fixture's camera and a 1080 x 1920 screen: world (0.2, 0.1) is pixel (578.4,
    // 979.2). A change to the camera in the constructor has to be made here too.
    static Vec2 PixelOf(float x, float y) { return {540 + 192 * x, 960 + 192 * y}; }

    // A world object that can be pressed: the collider is what the pointer hits, the probe is what
    // notes it. The default is a cube one unit wide, 192 pixels on the screen.
    SceneObject& Box(std::string name, Vec3 at, Vec3 size = Vec3::One()) {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name));
        o.SetPosition(at);
        o.AddComponent<BoxCollider>()->SetSize(size);
        o.AddComponent<PointerProbe>();
        return o;
    }

    // Queues the events in the order given and runs exactly one step. Called without events, it
    // lets the edges of the frame before run out.
    void Frame(std::vector<InputEvent> events = {}) {
        for (const InputEvent& e : events) engine.GetInput().Queue(e);
        engine.Step(kStep);
    }

    // Empties the journal as it returns it, so each check sees just what came after the one
    // before.
    std::vector<std::string> Take() { return std::exchange(entries, {}); }

    // --- UI
    SceneObject& MakeCanvas(std::string name = "Canvas") {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name));
        o.AddComponent<Canvas>();
        return o;
    }
    // An image at the given screen rectangle (the canvas matches the screen here).
    Image& ImageAt(SceneObject& parent, std::string name, Vec2 min, Vec2 size) {
        SceneObject& o = engine.GetScene().CreateObject(std::move(name), &parent);
        auto* rt = o.AddComponent<RectTransform>();
        // With the anchors and the pivot all at the lower left corner, the anchored position is
        // simply the offset of the rectangle's own corner from its parent's.
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(size);
        // Callers give screen coordinates. Directly under a canvas these are the offset already;
        // under another element that element's corner is taken off first, so such a parent needs a
        // RectTransform.
        Vec2 offset = parent.GetComponent<Canvas>() ? min : min - Corner(parent);
        rt->SetAnchoredPosition(offset);
        return *o.AddComponent<Image>();
    }
    static Vec2 Corner(SceneObject& o) { return o.GetComponent<RectTransform>()->Rect().min; }

    // The image gives the button its area on the screen. The listener keeps its own copy of the
    // name, since it runs long after this call has returned.
    Button& ButtonAt(SceneObject& parent, std::string name, Vec2 min, Vec2 size) {
        Image& image = ImageAt(parent, name, min, size);
        auto* button = image.Object().AddComponent<Button>();
        button->onClick.AddListener([name] { Note(name + ".click"); });
        return *button;
    }

    // A down and an up that arrive within one frame: the up reaches the game a frame later.
    void Tap(Vec2 at) {
        Frame({InputEvent::PointerDown(at), InputEvent::PointerUp(at)});
        Frame();
    }

    std::vector<std::string> entries;
    LogCapture log;
    // Declared last and so destroyed first, while the log capture and the entries still exist.
    Engine engine;
};

TEST_F(InputTest, PressReachesTheHitObjectAndTheReleaseFollowsItAnywhere) {
    SceneObject& target = Box("Target", {0, 0, 0});
    // A second probe on the same object: both get each callback, in the order they were added.
    target.AddComponent<PointerProbe>()->label = "second";
    Box("Other", {3, 0, 0});

    Frame({InputEvent::PointerDown(PixelOf(0.2f, 0.1f))});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.second.press"}));
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_EQ(engine.GetInput().PressedObject(), &target);

    Frame({InputEvent::PointerMove(PixelOf(3, 0))});
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    // The position follows the pointer to the other box, while the press stays with the first.
    EXPECT_EQ(Input::PointerPosition(), PixelOf(3, 0));

    // Released over the other box: the release still goes to the pressed object only.
    Frame({InputEvent::PointerUp(PixelOf(3, 0))});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.release", "Target.second.release"}));
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());

    // An edge lasts for one frame, so an empty one is enough to clear it.
    Frame();
    EXPECT_FALSE(Input::PointerUp());
}

// The camera stands at z = -10, so Near at 1 is closer than Far at 5. Covering, at 3, lies behind
// the flat object at 0 and still wins, because 3D colliders are asked first.
TEST_F(InputTest, TheNearestColliderWinsAnd3DComesBefore2D) {
    Box("Far", {0, 0, 5});
    Box("Near", {0, 0, 1});
    SceneObject& flat = engine.GetScene().CreateObject("Flat");
    flat.SetPosition({2, 2, 0});
    flat.AddComponent<BoxCollider2D>()->SetSize({1, 1});
    flat.AddComponent<PointerProbe>();
    Box("Covering", {2, 2, 3});

    Tap(PixelOf(0, 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Near.probe.press", "Near.probe.release"}));
    Tap(PixelOf(2.2f, 2.2f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Covering.probe.press", "Covering.probe.release"}));
    // With the 3D box out of the way, the same point now reaches the 2D collider.
    engine.GetScene().FindByName("Covering")->SetActive(false);
    Tap(PixelOf(2.2f, 2.2f));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Flat.probe.press", "Flat.probe.release"}));
    Tap(PixelOf(-3, -3));
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, ObjectsBeyondTheFarPlaneAreNotPressed) {
    engine.GetScene().FindByName("Camera")->GetComponent<Camera>()->farClipPlane = 20;
    Box("Beyond", {0, 0, 11});    // its near face is 20.5 from the camera
    // Its sides run from x = 0.5 to 1.5 and those of the other box from -0.5 to 0.5, so each tap
    // has one candidate.
    Box("Inside", {1, 0, 9.4f});  // near face at 18.9
    Tap(PixelOf(0, 0));
    EXPECT_TRUE(Take().empty());
    Tap(PixelOf(1, 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Inside.probe.press", "Inside.probe.release"}));
}

// The polled pointer state of the frame, as game code reads it.
std::string Polled() {
    // "down " and "held " end in a blank and "up" does not, so a press just begun reads "down held
    // " with the blank. A press that the world does not see reads as an empty string.
    return std::string(Input::PointerDown() ? "down " : "") +
           (Input::PointerHeld() ? "held " : "") + (Input::PointerUp() ? "up" : "");
}

// What the game polls in each frame, with the position, and the callbacks sent in it.
struct Seen {
    std::string polled;
    Vec2 position;
    std::vector<std::string> callbacks;
};

// Events that arrive within one frame are spread over the next frames, one pointer edge a
// frame, in arrival order, each at its own position; nothing is dropped.
TEST_F(InputTest, EventsWithinOneFrameReachTheGameInOrderOneEdgeAFrame) {
    struct Case {
        const char* name;
        std::vector<InputEvent> burst;  // all queued before one frame
        std::vector<Seen> frames;       // what the frames from then on show
    };
    const Vec2 a = PixelOf(0, 0), b = PixelOf(1.5f, 0), c = PixelOf(3, 0);
    auto S = [](std::string polled, Vec2 at, std::vector<std::string> callbacks = {}) {
        return Seen{std::move(polled), at, std::move(callbacks)};
    };
    const Case cases[] = {
        {"tap",
         {InputEvent::PointerDown(a), InputEvent::PointerUp(a)},
         {S("down held ", a, {"Target.probe.press"}), S("up", a, {"Target.probe.release"}),
          S("", a)}},
        {"flick",
         {InputEvent::PointerDown(a), InputEvent::PointerMove(b), InputEvent::PointerMove(c),
          InputEvent::PointerUp(c)},
         {S("down held ", a, {"Target.probe.press"}), S("held ", c),
          S("up", c, {"Target.probe.release"}), S("", c)}},
        // The up comes where it was reported, not where the moves led.
        {"release elsewhere",
         {InputEvent::PointerDown(a), InputEvent::PointerMove(b), InputEvent::PointerUp(c)},
         {S("down held ", a, {"Target.probe.press"}), S("held ", b),
          S("up", c, {"Target.probe.release"})}},
        // Hovering before a press goes with it: the down carries its own position.
        {"hover then press",
         {InputEvent::PointerMove(c), InputEvent::PointerDown(a)},
         {S("down held ", a, {"Target.probe.press"}), S("held ", a)}},
        {"two taps",
         {InputEvent::PointerDown(a), InputEvent::PointerUp(a), InputEvent::PointerDown(c),
          InputEvent::PointerUp(c)},
         {S("down held ", a, {"Target.probe.press"}), S("up", a, {"Target.probe.release"}),
          S("down held ", c, {"Other.probe.press"}), S("up", c, {"Other.probe.release"}),
          S("", c)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Box("Target", {0, 0, 0});
        Box("Other", {3, 0, 0});
        Frame(k.burst);
        for (std::size_t i = 0; i < k.frames.size(); ++i) {
            if (i > 0) Frame();
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(Polled(), k.frames[i].polled);
            EXPECT_EQ(Input::PointerPosition(), k.frames[i].position);
            EXPECT_EQ(Take(), k.frames[i].callbacks);
        }
        EXPECT_EQ(engine.GetInput().QueuedCount(), 0u);
        Frame({InputEvent::PointerUp(a)});  // let go of a press the case left held
        Take();
        for (const char* name : {"Target", "Other"})
            engine.GetScene().Destroy(*engine.GetScene().FindByName(name));
        Frame();
    }
}

// Events that come while a burst is still being handed out wait behind it.
TEST_F(InputTest, LaterEventsQueueBehindTheRestOfABurst) {
    Box("Target", {0, 0, 0});
    const Vec2 a = PixelOf(0, 0), b = PixelOf(0.3f, 0);
    Frame({InputEvent::PointerDown(a), InputEvent::PointerUp(a)});
    EXPECT_EQ(Polled(), "down held ");
    Frame({InputEvent::PointerDown(b), InputEvent::PointerUp(b)});
    EXPECT_EQ(Polled(), "up");
    EXPECT_EQ(Input::PointerPosition(), a);
    Frame();
    EXPECT_EQ(Polled(), "down held ");
    EXPECT_EQ(Input::PointerPosition(), b);
    Frame();
    EXPECT_EQ(Polled(), "up");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.probe.release",
                                                "Target.probe.press", "Target.probe.release"}));
}

// A press the interface takes is polled by no one: a tap on a button within one frame clicks
// in that frame, and a world press that follows in the same burst comes a frame later.
TEST_F(InputTest, AnInterfaceTapWithinOneFrameClicksAtOnce) {
    Box("Target", {0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    ButtonAt(canvas, "Play", PixelOf(3, 0) - Vec2{50, 50}, {100, 100});
    Frame({InputEvent::PointerDown(PixelOf(3, 0)), InputEvent::PointerMove(PixelOf(3.1f, 0)),
           InputEvent::PointerUp(PixelOf(3.1f, 0)), InputEvent::PointerDown(PixelOf(0, 0))});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));
    EXPECT_EQ(Polled(), "");
    Frame();
    EXPECT_EQ(Polled(), "down held ");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press"}));
}

// Keys are not held back by a pointer burst beyond their place in it.
TEST_F(InputTest, KeysKeepTheirPlaceAmongPointerEvents) {
    const Vec2 a = PixelOf(0, 0);
    Frame({InputEvent::KeyDown(Key::W), InputEvent::PointerDown(a), InputEvent::KeyDown(Key::D),
           InputEvent::PointerUp(a)});
    EXPECT_TRUE(Input::KeyHeld(Key::W));
    EXPECT_FALSE(Input::KeyHeld(Key::D));
    Frame();
    EXPECT_TRUE(Input::KeyDown(Key::D));
    EXPECT_TRUE(Input::PointerUp());
}

TEST_F(InputTest, NoPointerCallbacksWithoutAMainCamera) {
    Box("Target", {0, 0, 0});
    engine.GetScene().FindByName("Camera")->SetActive(false);
    Frame({InputEvent::PointerDown(PixelOf(0, 0)), InputEvent::PointerUp(PixelOf(0, 0))});
    EXPECT_TRUE(Input::PointerDown());  // the state is kept all the same
    Frame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, AReleaseAfterThePressedObjectIsGoneIsDropped) {
    SceneObject& target = Box("Target", {0, 0, 0});
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press"}));
    engine.GetScene().Destroy(target);
    // A whole frame passes between the destruction and the release, so the pressed object is gone
    // when the release arrives. The polled edge is still set.
    Frame();
    Frame({InputEvent::PointerUp(PixelOf(0, 0))});
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(Input::PointerUp());
}

TEST_F(InputTest, AFailingPressCallbackIsLoggedAndTheOthersStillRun) {
    SceneObject& target = Box("Target", {0, 0, 0});
    target.GetComponent<PointerProbe>()->throwOnPress = true;
    target.AddComponent<PointerProbe>()->label = "second";
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    // The first probe throws and the second is called all the same. The exception ends up in the
    // log once and does not leave the step.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.second.press"}));
    EXPECT_EQ(log.Count("press failed"), 1);
}

TEST_F(InputTest, AButtonAloneIsClickedByADownAndUpOnIt) {
    SceneObject& canvas = MakeCanvas();
    Button& button = ButtonAt(canvas, "Play", {100, 100}, {200, 80});
    auto* bound = canvas.AddComponent<PointerProbe>();
    ASSERT_TRUE(button.onClick.Bind(*bound, "Clicked"));

    Tap({150, 120});
    // The bound operation runs before the listener, although ButtonAt added the listener first.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Canvas.bound", "Play.click"}));

    // Over two frames, edges included.
    Frame({InputEvent::PointerDown({100, 100})});
    // (100, 100) is the lowest corner and (300, 180) the highest, and both count as inside. The
    // element that holds the press is the image, not the button beside it.
    EXPECT_EQ(engine.GetInput().PressedUiElement(), button.Object().GetComponent<Image>());
    Frame({InputEvent::PointerUp({300, 180})});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Canvas.bound", "Play.click"}));
}

// Two halves of a click: down on the button and up outside, then the reverse. The two must not be
// joined into one.
TEST_F(InputTest, AClickNeedsBothTheDownAndTheUpOnTheButton) {
    SceneObject& canvas = MakeCanvas();
    ButtonAt(canvas, "Play", {100, 100}, {200, 80});
    Frame({InputEvent::PointerDown({150, 120})});
    Frame({InputEvent::PointerUp({500, 500})});
    Frame({InputEvent::PointerDown({500, 500})});
    Frame({InputEvent::PointerUp({150, 120})});
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, AClickBlockingImageOverAButtonKeepsItFromBeingClicked) {
    SceneObject& canvas = MakeCanvas();
    ButtonAt(canvas, "Play", {100, 100}, {200, 80});
    Image& blocker = ImageAt(canvas, "Blocker", {0, 0}, {1080, 1920});
    blocker.color.a = 0;  // invisible blockers block all the same
    Tap({150, 120});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.GetInput().PressedUiElement(), nullptr);  // the press is over

    // The blocker lets the button through again in either of two ways: when it stops being a
    // raycast target, or when its object is inactive.
    blocker.raycastTarget = false;
    Tap({150, 120});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));

    blocker.raycastTarget = true;
    blocker.Object().SetActive(false);
    Tap({150, 120});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));
}

TEST_F(InputTest, OnlyWhatIsDrawnLaterBlocks) {
    SceneObject& canvas = MakeCanvas();
    ImageAt(canvas, "Background", {0, 0}, {1080, 1920});  // earlier sibling: drawn beneath
    ButtonAt(canvas, "Play", {100, 100}, {200, 80});
    Tap({150, 120});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));

    // A canvas sorted above blocks even though it comes first in the hierarchy; one sorted
    // below does not.
    SceneObject& overlay = MakeCanvas("Overlay");
    ImageAt(overlay, "Shade", {0, 0}, {1080, 1920});
    // The sorting order decides between canvases. At -1 this shade lies under the first canvas and
    // at 1 over it, with nothing else changed.
    overlay.GetComponent<Canvas>()->sortingOrder = -1;
    Tap({150, 120});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));
    overlay.GetComponent<Canvas>()->sortingOrder = 1;
    Tap({150, 120});
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, ALabelOnAButtonPassesThePressToTheButton) {
    SceneObject& canvas = MakeCanvas();
    Button& button = ButtonAt(canvas, "Play", {100, 100}, {200, 80});
    SceneObject& label = engine.GetScene().CreateObject("Label", &button.Object());
    auto* rt = label.AddComponent<RectTransform>();
    // Anchors at opposite corners and no extra size stretch the label over the whole button, so
    // the tap surely lands on the text.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    label.AddComponent<Text>()->text = "Play";
    Tap({150, 120});
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));

    // Either switch stops the click by itself: interactable off, or the component disabled. The
    // first is turned back on so that the second is tested alone.
    button.interactable = false;
    Tap({150, 120});
    EXPECT_TRUE(Take().empty());
    button.interactable = true;
    button.SetEnabled(false);
    Tap({150, 120});
    EXPECT_TRUE(Take().empty());
}

// The button covers 50 pixels around the box's centre and the box reaches 96, so (0.4, 0.4), which
// is 76.8 pixels out both ways, is on the box but off the button.
TEST_F(InputTest, APressThatBeginsOnTheInterfaceIsNotSeenByTheWorld) {
    Box("Target", {0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    ButtonAt(canvas, "Play", PixelOf(0, 0) - Vec2{50, 50}, {100, 100});
    Tap(PixelOf(0, 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Play.click"}));
    EXPECT_EQ(Polled(), "");

    // Over several frames the world reads no press at all, and the box is not the pressed
    // object, also when the pointer leaves the button for the box.
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    EXPECT_EQ(Polled(), "");
    EXPECT_TRUE(engine.GetInput().InterfaceOwnsPress());
    EXPECT_EQ(engine.GetInput().PressedObject(), nullptr);
    Frame({InputEvent::PointerMove(PixelOf(0.4f, 0.4f))});
    EXPECT_EQ(Polled(), "");
    // The release falls on the bare box and still reaches neither side: the box was never pressed,
    // and the button was left.
    Frame({InputEvent::PointerUp(PixelOf(0.4f, 0.4f))});
    EXPECT_EQ(Polled(), "");
    EXPECT_TRUE(Take().empty());  // released off the button: no click, no world release

    // The next press, on the box alone, is the world's again.
    Frame({InputEvent::PointerDown(PixelOf(0.4f, 0.4f))});
    EXPECT_EQ(Polled(), "down held ");
    EXPECT_FALSE(engine.GetInput().InterfaceOwnsPress());
    Frame({InputEvent::PointerUp(PixelOf(0.4f, 0.4f))});
    EXPECT_EQ(Polled(), "up");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.probe.release"}));
}

// The reverse of the test above: the box owns the press from its start, so the button under the
// release gets no click and the box gets its release.
TEST_F(InputTest, APressThatBeginsInTheWorldStaysTheWorldsAndClicksNoButton) {
    Box("Target", {0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    ButtonAt(canvas, "Next", PixelOf(3, 0) - Vec2{50, 50}, {100, 100});
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    EXPECT_EQ(Polled(), "down held ");
    Frame({InputEvent::PointerMove(PixelOf(3, 0))});
    EXPECT_EQ(Polled(), "held ");  // over the button, still the world's
    Frame({InputEvent::PointerUp(PixelOf(3, 0))});
    EXPECT_EQ(Polled(), "up");
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.probe.release"}));
}

TEST_F(InputTest, AnInterfacePressKeepsItsOwnerWhenItsElementHides) {
    Box("Target", {0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    Button& play = ButtonAt(canvas, "Play", PixelOf(0, 0) - Vec2{50, 50}, {100, 100});
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    // As a menu does that hides itself under the finger: the box now lies bare beneath.
    play.Object().SetActive(false);
    Frame();
    EXPECT_EQ(Polled(), "");
    Frame({InputEvent::PointerUp(PixelOf(0, 0))});
    EXPECT_EQ(Polled(), "");
    EXPECT_TRUE(Take().empty());
}

TEST_F(InputTest, OnlyRaycastTargetsTakePressesFromTheWorld) {
    Box("Target", {0, 0, 0});
    SceneObject& canvas = MakeCanvas();
    // A see-through panel over the whole board, as a HUD's is.
    Image& hud = ImageAt(canvas, "Hud", {0, 0}, {1080, 1920});
    hud.color.a = 0;
    // What counts is this switch and not the colour: the panel is just as invisible in the second
    // half, where it does take the press.
    hud.raycastTarget = false;
    Tap(PixelOf(0, 0));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Target.probe.press", "Target.probe.release"}));

    hud.raycastTarget = true;  // a click blocker keeps the world from the press
    Tap(PixelOf(0, 0));
    EXPECT_TRUE(Take().empty());
}

// Opposite keys cancel out to 0, and two keys for the same direction give -1 and not -2. A key
// that belongs to no axis leaves both at 0.
TEST_F(InputTest, AxesReadTheirKeys) {
    struct Case {
        std::vector<Key> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{Key::A}, -1, 0},
        {{Key::Left}, -1, 0},
        {{Key::D}, 1, 0},
        {{Key::Right}, 1, 0},
        {{Key::W}, 0, 1},
        {{Key::Up}, 0, 1},
        {{Key::S}, 0, -1},
        {{Key::Down}, 0, -1},
        {{Key::A, Key::D}, 0, 0},
        {{Key::Left, Key::A}, -1, 0},
        {{Key::D, Key::S}, 1, -1},
        {{Key::Escape}, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> down, up;
        for (Key k : c.held) {
            down.push_back(InputEvent::KeyDown(k));
            up.push_back(InputEvent::KeyUp(k));
        }
        // All keys of a case go down in one frame and up in the next, and the zero checks after
        // that make sure nothing is carried into the next case.
        Frame(down);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.held.size();
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.held.size();
        Frame(up);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    }
}

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Frame({InputEvent::KeyDown(Key::Escape)});
    EXPECT_TRUE(Input::KeyDown(Key::Escape));
    EXPECT_TRUE(Input::KeyHeld(Key::Escape));
    // Held stays true through the repeat, so code that acts on the edge fires once for a key kept
    // down.
    Frame({InputEvent::KeyDown(Key::Escape)});  // a repeat is no new edge
    EXPECT_FALSE(Input::KeyDown(Key::Escape));
    EXPECT_TRUE(Input::KeyHeld(Key::Escape));
    Frame({InputEvent::KeyUp(Key::Escape)});
    EXPECT_TRUE(Input::KeyUp(Key::Escape));
    EXPECT_FALSE(Input::KeyHeld(Key::Escape));
    Frame();
    EXPECT_FALSE(Input::KeyUp(Key::Escape));
}

TEST_F(InputTest, AnUnknownAxisReadsZeroAndIsReportedOnce) {
    Frame({InputEvent::KeyDown(Key::D)});
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
    // Read twice and reported once, so code that polls a wrong name in each frame does not fill
    // the log.
    EXPECT_EQ(log.Count("Sideways"), 1);
}

// The component queues a release from inside the press callback. Were it taken in the same step,
// the pointer would no longer be held after the first frame; instead one event is left waiting and
// the next frame applies it.
TEST_F(InputTest, EventsQueuedDuringTheInputStepWaitForTheNextFrame) {
    SceneObject& target = Box("Target", {0, 0, 0});
    target.AddComponent<PointerProbe>();
    struct Requeue : Component {
        void OnPointerPress() override {
            Engine::Current().GetInput().Queue(InputEvent::PointerUp({0, 0}));
        }
    };
    target.AddComponent<Requeue>();
    Frame({InputEvent::PointerDown(PixelOf(0, 0))});
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(engine.GetInput().QueuedCount(), 1u);
    Frame();
    EXPECT_TRUE(Input::PointerUp());
}

}  // namespace

namespace {

// The stick feeds the axes only for a press that began on its base; the deflection is the
// finger's offset from the base's centre over the radius, clamped, and comes back to 0.
TEST_F(InputTest, AnOnScreenStickFeedsTheAxesWhileItsOwnPressIsHeld) {
    SceneObject& canvas = MakeCanvas();
    Image& base = ImageAt(canvas, "Stick", {100, 100}, {200, 200});  // centre (200, 200)
    auto* stick = base.Object().AddComponent<OnScreenStick>();
    // The finger at x = 250 is 50 from the centre, which over a radius of 100 gives 0.5.
    stick->radius = 100;
    ImageAt(canvas, "Elsewhere", {600, 100}, {200, 200});
    // The key stays down through the first half, so the vertical axis shows how key and stick are
    // added together.
    engine.GetInput().Queue(InputEvent::KeyDown(Key::W));
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);

    Frame({InputEvent::PointerDown({250, 200})});
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    Frame({InputEvent::PointerMove({200, 0})});  // 200 down: clamped to the radius
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0) << "the key's +1 and the stick's -1";
    // The offset (200, 200) is about 283 long and is cut back to the radius, which leaves about
    // 0.707 each way. Vertically the key adds 1 to that, and the sum of about 1.707 is limited to
    // 1.
    Frame({InputEvent::PointerMove({400, 400})});
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), std::sqrt(0.5f), 1e-5);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1) << "clamped";
    Frame({InputEvent::PointerUp({400, 400})});
    // One more frame runs before the stick is read as centred. W is still down here, so just the
    // horizontal axis is expected to be 0.
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(stick->Deflection(), (Vec2{0, 0}));

    // A press that begins elsewhere and slides over the stick does not take it.
    engine.GetInput().Queue(InputEvent::KeyUp(Key::W));
    Frame({InputEvent::PointerDown({700, 200})});
    Frame({InputEvent::PointerMove({250, 200})});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    Frame({InputEvent::PointerUp({250, 200})});
}

}  // namespace
