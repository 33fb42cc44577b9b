#include "game/lifecycle/TextManager.h"

#include <string>

#include "game/lifecycle/SceneManagement.h"

namespace dockyard {

void TextManager::Start() {
    levelText->text = "Level " + std::to_string(SceneManagement::loadLastIndex());
}

}  // namespace dockyard
