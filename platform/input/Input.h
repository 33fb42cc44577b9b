// The pointer and key state of a frame, owned by the engine.
//
// Front ends queue raw events as they arrive; at frame step 4 the engine applies the events
// queued for this frame in order and sends the pointer callbacks:
//   - pointer down: the interface first. When the topmost UI raycast target under the
//     pointer is an active element, the interface owns the press: the world never sees it,
//     neither as press and release callbacks nor through WentDown, Held and WentUp, which
//     read false for it until its release. Otherwise the main camera's ray through the
//     pointer picks the first object hit, 3D colliders first (nearest, up to the far
//     plane), then 2D colliders at the point where the ray crosses z = 0; every component
//     of that object gets OnPointerPress, enabled or not.
//   - pointer up: a world press sends OnPointerRelease to the components that got the press,
//     wherever the pointer is, if they still live; a world press never clicks a button, even
//     when it ends over one. An interface press clicks the button that took it if the
//     topmost UI target under the pointer leads to it again.
// So a tap on a button over a boat starts no drag, and a drag that starts on a boat and
// ends over a button releases the boat and clicks nothing. The press keeps its owner until
// it is released, whatever shows or hides meanwhile (a button that hides its own panel).
// No event is lost between frames, and a frame applies at most one pointer edge (a down or
// an up), in arrival order, each at the position it came with: the events after an edge,
// and an up that follows moves of the held pointer, wait for the next frame. So a press,
// moves and a release that arrive within one frame read as went down in one frame, held at
// the moved position in the next, went up in the one after, and a tap within one frame
// still presses, releases and clicks, over two frames.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Button;
class Component;
class Engine;
class Graphic;
class SceneObject;

enum class Key { A, D, W, S, Left, Right, Up, Down, Escape };
inline constexpr int kKeyCount = 9;

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp };
    Kind kind = Kind::PointerMove;
    Vec2 position;     // screen pixels from the bottom-left corner (pointer events)
    Key key = Key::A;  // key events

    static InputEvent PointerDown(Vec2 p) { return {Kind::PointerDown, p, Key::A}; }
    static InputEvent PointerMove(Vec2 p) { return {Kind::PointerMove, p, Key::A}; }
    static InputEvent PointerUp(Vec2 p) { return {Kind::PointerUp, p, Key::A}; }
    static InputEvent KeyDown(Key k) { return {Kind::KeyDown, {}, k}; }
    static InputEvent KeyUp(Key k) { return {Kind::KeyUp, {}, k}; }
};

class Input {
public:
    // Applied from the next frame's input step on, in the order queued.
    void Queue(const InputEvent& event) { queue_.push_back(event); }
    std::size_t QueuedCount() const { return queue_.size(); }

    // Frame step 4.
    void Step(Engine& engine);

    // This frame's state as the world sees it: a press the interface owns reads as none.
    bool WentDown() const { return wentDown_; }
    bool WentUp() const { return wentUp_; }
    bool Held() const { return held_ && !uiOwnsPress_; }
    // Whether the press that is held now (or was released this frame) began on the interface.
    bool InterfaceOwnsPress() const { return uiOwnsPress_; }
    // The pointer as the interface sees it: held whoever owns the press. For interface
    // controls that follow a finger (an on-screen stick).
    bool InterfaceHeld() const { return held_ && uiOwnsPress_; }
    Vec2 Position() const { return position_; }
    bool IsKeyHeld(Key key) const { return keys_[Index(key)].held; }
    bool IsKeyDown(Key key) const { return keys_[Index(key)].down; }
    bool IsKeyUp(Key key) const { return keys_[Index(key)].up; }
    // "Horizontal": A / Left -1, D / Right +1; "Vertical": S / Down -1, W / Up +1; both
    // directions held read 0. Another name logs one error line (once per name) and reads 0.
    // What an on-screen control feeds the axis (SetAxisFeed) adds to the keys, clamped to
    // -1..1.
    float AxisRaw(std::string_view name) const;
    // An on-screen control's deflection of "Horizontal" or "Vertical", from -1 to 1 (clamped),
    // until it feeds another value; 0 when it lets go.
    void SetAxisFeed(std::string_view name, float value);
    // The object whose components got the current press (nullptr when none or gone), and
    // the UI element that took it.
    SceneObject* PressedObject() const;
    Graphic* PressedUiElement() const;

    // The same, on the current engine.
    static bool PointerDown();
    static bool PointerUp();
    static bool PointerHeld();
    static Vec2 PointerPosition();
    static bool KeyHeld(Key key);
    static bool KeyDown(Key key);
    static bool KeyUp(Key key);
    static float GetAxisRaw(std::string_view name);

private:
    struct KeyState {
        bool held = false, down = false, up = false;
    };
    static constexpr int Index(Key key) { return static_cast<int>(key); }
    static const Input& Current();

    // Whether the world owns the press.
    bool Press(Engine& engine);
    void Release(Engine& engine);

    std::vector<InputEvent> queue_;
    bool wentDown_ = false;
    bool wentUp_ = false;
    bool held_ = false;  // the button is down, whoever owns the press
    bool uiOwnsPress_ = false;
    Vec2 position_;
    std::array<KeyState, kKeyCount> keys_{};
    float horizontalFeed_ = 0, verticalFeed_ = 0;

    Ref<SceneObject> pressedObject_;
    std::vector<Ref<Component>> pressedComponents_;
    Ref<Graphic> pressedUi_;
    Ref<Button> pressedButton_;
    // Unknown axis names already reported, so a per-frame read logs once per engine.
    mutable std::set<std::string, std::less<>> reportedAxes_;
};

}  // namespace platform
