#include "platform/ui/Panel.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"

namespace platform {

void Panel::OnActiveSelfChanged() {
    // SetActive sends this only when the flag really changed.
    Trace::Event("panel", {{"name", Object().name}, {"active", Object().ActiveSelf()}});
}

}  // namespace platform
