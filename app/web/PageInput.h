// The page's touch, mouse and keys into the engine's input, as the window does: one pointer
// (the first finger down, or the mouse's main button), mapped to drawable pixels from the
// bottom-left corner by the window's own mapping; A D W S and the arrows onto the keys behind
// the named axes. Touch handlers prevent the browser's default, so a tap is not sent again as
// an emulated mouse click and a drag does not scroll the page.
#pragma once

#include <functional>

#include "app/session/PointerMapping.h"

namespace platform {
class Input;
}

namespace dockyard {

class PageInput {
public:
    // `canvas` is a CSS selector ("#canvas"); `geometry` tells the canvas's current size in
    // CSS pixels (window points) and drawing-buffer pixels.
    PageInput(const char* canvas, std::function<WindowGeometry()> geometry);
    // Registers the page's handlers, which queue into `input` from then on.
    void Attach(platform::Input& input);

    // The handlers' work, apart from the browser's event structures so it can be reached
    // from each of them.
    void Touch(int kind, long id, double x, double y);
    void Mouse(int kind, int button, double x, double y);
    // True when the key is one of ours (its default, such as scrolling, is then prevented).
    bool Key(bool down, bool repeat, const char* code);

    enum : int { kDown = 0, kMove = 1, kUp = 2 };

private:
    const char* canvas_;
    std::function<WindowGeometry()> geometry_;
    platform::Input* input_ = nullptr;
    bool touching_ = false;
    long finger_ = 0;
    bool mouseHeld_ = false;
};

}  // namespace dockyard
