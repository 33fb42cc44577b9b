// Base of the presentation modules a stage shows. A module does nothing by itself: its stage
// switches the module's scene object on when the stage shows and off when it ends, and the
// presentation routine runs while the object is on (deactivating it stops the routine).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace dockyard {

class TutorialModule : public platform::Component {
public:
    // Runs the presentation once more (for authored event bindings).
    void ActiveTheModule();

    // True from the object's enabling to its disabling.
    bool Active() const { return IsActive; }

    static void Describe(platform::ClassBuilder<TutorialModule>& c);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The presentation routine; the base one waits 0.01 s and ends.
    virtual platform::Routine ActiveTheModuleEnum();

    // The frame's delta time in seconds, from the clock of the engine running this module.
    float DeltaTime() const;

    bool IsActive = false;
};

}  // namespace dockyard
