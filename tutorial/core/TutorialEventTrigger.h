// Raises MyStandardEvent at one moment in the life of its object (enabled, disabled,
// destroyed, pressed on its collider) or when a script calls CallMyEvent. Stages append their
// start or completion callbacks to MyStandardEvent.
#pragma once

#include "platform/core/Component.h"
#include "tutorial/core/TutorialActions.h"
#include "tutorial/core/TutorialEnums.h"

namespace dockyard {

class TutorialEventTrigger : public platform::Component {
public:
    // Wired once, at creation; None is taken as ManualCall.
    dockyard::EventType EventType = dockyard::EventType::ManualCall;
    StandardAction MyStandardEvent;

    // Raises MyStandardEvent, whatever EventType is.
    void CallMyEvent();

    void OnPointerPress() override;

    static void Describe(platform::ClassBuilder<TutorialEventTrigger>& c);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    StandardAction enabledAction;
    StandardAction disabledAction;
    StandardAction destroyedAction;
    StandardAction clickedAction;
};

}  // namespace dockyard
