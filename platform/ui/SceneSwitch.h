// Opens a scene by name (at the next frame, as every scene load does); for a control bound in
// the authored scene, such as a menu entry or a back button.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace platform {

class SceneSwitch : public Component {
public:
    std::string sceneName;

    void Open();

    static void Describe(ClassBuilder<SceneSwitch>& c);
};

}  // namespace platform
