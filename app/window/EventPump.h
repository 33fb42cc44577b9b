// Turns SDL's events into the engine's input events. One pointer: the mouse's left button or
// the first finger down; the mouse events SDL makes up from touches are ignored, so that a
// tap counts once. A and D, W and S and the arrows feed the named axes; Escape and closing
// the window ask to quit.
#pragma once

#include <functional>

#include "app/session/PointerMapping.h"

union SDL_Event;

namespace platform {
class Input;
}

namespace dockyard {

class EventPump {
public:
    // `geometry` tells the window's current size in points and pixels.
    explicit EventPump(std::function<WindowGeometry()> geometry) : geometry_(std::move(geometry)) {}

    // Drains SDL's queue into `input`; false once the player asked to quit.
    bool Pump(platform::Input& input);
    // One event; false when it asks to quit.
    bool Handle(const SDL_Event& e, platform::Input& input);

private:
    std::function<WindowGeometry()> geometry_;
    bool touching_ = false;
    long long finger_ = 0;
};

}  // namespace dockyard
