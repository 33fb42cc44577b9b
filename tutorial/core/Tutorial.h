// An ordered series of stages, the stages being TutorialStage components on its object and
// below it. The manager numbers it and runs it; each completed stage arms the next, and the
// tutorial finishes when none is left.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "tutorial/core/TutorialStage.h"

namespace dockyard {

class Tutorial : public platform::Component {
public:
    std::string TutorialName;
    // One more than the index of the stage last started; 0 before the first.
    int CurrentStageIndex = 0;
    // Filled by Init; the position is the stage's index.
    std::vector<platform::Ref<TutorialStage>> Stages;
    // Raised when it starts, when it is skipped, and in the replay at start-up.
    platform::SceneEvent OnThisTutorialStarted;
    // Raised when it finishes, when it is skipped, and in the replay.
    platform::SceneEvent OnThisTutorialCompleted;

    int TutorialIndex() const { return tutorialIndex; }
    bool TutorialIsCompleted() const { return tutorialIsCompleted; }
    int StageCount() const { return static_cast<int>(Stages.size()); }
    // Stage s, or nullptr when s is out of range or the stage is gone.
    TutorialStage* StageAt(int s) const;

    void Init(int index);
    void StartTheTutorial();
    void NextStage();
    void FinishTheTutorial();
    // Marks every stage and the tutorial done, raising their events; what runs next is the
    // manager's decision.
    void SkipTutorial();

    static void Describe(platform::ClassBuilder<Tutorial>& c);

private:
    int tutorialIndex = 0;
    bool tutorialIsCompleted = false;
};

}  // namespace dockyard
