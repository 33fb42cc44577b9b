// The tutorial framework's one scene service: finds the tutorials under its object, runs them
// one after another, keeps how far the player got in the preference store (keys
// "vk_savedTutorialIndex_", "vk_savedStageIndex_<tutorial>_" and "vk_tutorialManagerCompleted_",
// each followed by SaveKey), replays the events of passed tutorials at start, lets gameplay
// report stages, supports skipping, and prints every framework message in one coloured format.
//
// It keeps its own Instance rather than deriving from Manager<T>: the first manager created
// stays in charge, and a later one removes itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/SceneObject.h"
#include "tutorial/core/Tutorial.h"
#include "tutorial/core/TutorialActions.h"
#include "tutorial/core/TutorialEnums.h"
#include "tutorial/modules/TutorialModuleStruct.h"

namespace dockyard {

class TutorialManager : public platform::Component {
public:
    // The manager in charge; empty until a manager is created (and after it is destroyed).
    static inline platform::Ref<TutorialManager> Instance;

    bool DoNotShowAgainOnceTheTutorialsAreComplete = false;
    bool SaveTutorialProgress = false;
    // Has effect only together with SaveTutorialProgress.
    bool SaveStageProgress = false;
    std::string SaveKey;
    // Filled at start; the position is the tutorial's index.
    std::vector<platform::Ref<Tutorial>> Tutorials;
    // Runs once every frame while the manager's object is active (distance checks).
    StandardAction OnUpdate;
    // Raised when the tutorials run out and when all are skipped.
    platform::SceneEvent OnAllTutorialsCompleted;
    std::vector<TutorialModuleStruct> TutorialModuleTemplates;

    // Read from the preference store, so it holds across runs and while switched off.
    bool AllTutorialsCompleted() const;

    void ShowNextTutorial();
    // Start or complete that stage if, and only if, it is the current stage of the running
    // tutorial; true when it acted.
    bool StageStarted(int tutorialIndex, int stageIndex);
    bool StageCompleted(int tutorialIndex, int stageIndex);
    bool CompleteTheTutorial(int tutorialIndex);
    // No check that the stage is current: its tutorial moves on by one stage.
    bool CompleteTheTutorialStage(int tutorialIndex, int stageIndex);
    void SkipCurrentTutorial();
    void SkipAllTutorials();

    // Prints `message` in the framework's coloured format on the engine's log at the
    // information level, pointing at `context` when it is live. Nothing while DebugMode is off.
    void DebugLog(std::string_view message, platform::Ref<platform::SceneObject> context,
                  DebugType type) const;
    // DebugLog on Instance. Before any manager exists (creation steps run in file order) the
    // message is printed as a manager with its default DebugMode would print it.
    static void Log(std::string_view message, platform::Ref<platform::SceneObject> context,
                    DebugType type);
    // The text DebugLog prints.
    static std::string FormatMessage(std::string_view message, DebugType type);

    // One more than the index of the tutorial last started; 0 before any start.
    int CurrentTutorialIndex() const { return currentTutorialIndex; }
    bool GetDebugMode() const { return DebugMode; }
    void SetDebugMode(bool on) { DebugMode = on; }

    static void Describe(platform::ClassBuilder<TutorialManager>& c);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitializeTutorials();
    // The replay of passed tutorials; false when a stored index does not fit the tutorials
    // or stages now present.
    bool ReplaySavedProgress(int saved);
    void SetAllTutorialsCompleted(bool completed);
    // Steps 2 to 4 of ShowNextTutorial: start tutorial k and store it as the one running.
    void StartTutorialAt(int k);
    std::string TutorialKey() const;
    std::string CompletedKey() const;
    int TutorialCount() const { return static_cast<int>(Tutorials.size()); }
    // Tutorial t, or nullptr when t is out of range or the tutorial is gone.
    Tutorial* TutorialAt(int t) const;
    // The checks StageStarted and StageCompleted share: true when the indexes name the current
    // stage of the current tutorial (`stage` is then that stage, or nullptr when it is gone);
    // false otherwise, with the error line for an index out of range.
    bool IsCurrentStage(int tutorialIndex, int stageIndex, TutorialStage*& stage);

    bool DebugMode = true;
    int currentTutorialIndex = 0;
    // Set on a second manager: it removes itself and does nothing more.
    bool duplicate_ = false;
};

}  // namespace dockyard
