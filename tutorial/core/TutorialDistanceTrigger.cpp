/*
 * Measures the distance between two objects each time it is called, raises OnApproached the first
 * time they are close enough, and then takes its own entry off the manager's OnUpdate.
 */
#include "tutorial/core/TutorialDistanceTrigger.h"

#include "platform/core/Math.h"
#include "platform/data/FieldReader.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialDistanceTrigger::Describe(platform::RecordBuilder<TutorialDistanceTrigger>& r) {
    r.Field("A", &TutorialDistanceTrigger::A)
        .Field("B", &TutorialDistanceTrigger::B)
        .Field("MinDistance", &TutorialDistanceTrigger::MinDistance);
}

void TutorialDistanceTrigger::CheckDistance() {
    if (_isCompleted) return;
    platform::SceneObject* a = A.Get();
    platform::SceneObject* b = B.Get();
    if (!a || !b) {
        TutorialManager::Log(
            std::string("Tutorial Distance Trigger Error: ") + (a ? "B" : "A") + " is null !!",
            a ? a : b, DebugType::Error);
        return;
    }
    // Written as a negated less-than, so a distance that is not a number does not fire either.
    // With MinDistance 1, a distance of 0.99 fires and exactly 1 does not.
    if (!(platform::Distance(a->Position(), b->Position()) < MinDistance)) return;
    OnApproached.Invoke();
    _isCompleted = true;
    // The invocation of OnUpdate in progress runs on; the check is gone from the next frame.
    if (TutorialManager* manager = TutorialManager::Instance.Get())
        manager->OnUpdate.Remove(UpdateEntry);
}

}  // namespace dockyard
