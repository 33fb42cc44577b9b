// Marks an object as a panel: a part of the UI that is shown or hidden as a whole by
// activating or deactivating its object. Its look comes from the other components.
//
// Every switch of the panel object's own active flag that changes it, by whatever code,
// writes the trace event "panel" with the object's "name" and its new "active" state.
// Loading, creating and destroying the object write nothing.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Panel : public Component {
public:
    // Activate and deactivate the panel's object; for controls bound in the authored scene.
    void Show();
    void Hide();

    static void Describe(ClassBuilder<Panel>& c);

protected:
    void OnActiveSelfChanged() override;
};

}  // namespace platform
