/*
 * Carries a stage from arming to completion and hands over to the next one. Arm ties a trigger to
 * StageStarted or StageCompleted by a callback, a direct call or a routine on the manager, while a
 * collision target gets the stage's indices instead. Init has to run first, because OwnTutorial
 * also uses those indices to find the tutorial whose NextStage continues the sequence.
 * StageIsCompleted is shared by both paths: it makes a second completion do nothing and turns a
 * later start into a plain step onward.
 */
#include "tutorial/core/TutorialStage.h"

#include <algorithm>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialStage::Describe(platform::ClassBuilder<TutorialStage>& c) {
    // TutorialIndex, StageIndex and StageIsCompleted are not registered here; the indices come
    // from Init.
    c.Field("TutorialStageName", &TutorialStage::TutorialStageName)
        .Field("startDelay", &TutorialStage::startDelay)
        .Field("endDelay", &TutorialStage::endDelay)
        .Field("StageStartTrigger", &TutorialStage::StageStartTrigger)
        .Field("StartCollisionTarget", &TutorialStage::StartCollisionTarget)
        .Field("StartButtonTarget", &TutorialStage::StartButtonTarget)
        .Field("StartEventTriggerTarget", &TutorialStage::StartEventTriggerTarget)
        .Field("StartDistanceTriggerTarget", &TutorialStage::StartDistanceTriggerTarget)
        .Field("StageEndTrigger", &TutorialStage::StageEndTrigger)
        .Field("EndCollisionTarget", &TutorialStage::EndCollisionTarget)
        .Field("EndButtonTarget", &TutorialStage::EndButtonTarget)
        .Field("EndEventTriggerTarget", &TutorialStage::EndEventTriggerTarget)
        .Field("EndDistanceTriggerTarget", &TutorialStage::EndDistanceTriggerTarget)
        .Field("OnStageStart", &TutorialStage::OnStageStart)
        .Field("OnStageEnd", &TutorialStage::OnStageEnd)
        .Field("MyModules", &TutorialStage::MyModules);
    c.Operation("StageStarted", &TutorialStage::StageStarted)
        .Operation("StageCompleted", &TutorialStage::StageCompleted);
}

void TutorialStage::Init(int tutorialIndex, int stageIndex) {
    TutorialIndex = tutorialIndex;
    StageIndex = stageIndex;
    // Modules authored as active are switched off up front, so they do not show before the start
    // routine switches them on.
    ModulesActiveStatus(false);
}

Tutorial* TutorialStage::OwnTutorial() const {
    TutorialManager* manager = TutorialManager::Instance.Get();
    // With three tutorials, indices 0 to 2 pass, while -1 and 3 give nullptr. The handle in a
    // valid slot can still be empty, so callers check the result in either case.
    if (!manager || TutorialIndex < 0 ||
        TutorialIndex >= static_cast<int>(manager->Tutorials.size()))
        return nullptr;
    return manager->Tutorials[static_cast<std::size_t>(TutorialIndex)].Get();
}

void TutorialStage::OnDestroy() {
    if (TutorialManager* manager = TutorialManager::Instance.Get()) {
        // These entries call methods on this stage, so they must not stay on the manager's event
        // once the stage is gone.
        manager->OnUpdate.Remove(StartDistanceTriggerTarget.UpdateEntry);
        manager->OnUpdate.Remove(EndDistanceTriggerTarget.UpdateEntry);
    }
}

// --- arming

void TutorialStage::StartTheStage() {
    Arm(true);
    Arm(false);
}

void TutorialStage::ReportMissingTarget(bool start, const char* kind, const char* field) const {
    // For a stage named Intro with no start button this reads "Stage: Intro, StageStartTrigger is
    // ButtonClick but StartButtonTarget is not set; the trigger is not armed".
    TutorialManager::Log("Stage: " + TutorialStageName + ", " +
                             (start ? "StageStartTrigger" : "StageEndTrigger") + " is " + kind +
                             " but " + field + " is not set; the trigger is not armed",
                         Object(), DebugType::Error);
}

void TutorialStage::ArmDistance(TutorialDistanceTrigger& record, bool start) {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager) return;
    // Kept in the record so that OnDestroy can later remove this same entry.
    record.UpdateEntry =
        start ? platform::Callback<>::Method(this, &TutorialStage::CheckStartDistance)
              : platform::Callback<>::Method(this, &TutorialStage::CheckEndDistance);
    // Takes off the equal entry of an earlier arming, so arming again does not double the check.
    manager->OnUpdate.Remove(record.UpdateEntry);
    manager->OnUpdate.Add(record.UpdateEntry);
}

