// The drags so far against the level's par, on the HUD near the timer ("3 / 5"), so that a
// player sees the stars at stake while playing. Past par the count takes a warning colour;
// with no par known it shows the drags alone. It reads the star rating's count and writes
// only its label.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class DragCount : public platform::Component {
public:
    platform::Ref<platform::Text> label;
    platform::Color overParColor{1.0f, 0.72f, 0.25f, 1};

    // "Drags 3 / 5"; "Drags 3" when the par is unknown (below 0).
    static std::string TextFor(int drags, int par);

    static void Describe(platform::ClassBuilder<DragCount>& c);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    platform::Color normalColor{1, 1, 1, 1};
    int drags_ = -1;
    int par_ = -2;
};

}  // namespace dockyard
