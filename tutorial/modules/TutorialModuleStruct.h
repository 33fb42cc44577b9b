// One entry of the tutorial manager's catalogue of module templates, kept for authoring
// tools; nothing at run time reads it.
#pragma once

#include <string>
#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class RecordBuilder;
}

namespace dockyard {

// Whether a module lives among the 3D scene objects or on the UI canvas.
enum class TransformSpaceType { ThreeD = 0, UI = 1 };

struct TutorialModuleStruct {
    std::string Name;
    TransformSpaceType WorldType = TransformSpaceType::ThreeD;
    // The module template (its scene object).
    platform::Ref<platform::SceneObject> TutorialModule;

    static void Describe(platform::RecordBuilder<TutorialModuleStruct>& r);
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::TransformSpaceType> {
    static constexpr std::pair<const char*, int> values[] = {{"ThreeD", 0}, {"UI", 1}};
};
