// The level label: shows the level counter (not the number of the loaded resource), or the
// number of a level replayed from the level map.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace dockyard {

class TextManager : public platform::Component {
public:
    platform::Ref<platform::Text> levelText;

    static void Describe(platform::ClassBuilder<TextManager>& c);

protected:
    void Start() override;
};

}  // namespace dockyard
