/*
 * Drains SDL's event queue and queues the matching key and pointer events on the engine's input.
 * Pump passes each event to Handle, which maps positions through the current window geometry and
 * remembers between calls which finger is the pointer. While that finger is down, mouse events are
 * dropped. A wish to quit is returned as false and not queued.
 */
#include "app/window/EventPump.h"

#include <SDL.h>

#include <optional>

#include "platform/input/Input.h"

namespace dockyard {
namespace {

using namespace platform;

// Keycodes follow the keyboard layout, so A, D, W and S are found by letter, not by position.
std::optional<Key> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_a:
            return Key::A;
        case SDLK_d:
            return Key::D;
        case SDLK_w:
            return Key::W;
        case SDLK_s:
            return Key::S;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool EventPump::Pump(Input& input) {
    SDL_Event e;
    // Handle stands first in the && below, so events after a quit are still handled, and a later
    // true cannot undo the false.
    bool running = true;
    while (SDL_PollEvent(&e)) running = Handle(e, input) && running;
    return running;
}

bool EventPump::Handle(const SDL_Event& e, Input& input) {
    // Mouse positions come in window points, touches as fractions of the window, hence two
    // mappings. Both ask for the geometry at each use, so a resize between events counts.
    auto fromWindow = [&](int x, int y) { return MouseToScreen(x, y, geometry_()); };
    auto fromTouch = [&](float x, float y) { return TouchToScreen(x, y, geometry_()); };
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            // Caught before the key table, so Escape never reaches the input; its release finds no
            // entry in KeyOf and is dropped.
            if (e.key.keysym.sym == SDLK_ESCAPE) return false;
            [[fallthrough]];
        case SDL_KEYUP:
            // Holding a key down counts as a single press.
            if (e.key.repeat) break;
            if (auto key = KeyOf(e.key.keysym.sym))
                input.Queue(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(*key)
                                                  : InputEvent::KeyUp(*key));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (touching_) break;
            input.Queue(e.type == SDL_MOUSEBUTTONDOWN
                            ? InputEvent::PointerDown(fromWindow(e.button.x, e.button.y))
                            : InputEvent::PointerUp(fromWindow(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || touching_) break;
            input.Queue(InputEvent::PointerMove(fromWindow(e.motion.x, e.motion.y)));
            break;
        case SDL_FINGERDOWN:
            if (touching_) break;
            touching_ = true;
            finger_ = static_cast<long long>(e.tfinger.fingerId);
            input.Queue(InputEvent::PointerDown(fromTouch(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERMOTION:
            // touching_ is tested as well because finger_ keeps its last value after the finger
            // lifts.
            if (!touching_ || finger_ != static_cast<long long>(e.tfinger.fingerId)) break;
            input.Queue(InputEvent::PointerMove(fromTouch(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERUP:
            if (!touching_ || finger_ != static_cast<long long>(e.tfinger.fingerId)) break;
            // Frees the pointer for the mouse or the next finger put down. A second finger already
            // resting does not take over, since only a new SDL_FINGERDOWN claims it.
            touching_ = false;
            input.Queue(InputEvent::PointerUp(fromTouch(e.tfinger.x, e.tfinger.y)));
            break;
        default:
            break;
    }
    return true;
}

}  // namespace dockyard
