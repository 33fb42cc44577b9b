// Where a HUD element stands on a wide screen. The canvas keeps the portrait layout scaled to
// the screen's height, so on a landscape screen the elements above and below the board would
// stand over it once the board takes the screen's height; this gives one element a second
// rectangle (anchors, pivot, position, size, and optionally a font size) for wide screens, in
// the side columns the board view keeps free, and puts the authored one back on a narrow
// screen. Wide means what the scene's BoardView says it means.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace dockyard {

class BoardView;

class WidePlacement : public platform::Component {
public:
    platform::Vec2 anchorMin{0.5f, 0.5f};
    platform::Vec2 anchorMax{0.5f, 0.5f};
    platform::Vec2 pivot{0.5f, 0.5f};
    platform::Vec2 anchoredPosition;
    platform::Vec2 sizeDelta{100, 100};
    int fontSize = 0;  // of the element's text on a wide screen; 0 keeps the authored one

    // Whether the wide rectangle is the one in place.
    bool Placed() const { return placed_ == 1; }

    static void Describe(platform::ClassBuilder<WidePlacement>& c);

protected:
    void OnCreate() override;
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    // Puts the rectangle for the screen as it is now in place, when it is not already.
    void Follow();

    platform::Vec2 narrowMin_, narrowMax_, narrowPivot_, narrowPosition_, narrowSize_;
    int narrowFont_ = 0;
    bool recorded_ = false;
    platform::Ref<BoardView> view_;  // looked for once: the scene's, if it has one
    bool lookedForView_ = false;
    int placed_ = -1;  // -1 none yet, 0 the authored rectangle, 1 the wide one
};

}  // namespace dockyard
