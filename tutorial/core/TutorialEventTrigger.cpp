/*
 * Turns the hooks of a component into one public event. OnCreate puts CallMyEvent on at most one
 * of four private lists, chosen by EventType. Each hook invokes its own list, so only the chosen
 * moment reaches MyStandardEvent; the other lists stay empty and their hooks do nothing.
 */
#include "tutorial/core/TutorialEventTrigger.h"

#include "platform/core/ClassRegistry.h"
#include "platform/physics/Collider.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialEventTrigger::Describe(platform::ClassBuilder<TutorialEventTrigger>& c) {
    c.Field("EventType", &TutorialEventTrigger::EventType);
    c.Operation("CallMyEvent", &TutorialEventTrigger::CallMyEvent);
}

void TutorialEventTrigger::OnCreate() {
    const auto call = platform::Callback<>::Method(this, &TutorialEventTrigger::CallMyEvent);
    switch (EventType) {
        case dockyard::EventType::None:
            EventType = dockyard::EventType::ManualCall;
            break;
        case dockyard::EventType::Enabled:
            enabledAction.Add(call);
            break;
        case dockyard::EventType::Disabled:
            disabledAction.Add(call);
            break;
        case dockyard::EventType::Destroyed:
            destroyedAction.Add(call);
            break;
        case dockyard::EventType::Clicked:
            // Without a collider the entry is not added, so a press would find an empty list and
            // raise nothing; a direct CallMyEvent still works.
            if (Object().GetComponent<platform::Collider>())
                clickedAction.Add(call);
            else
                TutorialManager::Log("Please add a collider! Event Trigger:" + Object().name,
                                     Object(), DebugType::Normal);
            break;
        case dockyard::EventType::ManualCall:
            break;
    }
}

void TutorialEventTrigger::OnEnable() {
    enabledAction.Invoke();
}

void TutorialEventTrigger::OnDisable() {
    disabledAction.Invoke();
}

void TutorialEventTrigger::OnDestroy() {
    destroyedAction.Invoke();
}

void TutorialEventTrigger::OnPointerPress() {
    clickedAction.Invoke();
}

void TutorialEventTrigger::CallMyEvent() {
    MyStandardEvent.Invoke();
}

}  // namespace dockyard
