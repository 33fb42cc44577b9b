#include "game/lifecycle/TextManager.h"

#include <string>

#include "game/lifecycle/SceneManagement.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

void TextManager::Start() {
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    levelText->text = scenes && scenes->OutsideCounter()
                          ? scenes->OutsideLabel()
                          : "Level " + std::to_string(SceneManagement::loadLastIndex());
}

void TextManager::Describe(platform::ClassBuilder<TextManager>& c) {
    c.Field("levelText", &TextManager::levelText);
}

}  // namespace dockyard
