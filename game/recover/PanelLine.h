// A refusal line on the game panel (undo's, restart's) that shares its place with another line
// (the hint's): the newer line shows, and a line goes when its time is up, only while it is
// still the one that was put up.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace dockyard {

class PanelLine {
public:
    // Puts `message` up on `line` for `seconds`, hiding `shared`.
    void Say(platform::Text* line, platform::Text* shared, const std::string& message,
             float seconds);
    // Counts the line's time down by `dt`; hides it when its time is up, or when a newer line
    // has taken its place (here or in the shared place).
    void Step(platform::Text* line, const platform::Text* shared, float dt);
    // Takes the line down now.
    void Hide(platform::Text* line);

private:
    float left_ = 0;
    std::string said_;  // the line this put up last
};

}  // namespace dockyard
