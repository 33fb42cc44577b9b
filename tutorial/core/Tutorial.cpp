/*
 * Runs a tutorial as a counter over its list of stages. Init must fill the list first;
 * StartTheTutorial then resets the counter, and each NextStage call starts one stage or, past the
 * last, finishes the tutorial and asks the manager for another. Skipping bypasses that path and
 * marks everything done in one loop.
 */
#include "tutorial/core/Tutorial.h"

#include <algorithm>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/data/PreferenceStore.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void Tutorial::Describe(platform::ClassBuilder<Tutorial>& c) {
    c.Field("TutorialName", &Tutorial::TutorialName)
        .Field("OnThisTutorialStarted", &Tutorial::OnThisTutorialStarted)
        .Field("OnThisTutorialCompleted", &Tutorial::OnThisTutorialCompleted);
    c.Operation("StartTheTutorial", &Tutorial::StartTheTutorial)
        .Operation("NextStage", &Tutorial::NextStage)
        .Operation("FinishTheTutorial", &Tutorial::FinishTheTutorial)
        .Operation("SkipTutorial", &Tutorial::SkipTutorial);
}

TutorialStage* Tutorial::StageAt(int s) const {
    if (s < 0 || s >= StageCount()) return nullptr;
    return Stages[static_cast<std::size_t>(s)].Get();
}

void Tutorial::Init(int index) {
    // Cleared first so that a repeated Init does not list stages twice.
    Stages.clear();
    for (TutorialStage* stage : Object().GetComponentsInChildren<TutorialStage>())
        Stages.emplace_back(stage);
    tutorialIndex = index;
    for (int i = 0; i < StageCount(); ++i)
        if (TutorialStage* stage = StageAt(i)) stage->Init(tutorialIndex, i);
}

void Tutorial::StartTheTutorial() {
    // A completed tutorial raises no events again; it just passes the turn to the manager.
    if (tutorialIsCompleted) {
        if (TutorialManager* manager = TutorialManager::Instance.Get()) manager->ShowNextTutorial();
        return;
    }
    OnThisTutorialStarted.Invoke();
    CurrentStageIndex = 0;
    NextStage();
}

void Tutorial::NextStage() {
    const int k = CurrentStageIndex;
    // With no stages this is 0 > -1, so an empty tutorial finishes at once.
    if (k > StageCount() - 1) {
        FinishTheTutorial();
        return;
    }
    // Advanced before the stage starts, so that a nested call takes the following stage instead of
    // this one again.
    CurrentStageIndex = k + 1;
    // May complete stages and come back here within this call.
    if (TutorialStage* stage = StageAt(k)) stage->StartTheStage();
    TutorialManager* manager = TutorialManager::Instance.Get();
    // Reads the member, not k, because nested calls may have moved it. If stage 0 completes at
    // once, the inner call leaves the counter at 2 and saves 1; this outer call then saves 1 as
    // well, not 0.
    if (manager && manager->SaveTutorialProgress && manager->SaveStageProgress)
        platform::PreferenceStore::SetCurrentInt(
            "vk_savedStageIndex_" + std::to_string(tutorialIndex) + "_" + manager->SaveKey,
            std::max(CurrentStageIndex - 1, 0));
}

void Tutorial::FinishTheTutorial() {
    if (tutorialIsCompleted) return;
    // Set before the event, so a handler that calls back in here returns at the guard above.
    tutorialIsCompleted = true;
    OnThisTutorialCompleted.Invoke();
    TutorialManager::Log("Tutorial: " + TutorialName + " completed", Object(),
                         DebugType::Successful);
    if (TutorialManager* manager = TutorialManager::Instance.Get()) manager->ShowNextTutorial();
}

void Tutorial::SkipTutorial() {
    if (tutorialIsCompleted) return;
    OnThisTutorialStarted.Invoke();
    for (int i = 0; i < StageCount(); ++i) {
        TutorialStage* stage = StageAt(i);
        if (!stage) continue;
        stage->OnStageStart.Invoke();
        // Set between the two events, so OnStageEnd handlers already see the stage as completed.
        stage->StageIsCompleted = true;
        stage->OnStageEnd.Invoke();
        stage->ModulesActiveStatus(false);
    }
    tutorialIsCompleted = true;
    OnThisTutorialCompleted.Invoke();
    TutorialManager::Log("Tutorial: " + TutorialName + " skipped", Object(), DebugType::Successful);
}

}  // namespace dockyard