void TutorialStage::Arm(bool start) {
    // The start and the end trigger are armed alike: each from its own records, firing the
    // start or the completion.
    const TriggerType kind = start ? StageStartTrigger : StageEndTrigger;
    const platform::Callback<> fire =
        start ? platform::Callback<>(this, [this] { StageStarted(); })
              : platform::Callback<>(this, [this] { StageCompleted(); });
    const std::string side = start ? "Start" : "End";
    switch (kind) {
        case TriggerType::None:
            // StageEndTrigger defaults to None, so a stage whose end trigger was left unset
            // reports this error when armed and ends only if StageCompleted is called from
            // elsewhere.
            TutorialManager::Log("Stage: " + TutorialStageName +
                                     ", Please select a Trigger Type for Stage" + side +
                                     "Trigger. ('None' is invalid for " + side + "Trigger)",
                                 Object(), DebugType::Error);
            break;
        case TriggerType::AutomaticRun:
            // The start needs no wait here because its routine applies startDelay itself. The end
            // is timed from arming, not from when the modules show: an endDelay of 2 waits 2.05
            // seconds.
            if (start)
                StageStarted();
            else if (TutorialManager* manager = TutorialManager::Instance.Get())
                manager->StartRoutine(
                    StageCompletedEnum(platform::Ref<TutorialStage>(this), endDelay + 0.05));
            break;
        case TriggerType::Collision:
            (start ? StartCollisionTarget : EndCollisionTarget)
                .Initialize(TutorialIndex, StageIndex, start);
            break;
        case TriggerType::ButtonClick:
            // The target is looked up once, at arming; a button assigned later is not picked up
            // until the stage is armed again.
            if (platform::Button* button = (start ? StartButtonTarget : EndButtonTarget).Get())
                button->onClick.AddListener(fire);
            else
                ReportMissingTarget(start, "ButtonClick", (side + "ButtonTarget").c_str());
            break;
        case TriggerType::Event:
            if (TutorialEventTrigger* trigger =
                    (start ? StartEventTriggerTarget : EndEventTriggerTarget).Get())
                trigger->MyStandardEvent.Add(fire);
            else
                ReportMissingTarget(start, "Event", (side + "EventTriggerTarget").c_str());
            break;
        case TriggerType::Distance: {
            TutorialDistanceTrigger& record =
                start ? StartDistanceTriggerTarget : EndDistanceTriggerTarget;
            // This only installs the repeated check; the stage itself is reached through the
            // listener added to OnApproached next.
            ArmDistance(record, start);
            record.OnApproached.Add(fire);
            break;
        }
        // Nothing to arm: StageStarted or StageCompleted has to be called from elsewhere, for
        // example through the operations registered in Describe.
        case TriggerType::ManualCall:
            break;
    }
}

// --- starting and completing

void TutorialStage::StageStarted() {
    if (TutorialManager* manager = TutorialManager::Instance.Get())
        manager->StartRoutine(StageStartedEnum(platform::Ref<TutorialStage>(this)));
}

// The handle is taken by value so that it is copied into the coroutine's frame; a reference would
// dangle once StageStarted returned.
platform::Routine TutorialStage::StageStartedEnum(platform::Ref<TutorialStage> self) {
    TutorialStage* stage = self.Get();
    if (!stage) co_return;
    // A stage already completed, for instance by a skip, is passed over with no delay, event or
    // modules, and the tutorial still advances.
    if (stage->StageIsCompleted) {
        if (Tutorial* tutorial = stage->OwnTutorial()) tutorial->NextStage();
        co_return;
    }
    const double delay = stage->startDelay;
    co_await platform::WaitSeconds(delay);
    // The stage may have gone while the routine waited on the manager.
    stage = self.Get();
    if (!stage) co_return;
    TutorialManager::Log("Stage: " + stage->TutorialStageName + " started", stage->Object(),
                         DebugType::Info);
    // Raised before the list is read, so a listener that changes MyModules affects what is shown.
    stage->OnStageStart.Invoke();
    // ModulesActiveStatus skips dead handles anyway; this removes them from the list for good,
    // which shifts the positions of later entries.
    std::erase_if(stage->MyModules,
                  [](const platform::Ref<TutorialModule>& module) { return !module.Live(); });
    stage->ModulesActiveStatus(true);
}

platform::Routine TutorialStage::StageCompletedEnum(platform::Ref<TutorialStage> self,
                                                    double wait) {
    co_await platform::WaitSeconds(wait);
    // If something else completed the stage during the wait, StageCompleted returns at once and
    // the tutorial does not advance twice.
    if (TutorialStage* stage = self.Get()) stage->StageCompleted();
}

void TutorialStage::StageCompleted() {
    if (StageIsCompleted) return;
    // Set before the event is raised, so a listener that calls StageCompleted again is turned away
    // by the check above.
    StageIsCompleted = true;
    TutorialManager::Log("Stage: " + TutorialStageName + " completed", Object(),
                         DebugType::Successful);
    // Listeners run while the modules are still on. The modules go off before NextStage, so this
    // stage's guidance is hidden before the tutorial moves on.
    OnStageEnd.Invoke();
    ModulesActiveStatus(false);
    if (Tutorial* tutorial = OwnTutorial()) tutorial->NextStage();
}

void TutorialStage::ModulesActiveStatus(bool active) {
    // A copy: switching a module's object runs its hooks, which may touch this list.
    const std::vector<platform::Ref<TutorialModule>> modules = MyModules;
    // Each handle is resolved only when its turn comes, so a module destroyed by an earlier one's
    // hooks is skipped.
    for (const platform::Ref<TutorialModule>& module : modules)
        if (TutorialModule* m = module.Get()) m->Object().SetActive(active);
}

}  // namespace dockyard
