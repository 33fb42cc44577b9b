// A UI image that marks a target's place on the screen, kept inside the screen's edges when the
// target is off-screen or behind the camera, with an optional distance label ("12m"). The image
// belongs on a screen-space canvas, whose world coordinates are screen pixels.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {

class TutorialModule_QuestMarker : public TutorialModule {
public:
    platform::Ref<platform::SceneObject> Target;
    // World-space offset added to the target before it is projected.
    platform::Vec3 Offset;
    bool ShowDistanceText = true;
    platform::Ref<platform::Image> questMarkerImage;
    platform::Ref<platform::Text> distanceText;
    platform::Ref<platform::Camera> Cam;
    // Where the distance is measured from.
    platform::Ref<platform::SceneObject> PlayerTransform;

    // The label's text for a distance: whole metres truncated toward zero, 0 for a negative
    // or non-finite distance, and at most the largest 32-bit integer.
    static std::string DistanceLabel(float distance);

    static void Describe(platform::ClassBuilder<TutorialModule_QuestMarker>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void Init();
    void UpdateMarkerPosition();
};

}  // namespace dockyard
