// The game camera's view of the board: tilted so the board reads as a table top seen from
// the player's side, and fitted, in any window shape, so that the board, its dock and the
// front of the passenger queue fill the screen between the HUD's bands with a margin.
// The level's own camera values are placed first (LevelProperties); this view then turns and
// frames the camera. It refits only when the screen or its safe area changes, so the view holds
// still under a finger during play.
//
// On a wide screen the HUD stands in columns at the left and right edges (WidePlacement), so
// the board takes the screen's height between them, with the front passenger beyond its far
// side, instead of the band between a HUD above and below it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace platform {
class Camera;
}

namespace dockyard {

class LevelProperties;

class BoardView : public platform::Component {
public:
    float pitch = 58;         // degrees above the horizon the camera looks down from
    float margin = 0.06f;     // share of the fitted extent kept free on each side
    float hudTop = 300;       // reference pixels (of 1920) the HUD takes at the top
    float hudBottom = 70;     // and at the bottom
    int queueShown = 3;       // passengers of the queue kept in view, front first
    float dockWidth = 0.35f;  // the board's edge, outside its cells
    // A screen at least this many times wider than tall is wide: the HUD then takes a column
    // of `hudSide` reference pixels at each side, and the fit keeps `wideMargin` and
    // `queueShownWide` passengers.
    static constexpr float kWideAspect = 1.5f;
    float wideAspect = kWideAspect;
    float hudSide = 700;
    float wideMargin = 0.02f;
    int queueShownWide = 1;

    // Whether a screen of that size is wide, by this view's measure or by a given one.
    bool IsWide(platform::Vec2 screen) const { return IsWide(screen, wideAspect); }
    static bool IsWide(platform::Vec2 screen, float aspect) {
        return screen.y > 0 && screen.x >= aspect * screen.y;
    }

    // Frames `camera` for `level` on the camera's screen; false when the level has no board.
    bool Fit(platform::Camera& camera, const LevelProperties& level);

    static void Describe(platform::ClassBuilder<BoardView>& c);

protected:
    void LateUpdate() override;

private:
    platform::Vec2 fitted_{-1, -1};
    platform::RectF fittedSafe_;  // the safe area fitted into
    int queueAtStart_ = -1;
};

}  // namespace dockyard
