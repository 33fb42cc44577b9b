/*
 * Turns browser touch, mouse and key events into one pointer and a few keys queued on the engine's
 * input. Attach registers the callbacks; each reduces its event structure to plain numbers and
 * calls Touch, Mouse or Key on the object passed as user data. Touch and Mouse share touching_ and
 * mouseHeld_ to decide who owns the pointer: a finger ends a mouse press and shuts the mouse out
 * until it lifts. Nothing is queued before Attach has set input_.
 */
#include "app/web/PageInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <optional>

#include "platform/input/Input.h"

namespace dockyard {
namespace {

using namespace platform;

// The canvas's top-left corner in the page's client coordinates, for mouse events that are
// listened to on the whole document (a drag may end outside the canvas).
EM_JS(double, CanvasLeft, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    return canvas ? canvas.getBoundingClientRect().left : 0;
});
EM_JS(double, CanvasTop, (const char* selector), {
    const canvas = document.querySelector(UTF8ToString(selector));
    return canvas ? canvas.getBoundingClientRect().top : 0;
});

// Compares the browser's code string, which names a key's position and not its letter, so the four
// letter keys stay in place on other keyboard layouts. Keys not in the table give nullopt.
std::optional<Key> KeyOf(const char* code) {
    static constexpr struct {
        const char* code;
        Key key;
    } keys[] = {{"KeyA", Key::A},     {"KeyD", Key::D},         {"KeyW", Key::W},
                {"KeyS", Key::S},     {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
                {"ArrowUp", Key::Up}, {"ArrowDown", Key::Down}, {"Escape", Key::Escape}};
    for (const auto& k : keys)
        if (std::strcmp(k.code, code) == 0) return k.key;
    return std::nullopt;
}

// The pointer is the one Attach registers, so the PageInput must stay at its address for as long
// as the callbacks can run.
PageInput& Self(void* user) {
    return *static_cast<PageInput*>(user);
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    // A cancelled touch counts as kUp like a lifted one, so a touch the browser takes away still
    // releases the pointer.
    const int kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? PageInput::kDown
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? PageInput::kMove
                                                          : PageInput::kUp;
    // The list also holds fingers that merely rest on the surface; isChanged picks those the event
    // is about.
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) Self(user).Touch(kind, t.identifier, t.targetX, t.targetY);
    }
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    const int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN   ? PageInput::kDown
                     : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? PageInput::kMove
                                                          : PageInput::kUp;
    Self(user).Mouse(kind, e->button, static_cast<double>(e->clientX),
                     static_cast<double>(e->clientY));
    // Moves and releases are heard on the whole document, so their default stays in force for the
    // rest of the page; only a press on the canvas is consumed.
    return kind == PageInput::kDown ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    return Self(user).Key(type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat, e->code) ? EM_TRUE
                                                                                : EM_FALSE;
}

}  // namespace

PageInput::PageInput(const char* canvas, std::function<WindowGeometry()> geometry)
    : canvas_(canvas), geometry_(std::move(geometry)) {}

void PageInput::Attach(Input& input) {
    input_ = &input;
    // The browser keeps sending a touch's events to the element it began on, so the canvas is
    // enough here even for a drag that leaves it.
    emscripten_set_touchstart_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(canvas_, this, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(canvas_, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    // Listening on the window means the canvas does not need keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
}

void PageInput::Touch(int kind, long id, double x, double y) {
    if (!input_) return;
    // Asked anew for every event, so a resize takes effect at once. With a window 400 wide, x =
    // 200 becomes 0.5.
    const WindowGeometry g = geometry_();
    // The window's mapping takes a touch as fractions of the surface.
    const Vec2 p = TouchToScreen(static_cast<float>(x / g.windowWidth),
                                 static_cast<float>(y / g.windowHeight), g);
    if (kind == kDown) {
        if (touching_) return;  // later fingers are not the pointer
        touching_ = true;
        finger_ = id;
        if (mouseHeld_) {  // a touch ends a mouse press (a laptop with both)
            mouseHeld_ = false;
            // Queued before the finger's own press, so that presses and releases stay paired. With
            // mouseHeld_ cleared, the mouse's real release is dropped later in Mouse.
            input_->Queue(InputEvent::PointerUp(p));
        }
        input_->Queue(InputEvent::PointerDown(p));
    } else if (touching_ && id == finger_) {
        if (kind == kMove) {
            input_->Queue(InputEvent::PointerMove(p));
        } else {
            // finger_ keeps its old value, so it means something only while touching_ is set.
            touching_ = false;
            input_->Queue(InputEvent::PointerUp(p));
        }
    }
}

void PageInput::Mouse(int kind, int button, double clientX, double clientY) {
    if (!input_ || touching_) return;
    // A move is not caused by a button, so the button is checked for presses and releases only.
    if (kind != kMove && button != 0) return;
    if (kind == kUp && !mouseHeld_) return;  // a press that began outside the canvas
    const WindowGeometry g = geometry_();
    // Client coordinates less the canvas corner: clientX 150 with the corner at 10.5 gives 139.5,
    // which the cast below cuts to cell 139.
    const double x = clientX - CanvasLeft(canvas_), y = clientY - CanvasTop(canvas_);
    // The mapping takes the point's cell; the centre of it is added there.
    const Vec2 p = MouseToScreen(static_cast<int>(x), static_cast<int>(y), g);
    if (kind == kDown) {
        mouseHeld_ = true;
        input_->Queue(InputEvent::PointerDown(p));
    } else if (kind == kMove) {
        // Sent whether or not the button is held, so the engine also sees the pointer hover.
        input_->Queue(InputEvent::PointerMove(p));
    } else {
        mouseHeld_ = false;
        input_->Queue(InputEvent::PointerUp(p));
    }
}

bool PageInput::Key(bool down, bool repeat, const char* code) {
    const std::optional<platform::Key> key = KeyOf(code);
    if (!key || !input_) return false;
    // A repeat is not queued but still returns true, so holding an arrow key does not start
    // scrolling the page.
    if (!repeat) input_->Queue(down ? InputEvent::KeyDown(*key) : InputEvent::KeyUp(*key));
    return true;
}

}  // namespace dockyard
