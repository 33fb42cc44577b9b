// One step of guidance. Its start and end triggers are armed together when its tutorial
// reaches it; the start trigger begins the start routine, which waits startDelay, raises
// OnStageStart and switches the stage's modules on; the end trigger completes the stage, which
// switches them off and moves its tutorial on. Both routines run on the manager's object, so a
// stage whose own object is switched off still goes on, and switching the manager off stops
// them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"
#include "platform/ui/Button.h"
#include "tutorial/core/TutorialColliderTrigger.h"
#include "tutorial/core/TutorialDistanceTrigger.h"
#include "tutorial/core/TutorialEnums.h"
#include "tutorial/core/TutorialEventTrigger.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {

class Tutorial;

class TutorialStage : public platform::Component {
public:
    std::string TutorialStageName;
    // The stage's own coordinates, set by Init.
    int TutorialIndex = 0;
    int StageIndex = 0;
    // Set by completion or a skip; never cleared.
    bool StageIsCompleted = false;

    TriggerType StageStartTrigger = TriggerType::AutomaticRun;
    TutorialColliderTrigger StartCollisionTarget;
    platform::Ref<platform::Button> StartButtonTarget;
    platform::Ref<TutorialEventTrigger> StartEventTriggerTarget;
    TutorialDistanceTrigger StartDistanceTriggerTarget;

    TriggerType StageEndTrigger = TriggerType::None;
    TutorialColliderTrigger EndCollisionTarget;
    platform::Ref<platform::Button> EndButtonTarget;
    platform::Ref<TutorialEventTrigger> EndEventTriggerTarget;
    TutorialDistanceTrigger EndDistanceTriggerTarget;

    platform::SceneEvent OnStageStart;
    platform::SceneEvent OnStageEnd;
    // Entries may name modules that have been destroyed.
    std::vector<platform::Ref<TutorialModule>> MyModules;

    void Init(int tutorialIndex, int stageIndex);
    // Arms the start trigger, then the end trigger.
    void StartTheStage();
    // Begins a new start routine on the manager (every call does).
    void StageStarted();
    // Completes the stage now (once) and moves its own tutorial on by one stage.
    void StageCompleted();
    void ModulesActiveStatus(bool active);

    static void Describe(platform::ClassBuilder<TutorialStage>& c);

protected:
    // Takes the stage's distance checks off the manager's OnUpdate.
    void OnDestroy() override;

private:
    // Static, holding the stage by handle: they run on the manager and may outlive the stage.
    static platform::Routine StageStartedEnum(platform::Ref<TutorialStage> self);
    static platform::Routine StageCompletedEnum(platform::Ref<TutorialStage> self, double wait);

    // Arms the start trigger (true) or the end trigger (false).
    void Arm(bool start);
    // The stage's tutorial on the manager, or nullptr.
    Tutorial* OwnTutorial() const;
    // Puts a distance record's check on the manager's OnUpdate exactly once.
    void ArmDistance(TutorialDistanceTrigger& record, bool start);
    void CheckStartDistance() { StartDistanceTriggerTarget.CheckDistance(); }
    void CheckEndDistance() { EndDistanceTriggerTarget.CheckDistance(); }
    // The configuration error of a trigger kind whose target is not set.
    void ReportMissingTarget(bool start, const char* kind, const char* field) const;

    float startDelay = 0;
    float endDelay = 0;
};

}  // namespace dockyard
