// A pointer in the 3D world that stays where it was authored or follows a target at an offset,
// animated by its TweenData presets while its stage shows it.
#pragma once

#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TweenData.h"

namespace dockyard {

enum class ArrowMovementType { Follow = 0, Static = 1 };

class TutorialModule_Arrow : public TutorialModule {
public:
    ArrowMovementType ArrowType = ArrowMovementType::Follow;
    platform::Ref<platform::SceneObject> Target;
    // World-space offset from the target to where the arrow goes.
    platform::Vec3 followOffset;
    // Per second; 0 keeps the arrow in place.
    float followSpeed = 0;
    dockyard::TweenData TweenData;

    static void Describe(platform::ClassBuilder<TutorialModule_Arrow>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;
    // After the frame's updates and tweens, so it sees where the target is this frame.
    void LateUpdate() override;
};

}  // namespace dockyard

template <>
struct platform::EnumNames<dockyard::ArrowMovementType> {
    static constexpr std::pair<const char*, int> values[] = {{"Follow", 0}, {"Static", 1}};
};
