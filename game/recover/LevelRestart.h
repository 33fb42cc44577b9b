// The restart button: plays the level again from its start at once, as the lose panel's retry
// does, while the level is played and no boat is in hand. A restart it refuses says why on the
// game panel.
#pragma once

#include <string>

#include "game/recover/PanelLine.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class LevelRestart : public platform::Component {
public:
    platform::Ref<platform::Text> MessageText;
    float MessageSeconds = 2.5f;
    // Another line in the same place (the hint's), hidden while this one speaks.
    platform::Ref<platform::Text> SharedLine;

    // The button's handler.
    void Restart();

    static void Describe(platform::ClassBuilder<LevelRestart>& c);

protected:
    void Update() override;

private:
    void Refuse(const std::string& reason, const std::string& message);

    PanelLine line;
};

}  // namespace dockyard
