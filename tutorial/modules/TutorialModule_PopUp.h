// The tutorial's message panel: its first child is the panel (texts, images, a button bound to
// CloseMe). The panel appears startDelay seconds after the module is switched on, with one of
// four opening animations; CloseMe plays the matching closing one, reports the click and, once
// closed, switches the module off.
#pragma once

#include <string>
#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {

enum class PopUpType { None = 0, Scale = 1, Fade = 2, SlideToBottom = 3, SlideToTop = 4 };

class TutorialModule_PopUp : public TutorialModule {
public:
    dockyard::PopUpType PopUpType = dockyard::PopUpType::None;
    float startDelay = 0;
    float speed = 1;
    platform::SceneEvent OnNextButtonClicked;
    platform::SceneEvent OnPopUpOpened;
    platform::SceneEvent OnPopUpClosed;
    // The panel: the module's first child, looked up at each activation.
    platform::Ref<platform::SceneObject> child;
    // The authored texts; the labels show what was authored with them.
    std::string content;
    std::string button;
    platform::Ref<platform::Text> contentText;
    platform::Ref<platform::Text> buttonText;

    // Closes the pop-up (bound to the panel's button).
    void CloseMe();

    // The animations; a non-zero end value opens, zero closes.
    platform::Routine Scale(float startScale, float endScale);
    platform::Routine Fade(float startAlpha, float endAlpha);
    platform::Routine Slide(bool top, float direction);

    static constexpr float kSlideDistance = 1920;

    static void Describe(platform::ClassBuilder<TutorialModule_PopUp>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;

private:
    void Opened();
    void Closed();
    // Opened() for an opening animation, Closed() for a closing one.
    void Finish(bool opening);
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::PopUpType> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0}, {"Scale", 1}, {"Fade", 2}, {"SlideToBottom", 3}, {"SlideToTop", 4}};
};
