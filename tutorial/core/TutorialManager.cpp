/*
 * Runs the tutorials in order and routes stage reports to them. Start collects the tutorials,
 * replays the events of those passed in an earlier run and calls ShowNextTutorial, which starts
 * the next one or raises OnAllTutorialsCompleted. currentTutorialIndex ties this together: it is
 * one more than the index of the tutorial last started, and so also the index of the next to
 * start. StageStarted and StageCompleted act on the current stage alone, while the CompleteThe
 * methods skip that test. OnCreate sets Instance, through which stages and triggers reach the
 * manager.
 */
#include "tutorial/core/TutorialManager.h"

#include <algorithm>
#include <exception>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/PreferenceStore.h"

namespace dockyard {
namespace {

// There is no default case, so a compiler that checks switches over enums can point out a
// DebugType added without a colour.
const char* ColourOf(DebugType type) {
    switch (type) {
        case DebugType::Normal:
            return "FFFFFF";
        case DebugType::Info:
            return "00D2FF";
        case DebugType::Successful:
            return "0EFF0B";
        case DebugType::Error:
            return "FF4058";
        case DebugType::None:
            break;
    }
    return "";
}

}  // namespace

void TutorialManager::Describe(platform::ClassBuilder<TutorialManager>& c) {
    c.Field("DebugMode", &TutorialManager::DebugMode)
        .Field("DoNotShowAgainOnceTheTutorialsAreComplete",
               &TutorialManager::DoNotShowAgainOnceTheTutorialsAreComplete)
        .Field("SaveTutorialProgress", &TutorialManager::SaveTutorialProgress)
        .Field("SaveStageProgress", &TutorialManager::SaveStageProgress)
        .Field("SaveKey", &TutorialManager::SaveKey)
        .Field("OnAllTutorialsCompleted", &TutorialManager::OnAllTutorialsCompleted)
        .Field("TutorialModuleTemplates", &TutorialManager::TutorialModuleTemplates);
    c.Operation("ShowNextTutorial", &TutorialManager::ShowNextTutorial)
        .Operation("SkipCurrentTutorial", &TutorialManager::SkipCurrentTutorial)
        .Operation("SkipAllTutorials", &TutorialManager::SkipAllTutorials);
}

// --- hooks

void TutorialManager::OnCreate() {
    if (!Instance) Instance = platform::Ref<TutorialManager>(this);
    if (Instance.Get() != this) {
        // The manager already in charge stays; this one must not start or update either.
        duplicate_ = true;
        SetEnabled(false);
        if (platform::Scene* scene = Object().GetScene()) scene->Destroy(*this);
    }
}

void TutorialManager::Start() {
    if (duplicate_) return;
    // Comes before the completed check, so with SaveTutorialProgress on, the events of passed
    // tutorials are replayed even when the object is then switched off.
    InitializeTutorials();
    if (DoNotShowAgainOnceTheTutorialsAreComplete) {
        if (AllTutorialsCompleted()) {
            Object().SetActive(false);
            return;
        }
        // Must be added before ShowNextTutorial, which raises the event at once when there is
        // nothing to start, as in a scene without tutorials.
        OnAllTutorialsCompleted.AddListener(platform::Callback<>(this, [this] {
            SetAllTutorialsCompleted(true);
            Object().SetActive(false);
        }));
    }
    ShowNextTutorial();
}

void TutorialManager::Update() {
    if (!duplicate_ && !OnUpdate.Empty()) OnUpdate.Invoke();
}

void TutorialManager::OnDestroy() {
    // A duplicate being destroyed must leave Instance pointing at the manager in charge.
    if (Instance.Get() == this) Instance.Reset();
}

// --- saved progress

std::string TutorialManager::TutorialKey() const {
    return "vk_savedTutorialIndex_" + SaveKey;
}

std::string TutorialManager::CompletedKey() const {
    return "vk_tutorialManagerCompleted_" + SaveKey;
}

bool TutorialManager::AllTutorialsCompleted() const {
    return platform::PreferenceStore::GetCurrentInt(CompletedKey(), 0) == 1;
}

void TutorialManager::SetAllTutorialsCompleted(bool completed) {
    platform::PreferenceStore::SetCurrentInt(CompletedKey(), completed ? 1 : 0);
}

void TutorialManager::InitializeTutorials() {
    Tutorials.clear();
    // Positions follow the order in which the components are returned. Stored progress is kept as
    // such positions, so reordering the tutorials changes which one a saved index means.
    for (Tutorial* t : Object().GetComponentsInChildren<Tutorial>()) Tutorials.emplace_back(t);
    currentTutorialIndex = 0;
    for (int i = 0; i < TutorialCount(); ++i)
        if (Tutorial* t = TutorialAt(i)) t->Init(i);
    if (!SaveTutorialProgress) return;
    const int saved = platform::PreferenceStore::GetCurrentInt(TutorialKey(), 0);
    // A saved 2 replays tutorials 0 and 1 and leaves ShowNextTutorial to start tutorial 2. When
    // the replay fails, the index stays 0.
    if (ReplaySavedProgress(saved)) currentTutorialIndex = saved;
}

bool TutorialManager::ReplaySavedProgress(int saved) {
    // A stored index no run could have written, or one beyond what the scene now holds, ends
    // the replay where it stands; the tutorials then run from the first. A listener that
    // fails ends it the same way.
    if (saved < 0) return false;
    try {
        for (int i = 0; i < saved; ++i) {
            Tutorial* tutorial = TutorialAt(i);
            if (!tutorial) return false;
            tutorial->OnThisTutorialStarted.Invoke();
            if (SaveStageProgress) {
                const std::string key = "vk_savedStageIndex_" + std::to_string(i) + "_" + SaveKey;
                // Nothing stored gives 0, and since the loop below includes s itself, the first
                // stage's events are still raised. A stored 2 replays stages 0, 1 and 2.
                const int s = platform::PreferenceStore::GetCurrentInt(key, 0);
                if (s < 0) return false;
                for (int j = 0; j <= s; ++j) {
                    TutorialStage* stage = tutorial->StageAt(j);
                    if (!stage) return false;
                    stage->OnStageStart.Invoke();
                    stage->OnStageEnd.Invoke();
                }
                tutorial->CurrentStageIndex = s;
            }
            tutorial->OnThisTutorialCompleted.Invoke();
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// --- running the tutorials

Tutorial* TutorialManager::TutorialAt(int t) const {
    if (t < 0 || t >= TutorialCount()) return nullptr;
    return Tutorials[static_cast<std::size_t>(t)].Get();
}

void TutorialManager::ShowNextTutorial() {
    const int k = currentTutorialIndex;
    // With 3 tutorials the last start leaves the index at 3, so the next call finds 3 > 2 and
    // raises the event instead of starting anything.
    if (k > TutorialCount() - 1) {
        OnAllTutorialsCompleted.Invoke();
        DebugLog("All tutorials completed!", Object(), DebugType::Successful);
        return;
    }
    StartTutorialAt(k);
}

void TutorialManager::StartTutorialAt(int k) {
    // Moved on before the start, because a completed tutorial calls ShowNextTutorial from inside
    // StartTheTutorial; with the old index that call would start the same tutorial again.
    currentTutorialIndex = k + 1;
    // A tutorial already completed passes straight back into ShowNextTutorial.
    if (Tutorial* tutorial = TutorialAt(k)) tutorial->StartTheTutorial();
    // Computed from the member and not from k, as a nested start may have moved it on. If tutorial
    // 0 was already complete and tutorial 1 started inside the call, the index is 2 and both
    // levels store 1.
    if (SaveTutorialProgress)
        platform::PreferenceStore::SetCurrentInt(TutorialKey(),
                                                 std::max(currentTutorialIndex - 1, 0));
}

bool TutorialManager::IsCurrentStage(int tutorialIndex, int stageIndex, TutorialStage*& stage) {
    stage = nullptr;
    if (tutorialIndex < 0 || tutorialIndex > TutorialCount() - 1) {
        DebugLog("Tutorial not found! tutorial index: " + std::to_string(tutorialIndex), Object(),
                 DebugType::Error);
        return false;
    }
    Tutorial* tutorial = TutorialAt(tutorialIndex);
    if (!tutorial || stageIndex < 0 || stageIndex > tutorial->StageCount() - 1) {
        DebugLog("Stage not found! tutorial index: " + std::to_string(tutorialIndex) +
                     ", stage index: " + std::to_string(stageIndex),
                 Object(), DebugType::Error);
        return false;
    }
    // Both counters stand one past what is running: stage 2 of tutorial 0 is current when
    // currentTutorialIndex is 1 and CurrentStageIndex is 3. A mismatch is not logged as an error,
    // since armed triggers may go on reporting after their stage has passed.
    if (currentTutorialIndex != tutorialIndex + 1) return false;
    if (tutorial->CurrentStageIndex != stageIndex + 1) return false;
    stage = tutorial->StageAt(stageIndex);
    return true;
}

bool TutorialManager::StageStarted(int tutorialIndex, int stageIndex) {
    TutorialStage* stage = nullptr;
    if (!IsCurrentStage(tutorialIndex, stageIndex, stage)) return false;
    if (stage) stage->StageStarted();
    return true;
}

bool TutorialManager::StageCompleted(int tutorialIndex, int stageIndex) {
    TutorialStage* stage = nullptr;
    if (!IsCurrentStage(tutorialIndex, stageIndex, stage)) return false;
    if (stage) stage->StageCompleted();
    return true;
}

// Goes straight to the tutorial without asking whether it is the running one; false means there is
// no such tutorial.
bool TutorialManager::CompleteTheTutorial(int tutorialIndex) {
    Tutorial* tutorial = TutorialAt(tutorialIndex);
    if (!tutorial) return false;
    tutorial->FinishTheTutorial();
    return true;
}

bool TutorialManager::CompleteTheTutorialStage(int tutorialIndex, int stageIndex) {
    Tutorial* tutorial = TutorialAt(tutorialIndex);
    TutorialStage* stage = tutorial ? tutorial->StageAt(stageIndex) : nullptr;
    if (!stage) return false;
    stage->StageCompleted();
    return true;
}

void TutorialManager::SkipCurrentTutorial() {
    const int running = currentTutorialIndex - 1;
    if (running > TutorialCount() - 1) {
        SkipAllTutorials();
        return;
    }
    // Before the first start (or with no tutorials) there is nothing to skip.
    Tutorial* tutorial = TutorialAt(running);
    if (!tutorial) return;
    tutorial->SkipTutorial();
    // Read after SkipTutorial, so any move the skip itself made is respected. If it made none,
    // skipping tutorial 0 leaves 1 here, and tutorial 1 starts.
    const int k = currentTutorialIndex;
    if (k > TutorialCount() - 1) return;
    StartTutorialAt(k);
}

void TutorialManager::SkipAllTutorials() {
    // A stored completion ends the call before the tutorials are skipped or the listeners raised
    // again.
    if (AllTutorialsCompleted()) return;
    for (int i = 0; i < TutorialCount(); ++i)
        if (Tutorial* t = TutorialAt(i)) t->SkipTutorial();
    OnAllTutorialsCompleted.Invoke();
    // Stored and switched off here as well, because the listener that does both is added in Start
    // only when DoNotShowAgainOnceTheTutorialsAreComplete is set.
    SetAllTutorialsCompleted(true);
    DebugLog("Skipped All Tutorials!", Object(), DebugType::Successful);
    Object().SetActive(false);
}

// --- the log

std::string TutorialManager::FormatMessage(std::string_view message, DebugType type) {
    std::string text = "<color=#9F7FFF>VELMORAK TUTORIAL SYSTEM:</color>\n<color=#";
    text += ColourOf(type);
    text += '>';
    text += message;
    text += "</color>";
    return text;
}

void TutorialManager::DebugLog(std::string_view message,
                               platform::Ref<platform::SceneObject> context, DebugType type) const {
    if (!DebugMode) return;
    platform::Log::Info(FormatMessage(message, type), context.Get());
}

void TutorialManager::Log(std::string_view message, platform::Ref<platform::SceneObject> context,
                          DebugType type) {
    if (TutorialManager* manager = Instance.Get())
        manager->DebugLog(message, context, type);
    else
        platform::Log::Info(FormatMessage(message, type), context.Get());
}

}  // namespace dockyard
