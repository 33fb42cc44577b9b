#include "platform/ui/Panel.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

void Panel::Describe(ClassBuilder<Panel>& c) {
    c.Operation("Show", &Panel::Show).Operation("Hide", &Panel::Hide);
}

void Panel::Show() {
    Object().SetActive(true);
}

void Panel::Hide() {
    Object().SetActive(false);
}

void Panel::OnActiveSelfChanged() {
    // SetActive sends this only when the flag really changed.
    Trace::Event("panel", {{"name", Object().name}, {"active", Object().ActiveSelf()}});
}

}  // namespace platform
