// Procedural animation presets a module runs on an object: spin, scale pulse, bob and turning
// towards the camera. A plain record inside its module; the preset routines run on the module
// that calls TweenAnimation, so deactivating that module stops them.
#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
class RecordBuilder;
}

namespace dockyard {

class TutorialModule;

struct TweenData {
    // The object the presets animate.
    platform::Ref<platform::SceneObject> Obj;
    bool rotate = false;
    bool scale = false;
    bool yoyo = false;
    bool lookAtCamera = false;
    // Turns per second for the spin, the step size of the pulse, the bob's rate along its
    // wave and the look-at's turning rate.
    float Speed = 0.5f;

    // The routines the last TweenAnimation started; not cleared when they end.
    platform::RoutineHandle rotateRoutine;
    platform::RoutineHandle scaleRoutine;
    platform::RoutineHandle yoyoRoutine;
    platform::RoutineHandle lookAtCameraRoutine;

    // Stops the presets started before and starts the chosen ones on `host`.
    void TweenAnimation(TutorialModule& host);

    static void Describe(platform::RecordBuilder<TweenData>& r);

    // The bob's height at wave position t for a peak height: the triangle wave between 0 and
    // the peak, also for a peak below 0 (travelling between the peak and 0).
    static float BobHeight(float t, float peak);

private:
    // The routines hold the object by handle and copy their settings, so they never point
    // into the record.
    static platform::Routine Rotate(platform::Ref<platform::SceneObject> obj, float speed);
    static platform::Routine Scale(platform::Ref<platform::SceneObject> obj, float speed);
    static platform::Routine Yoyo(platform::Ref<platform::SceneObject> obj, float speed);
    static platform::Routine LookAtTheCamera(platform::Ref<platform::SceneObject> obj, float speed,
                                             bool rotating);
};

}  // namespace dockyard
