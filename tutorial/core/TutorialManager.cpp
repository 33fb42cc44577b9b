#include "tutorial/core/TutorialManager.h"

#include "platform/data/PreferenceStore.h"

namespace dockyard {

platform::Ref<TutorialManager> TutorialManager::Instance;

void TutorialManager::OnCreate() {
    Instance = platform::Ref<TutorialManager>(this);
}

bool TutorialManager::AllTutorialsCompleted() const {
    return platform::PreferenceStore::GetCurrentInt("vk_tutorialManagerCompleted_", 0) == 1;
}

bool TutorialManager::StageCompleted(int /*tutorialIndex*/, int /*stageIndex*/) {
    return false;
}

}  // namespace dockyard
