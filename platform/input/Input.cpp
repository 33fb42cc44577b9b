#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace platform {
namespace {

// The button a press on `element` reaches: the first active, enabled one on the element's
// object or above it. A non-interactable button still takes the press and swallows it.
Button* ButtonFor(const Graphic* element) {
    if (!element) return nullptr;
    for (const SceneObject* o = &element->Object(); o; o = o->Parent())
        for (Button* b : o->GetComponents<Button>())
            if (b->IsActiveAndEnabled()) return b;
    return nullptr;
}

// The first object the camera's ray hits: the nearest 3D collider up to the far plane, else
// a 2D collider at the point where the ray crosses the 2D plane (z = 0; the ray's origin
// when it runs along the plane or away from it).
SceneObject* PickWorldObject(PhysicsWorld& physics, const Camera& camera, Vec2 pixels) {
    Ray ray = camera.ScreenPointToRay(pixels);
    // The clip planes measure depth along the view axis, so the depth range is divided by along to
    // get a length on the ray: a range of 100 with along 0.8 gives a reach of 125. The threshold
    // keeps a sideways ray from dividing by about zero.
    float along = Dot(ray.direction, camera.Object().Forward());
    float reach = along > 1e-6f ? (camera.farClipPlane - camera.nearClipPlane) / along
                                : PhysicsWorld::kInfinity;
    RaycastHit hit;
    if (reach > 0 && physics.Raycast(ray.origin, ray.direction, hit, reach)) return hit.object;

    Vec2 point{ray.origin.x, ray.origin.y};
    if (std::fabs(ray.direction.z) > 1e-6f) {
        // Solves origin.z + t * direction.z = 0: from z = -10 with direction.z 0.5, t is 20. A t
        // of zero or less leaves the point at the ray's origin.
        float t = -ray.origin.z / ray.direction.z;
        if (t > 0) point = {ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t};
    }
    Collider2D* flat = physics.OverlapBox2D(point, {0, 0});
    return flat ? &flat->Object() : nullptr;
}

}  // namespace

void Input::Step(Engine& engine) {
    wentDown_ = wentUp_ = false;
    if (!held_) uiOwnsPress_ = false;
    for (KeyState& k : keys_) k.down = k.up = false;
    // Events queued by the callbacks below wait for the next frame.
    std::vector<InputEvent> events;
    events.swap(queue_);
    std::size_t taken = 0;
    bool movedWhileHeld = false;
    for (; taken < events.size(); ++taken) {
        const InputEvent& e = events[taken];
        // The world sees one pointer edge a frame: a grab reads the position of its own
        // down, and the path a held pointer took shows for a frame before its release. A
        // press the interface takes is polled by no one, so it may end in the same frame.
        const bool edge = (e.kind == InputEvent::Kind::PointerDown && !held_) ||
                          (e.kind == InputEvent::Kind::PointerUp && held_);
        if (edge && movedWhileHeld && !uiOwnsPress_) break;
        switch (e.kind) {
            case InputEvent::Kind::PointerMove:
                position_ = e.position;
                if (held_) movedWhileHeld = true;
                break;
            case InputEvent::Kind::PointerDown:
                position_ = e.position;
                if (held_) break;  // a second down without an up is only a move
                held_ = true;
                if (Press(engine)) wentDown_ = true;
                break;
            case InputEvent::Kind::PointerUp:
                position_ = e.position;
                if (!held_) break;
                held_ = false;
                if (!uiOwnsPress_) wentUp_ = true;
                Release(engine);
                break;
            case InputEvent::Kind::KeyDown: {
                KeyState& k = keys_[Index(e.key)];
                if (!k.held) k.held = k.down = true;
                break;
            }
            case InputEvent::Kind::KeyUp: {
                KeyState& k = keys_[Index(e.key)];
                if (k.held) {
                    k.held = false;
                    k.up = true;
                }
                break;
            }
        }
        if (edge && !(e.kind == InputEvent::Kind::PointerDown && uiOwnsPress_)) {
            ++taken;
            break;
        }
    }
    // What this frame did not take goes first next frame, before anything queued since.
    if (taken < events.size())
        queue_.insert(queue_.begin(), events.begin() + static_cast<std::ptrdiff_t>(taken),
                      events.end());
}

