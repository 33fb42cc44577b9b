/*
 * Runs the animation presets as endless per-frame routines. TweenAnimation stops the routines it
 * started before and starts one for each chosen flag, keeping the handles for the next call. The
 * routines are static and take the object and settings as arguments, so changing a field later has
 * no effect until TweenAnimation is called again. They end when the object is gone.
 */
#include "tutorial/modules/TweenData.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/data/FieldReader.h"
#include "platform/render/Camera.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/modules/TutorialModule.h"

namespace dockyard {
namespace {

float FrameDelta() {
    // Without an engine the frame time is 0, so the animations stand still instead of failing.
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->GetClock().DeltaTime() : 0.0f;
}

}  // namespace

void TweenData::Describe(platform::RecordBuilder<TweenData>& r) {
    r.Field("Obj", &TweenData::Obj)
        .Field("rotate", &TweenData::rotate)
        .Field("scale", &TweenData::scale)
        .Field("yoyo", &TweenData::yoyo)
        .Field("lookAtCamera", &TweenData::lookAtCamera)
        .Field("Speed", &TweenData::Speed);
}

void TweenData::TweenAnimation(TutorialModule& host) {
    // Without this a second call would leave two routines of one preset driving the same object,
    // for instance spinning it at double speed.
    for (platform::RoutineHandle h :
         {rotateRoutine, scaleRoutine, yoyoRoutine, lookAtCameraRoutine})
        if (h) host.StopRoutine(h);
    if (rotate) rotateRoutine = host.StartRoutine(Rotate(Obj, Speed));
    if (scale) scaleRoutine = host.StartRoutine(Scale(Obj, Speed));
    if (yoyo) yoyoRoutine = host.StartRoutine(Yoyo(Obj, Speed));
    if (lookAtCamera) lookAtCameraRoutine = host.StartRoutine(LookAtTheCamera(Obj, Speed, rotate));
}

// With a peak of 1.5, t = 1 gives 1, t = 2 gives 1 on the way down and t = 3 gives 0.
float TweenData::BobHeight(float t, float peak) {
    // A peak at or below 0 would give the wave no length; travel between the peak and 0.
    if (peak > 0) return platform::PingPong(t, peak);
    if (peak < 0) return -platform::PingPong(t, -peak);
    return 0;
}

platform::Routine TweenData::Rotate(platform::Ref<platform::SceneObject> obj, float speed) {
    while (obj) {
        // A Speed of 0.5 makes 180 degrees a second, whatever the frame rate.
        const float degrees = FrameDelta() * 360.0f * speed;
        obj->SetLocalRotation(obj->LocalRotation() *
                              platform::Quat::AngleAxis(degrees, platform::Vec3::Up()));
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::Scale(platform::Ref<platform::SceneObject> obj, float speed) {
    if (!obj) co_return;
    // The scale at the start is remembered once and both phases aim relative to it, so the pulse
    // does not drift.
    const platform::Vec3 rest = obj->LocalScale();
    for (;;) {
        for (int phase = 0; phase < 2; ++phase) {
            const platform::Vec3 target = phase == 0 ? rest * 0.75f : rest;
            float t = 0;
            do {
                if (!obj) co_return;
                t += FrameDelta();
                // The fraction is small, so a phase covers only part of the way in its one second:
                // at Speed 0.5 and 60 frames a second a scale of 1 shrinks to about 0.965, not to
                // 0.75.
                obj->SetLocalScale(platform::Slerp(obj->LocalScale(), target, t * speed * 0.01f));
                co_await platform::EndOfFrame();
            } while (t < 1);
        }
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::Yoyo(platform::Ref<platform::SceneObject> obj, float speed) {
    if (!obj) co_return;
    float t = 0;
    const platform::Vec3 start = obj->LocalPosition();
    // The wave runs from 0 to this peak, not around the start: a start height of 1 bobs between 0
    // and 1.5.
    const float peak = start.y + 0.5f;
    platform::Vec3 aim = start;
    while (obj) {
        const float delta = FrameDelta();
        t += delta * speed;
        aim.y = BobHeight(t, peak);
        // Follows the wave smoothly, closing a sixth of the gap per frame at 60 frames a second.
        // The clamp keeps a frame longer than 0.1 seconds from overshooting.
        obj->SetLocalPosition(
            platform::Lerp(obj->LocalPosition(), aim, std::clamp(delta * 10.0f, 0.0f, 1.0f)));
        co_await platform::EndOfFrame();
    }
}

platform::Routine TweenData::LookAtTheCamera(platform::Ref<platform::SceneObject> obj, float speed,
                                             bool rotating) {
    if (!obj) co_return;
    // Both presets write the object's rotation, so the spin wins and this one ends with an error.
    if (rotating) {
        TutorialManager::Log(obj->name + ": LookAt mode will not work because rotate mode is on",
                             obj, DebugType::Error);
        co_return;
    }
    while (obj) {
        if (platform::Camera* camera = platform::Camera::Main()) {
            const platform::Vec3 toCamera = camera->Object().Position() - obj->Position();
            // An object exactly at the camera's position has no direction to look in, so its
            // rotation is left alone.
            if (toCamera.SqrLength() > 0) {
                const platform::Quat target = platform::Quat::LookRotation(toCamera);
                obj->SetRotation(platform::Nlerp(obj->Rotation(), target,
                                                 std::clamp(FrameDelta() * speed, 0.0f, 1.0f)));
            }
        }
        co_await platform::EndOfFrame();
    }
}

}  // namespace dockyard
