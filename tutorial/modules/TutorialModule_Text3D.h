// A hint floating in the 3D world: an authored 3D text label animated by its TweenData presets
// while its stage shows it. The label shows the text authored on it; `text` is the authoring
// copy of it, and nothing at run time writes one into the other.
#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/Text3D.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace dockyard {

class TutorialModule_Text3D : public TutorialModule {
public:
    std::string text;
    platform::Ref<platform::Text3D> textContent;
    dockyard::TweenData TweenData;

    static void Describe(platform::ClassBuilder<TutorialModule_Text3D>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;
};

}  // namespace dockyard
