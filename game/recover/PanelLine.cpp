/*
 * Shows a timed message on a text it does not own and takes it down only while that text still
 * holds the message.
 */
#include "game/recover/PanelLine.h"

#include "platform/core/SceneObject.h"

namespace dockyard {

void PanelLine::Say(platform::Text* line, platform::Text* shared, const std::string& message,
                    float seconds) {
    if (!line) return;
    if (shared) shared->Object().SetActive(false);
    line->text = message;
    line->Object().SetActive(true);
    said_ = message;
    left_ = seconds;
}

void PanelLine::Step(platform::Text* line, const platform::Text* shared, float dt) {
    if (left_ <= 0) return;
    left_ -= dt;
    if (!line) return;
    if (line->text != said_ || (shared && shared->Object().ActiveInHierarchy())) {
        // The time is dropped either way, but a text that has been rewritten stays up, since it is
        // no longer this message.
        left_ = 0;
        if (line->text == said_) line->Object().SetActive(false);
        return;
    }
    if (left_ <= 0) line->Object().SetActive(false);
}

void PanelLine::Hide(platform::Text* line) {
    left_ = 0;
    if (line) line->Object().SetActive(false);
}

}  // namespace dockyard
