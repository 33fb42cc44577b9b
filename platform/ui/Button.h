// A UI button: a press that goes down and up on it (see Input) clicks it. It catches the
// pointer through a graphic on its object or below it, so a label on a button still clicks
// the button.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneEvent.h"

namespace platform {

class Button : public Component {
public:
    SceneEvent onClick;
    bool interactable = true;

    // Interactable, active and enabled.
    bool IsInteractable() const;
    // A completed click: runs onClick when interactable, does nothing otherwise.
    void Click();

    static void Describe(ClassBuilder<Button>& c);
};

}  // namespace platform