// Also true when the ray hits nothing or there is no main camera: a press on empty space still
// counts for WentDown.
bool Input::Press(Engine& engine) {
    Scene& scene = engine.GetScene();
    // What lies under the pointer is read before any callback can change it.
    pressedUi_ = Canvas::RaycastTopmost(scene, position_);
    // Null when the element has no active button at or above it; the interface still owns the
    // press, and Release then clicks nothing.
    pressedButton_ = ButtonFor(pressedUi_.Get());
    pressedObject_.Reset();
    pressedComponents_.clear();
    uiOwnsPress_ = pressedUi_.Live();
    if (uiOwnsPress_) return false;

    Camera* camera = Camera::MainIn(scene);
    SceneObject* hit = camera ? PickWorldObject(engine.Physics(), *camera, position_) : nullptr;
    if (!hit) return true;
    pressedObject_ = hit;
    for (Component* c : hit->GetComponents<Component>()) pressedComponents_.emplace_back(c);
    for (const Ref<Component>& ref : pressedComponents_)
        if (Component* c = ref.Get())
            Scene::Guarded(*c, "pointer press", [c] { c->OnPointerPress(); });
    return true;
}

// At most one half acts: Press stores components only for a world press and a button only for an
// interface press. The members are emptied before the callbacks run.
void Input::Release(Engine& engine) {
    std::vector<Ref<Component>> components;
    components.swap(pressedComponents_);
    bool objectLives = pressedObject_.Live();
    pressedObject_.Reset();
    if (objectLives)
        for (const Ref<Component>& ref : components)
            if (Component* c = ref.Get())
                Scene::Guarded(*c, "pointer release", [c] { c->OnPointerRelease(); });

    Button* pressed = pressedButton_.Get();
    pressedButton_.Reset();
    pressedUi_.Reset();
    if (!pressed) return;
    // Buttons are compared, not elements: a press on a button's label and a release on its icon is
    // still a click. A button disabled in between gets none.
    if (ButtonFor(Canvas::RaycastTopmost(engine.GetScene(), position_)) == pressed)
        Scene::Guarded(*pressed, "click", [pressed] { pressed->Click(); });
}

SceneObject* Input::PressedObject() const {
    return pressedObject_.Get();
}
Graphic* Input::PressedUiElement() const {
    return pressedUi_.Get();
}

float Input::AxisRaw(std::string_view name) const {
    auto axis = [this](Key negative, Key altNegative, Key positive, Key altPositive) {
        // Each direction counts once: A and Left together give -1, not -2.
        float v = 0;
        if (IsKeyHeld(negative) || IsKeyHeld(altNegative)) v -= 1;
        if (IsKeyHeld(positive) || IsKeyHeld(altPositive)) v += 1;
        return v;
    };
    if (name == "Horizontal")
        return std::clamp(axis(Key::A, Key::Left, Key::D, Key::Right) + horizontalFeed_, -1.0f,
                          1.0f);
    if (name == "Vertical")
        return std::clamp(axis(Key::S, Key::Down, Key::W, Key::Up) + verticalFeed_, -1.0f, 1.0f);
    if (reportedAxes_.insert(std::string(name)).second)
        Log::Error("unknown input axis \"" + std::string(name) +
                   "\" (the axes are \"Horizontal\" and \"Vertical\")");
    return 0;
}

void Input::SetAxisFeed(std::string_view name, float value) {
    // NaN would pass through std::clamp, so a value that is not finite becomes 0; infinity thus
    // feeds 0, not 1.
    const float v = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (name == "Horizontal") {
        horizontalFeed_ = v;
    } else if (name == "Vertical") {
        verticalFeed_ = v;
    } else if (reportedAxes_.insert(std::string(name)).second) {
        Log::Error("unknown input axis \"" + std::string(name) +
                   "\" (the axes are \"Horizontal\" and \"Vertical\")");
    }
}

const Input& Input::Current() {
    // Without an engine the static readers get an Input that is never stepped: nothing is held and
    // the axes read 0.
    static const Input idle;
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetInput() : idle;
}

bool Input::PointerDown() {
    return Current().WentDown();
}
bool Input::PointerUp() {
    return Current().WentUp();
}
bool Input::PointerHeld() {
    return Current().Held();
}
Vec2 Input::PointerPosition() {
    return Current().Position();
}
bool Input::KeyHeld(Key key) {
    return Current().IsKeyHeld(key);
}
bool Input::KeyDown(Key key) {
    return Current().IsKeyDown(key);
}
bool Input::KeyUp(Key key) {
    return Current().IsKeyUp(key);
}
float Input::GetAxisRaw(std::string_view name) {
    return Current().AxisRaw(name);
}

}  // namespace platform
