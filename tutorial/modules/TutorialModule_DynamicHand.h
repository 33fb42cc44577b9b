// A pointing hand that shows a gesture: it pops in at the first point, glides from point to
// point showing each point's gesture by swapping an open-hand and a pressing-hand picture,
// shrinks away, waits hidden and replays the path for as long as its stage shows it. In the
// 3D world the hand is a sprite among the scene objects; on the canvas it is a UI image. The
// module's own object is the hand's root, which it moves; the graphic sits on a child, whose
// scale it animates and which it hides and shows.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/media/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "tutorial/modules/HandPointStruct.h"
#include "tutorial/modules/TutorialModule.h"
#include "tutorial/modules/TutorialModuleStruct.h"

namespace dockyard {

class TutorialModule_DynamicHand : public TutorialModule {
public:
    TransformSpaceType TransformSpace = TransformSpaceType::ThreeD;
    std::vector<HandPointStruct> Points;
    float speed = 1;
    // Pause at each point after its gesture, and hidden before each replay.
    float waitingTime = 0.5f;
    float waitTimeForReplay = 1;
    platform::AssetRef<platform::Sprite> normalHand;
    platform::AssetRef<platform::Sprite> clickHand;
    platform::Ref<platform::SpriteRenderer> hand;
    platform::Ref<platform::Image> handImage;
    platform::RoutineHandle loopRoutine;

    platform::Routine StartLoop();

    // The hand graphic's object for the chosen space, or nullptr when it is not set.
    platform::SceneObject* GraphicObject() const;
    // The picture the graphic shows now.
    platform::AssetRef<platform::Sprite> Picture() const;

    static void Describe(platform::ClassBuilder<TutorialModule_DynamicHand>& c);

protected:
    platform::Routine ActiveTheModuleEnum() override;

private:
    void SetPicture(const platform::AssetRef<platform::Sprite>& sprite);
    // Point i's target position plus its offset; false when the target is gone.
    bool Aim(std::size_t i, platform::Vec3& out) const;
    // The one error line of a loop that cannot go on.
    void Fail(const std::string& message) const;

    // The graphic's scale at rest, measured once for the module's life: a loop stopped while
    // the hand was shrunk must not take the shrunk scale for the next one.
    platform::Vec3 restScale_;
    bool restKnown_ = false;
};

}  // namespace dockyard
