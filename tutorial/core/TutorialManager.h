// Stand-in for the tutorial manager's public face while the framework is written: the
// instance, whether every tutorial is done, and the stage report the game makes.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dockyard {

class TutorialManager : public platform::Component {
public:
    static platform::Ref<TutorialManager> Instance;

    bool AllTutorialsCompleted() const;
    bool StageCompleted(int tutorialIndex, int stageIndex);

protected:
    void OnCreate() override;
};

}  // namespace dockyard
