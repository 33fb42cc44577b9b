#include "game/lifecycle/TextManager.h"

#include <string>

#include "game/lifecycle/SceneManagement.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

void TextManager::Start() {
    // A level played outside the counter has its own label; one replayed from the level map
    // is named as it is; otherwise the counter.
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    const int replayed = SceneManagement::ReplayedLevel();
    levelText->text =
        scenes && scenes->OutsideCounter()
            ? scenes->OutsideLabel()
            : "Level " + std::to_string(replayed > 0 ? replayed : SceneManagement::loadLastIndex());
}

void TextManager::Describe(platform::ClassBuilder<TextManager>& c) {
    c.Field("levelText", &TextManager::levelText);
}

}  // namespace dockyard
