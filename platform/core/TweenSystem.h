// Tweens: one property of one scene object animated towards an end value.
//
//   tween::Move(boat, target, 0.2f).SetEase(Ease::Linear).OnComplete([] { ... });
//
// The start value is read at the first advance after the delay; each advance then writes
// start + (end - start) * ease(elapsed / duration), and the last writes the end value
// exactly before the completion callback runs. Tweens advance once per frame in creation
// order, so of two tweens on one property the later-created wins.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class SceneObject;
class Clock;
class TweenSystem;

enum class Ease { OutQuad, Linear };

float ApplyEase(Ease ease, float t);

// A weak handle to a tween, for its settings right after creation and for killing it.
class Tween {
public:
    Tween() = default;
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);
    bool IsActive() const;
    // Ends it without writing its end value or running its callback.
    void Kill();

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint64_t id) : system_(system), id_(id) {}
    TweenSystem* system_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenSystem {
public:
    explicit TweenSystem(const Clock& clock) : clock_(clock) {}

    Tween Move(SceneObject& target, Vec3 end, float duration);
    Tween LocalMove(SceneObject& target, Vec3 end, float duration);
    Tween Scale(SceneObject& target, float end, float duration);
    Tween Scale(SceneObject& target, Vec3 end, float duration);
    // World rotation, by Euler degrees or a quaternion, along the shorter arc.
    Tween Rotate(SceneObject& target, Vec3 endDegrees, float duration);
    Tween Rotate(SceneObject& target, Quat end, float duration);
    Tween LocalRotate(SceneObject& target, Vec3 endDegrees, float duration);
    Tween LocalRotate(SceneObject& target, Quat end, float duration);
    // Turns the forward axis towards a world point (world up).
    Tween LookAt(SceneObject& target, Vec3 point, float duration);
    // x and z follow the eased fraction; y adds `height` * 4p(1 - p) per jump.
    Tween Jump(SceneObject& target, Vec3 end, float height, int jumps, float duration);

    // Ends every tween of `target` without end values or callbacks; returns how many.
    int Kill(const SceneObject& target);
    void KillAll();
    std::size_t Count() const;

    // Frame step 9.
    void Advance();

private:
    friend class Tween;
    enum class Kind { Position, LocalPosition, Scale, Rotation, LocalRotation, LookAt, Jump };
    struct Entry {
        std::uint64_t id;
        Ref<SceneObject> target;
        Kind kind;
        Vec3 startVector, endVector;
        Quat startRotation, endRotation;
        float height = 0;
        int jumps = 1;
        float duration = 0;
        float delay = 0;
        Ease ease = Ease::OutQuad;
        double createdAt = 0;
        bool started = false;
        bool dead = false;
        std::function<void()> onComplete;
    };

    static Entry Make(SceneObject& target, Kind kind, float duration);
    Tween Add(Entry entry);
    Entry* Find(std::uint64_t id);
    void ReadStart(Entry& e, const SceneObject& o);
    void Write(const Entry& e, SceneObject& o, float fraction);
    static void RunCallback(const std::function<void()>& callback, Ref<SceneObject> target);

    std::vector<Entry> entries_;  // creation order
    std::uint64_t nextId_ = 1;
    const Clock& clock_;
    bool advancing_ = false;
};

// Shorthands on the current engine's tweens.
namespace tween {
Tween Move(SceneObject& target, Vec3 end, float duration);
Tween LocalMove(SceneObject& target, Vec3 end, float duration);
Tween Scale(SceneObject& target, float end, float duration);
Tween Scale(SceneObject& target, Vec3 end, float duration);
Tween Rotate(SceneObject& target, Vec3 endDegrees, float duration);
// Local rotation (relative to the parent), by Euler degrees or a quaternion.
Tween LocalRotate(SceneObject& target, Vec3 endDegrees, float duration);
Tween LocalRotate(SceneObject& target, Quat end, float duration);
Tween LookAt(SceneObject& target, Vec3 point, float duration);
Tween Jump(SceneObject& target, Vec3 end, float height, int jumps, float duration);
int Kill(const SceneObject& target);
void KillAll();
}  // namespace tween

}  // namespace platform
