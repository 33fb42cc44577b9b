// The level label: shows the level counter (not the number of the loaded resource).
#pragma once

#include "platform/ClassRegistry.h"
#include "platform/Component.h"
#include "platform/Text.h"

namespace dockyard {

class TextManager : public platform::Component {
public:
    platform::Ref<platform::Text> levelText;

    static void Describe(platform::ClassBuilder<TextManager>& c) {
        c.Field("levelText", &TextManager::levelText);
    }

protected:
    void Start() override;
};

}  // namespace dockyard
