/*
 * Keeps one current state by name and a clock counted from the moment it was entered. Play
 * switches state, resets the clock and poses the object at time 0; LateUpdate then advances the
 * clock each frame and samples the state's clip, wrapped or held at its end.
 */
#include "platform/media/Animator.h"

#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FieldReader.h"

namespace platform {

void AnimatorState::Describe(RecordBuilder<AnimatorState>& r) {
    r.Field("name", &AnimatorState::name);
    r.Field("clip", &AnimatorState::clip);
    r.Field("loop", &AnimatorState::loop);
}

const AnimatorState* Animator::Find(std::string_view state) const {
    for (const auto& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

// The state's name is stored rather than a pointer, so the states list may change between frames
// without leaving a dangling reference.
bool Animator::Play(std::string_view state) {
    const AnimatorState* s = Find(state);
    if (!s) {
        Log::Warning(
            "Animator on \"" + Object().name + "\" has no state \"" + std::string(state) + "\"",
            &Object());
        return false;
    }
    current_ = s->name;
    time_ = 0;
    if (s->clip) s->clip->Apply(Object(), 0);
    return true;
}

void Animator::OnEnable() {
    // The flag makes the default state a one-time entry: disabling and enabling again keeps the
    // current state and its time.
    if (enteredDefault_ || defaultState.empty()) return;
    enteredDefault_ = true;
    Play(defaultState);
}

void Animator::LateUpdate() {
    if (current_.empty()) return;
    // Advances before the clip check, so StateTime also counts in states that have no clip.
    time_ += Engine::Current().GetClock().DeltaTime();
    const AnimatorState* s = Find(current_);
    if (!s || !s->clip) return;
    double length = s->clip->length;
    double at = time_;
    // Looping wraps the time: a length of 0.5 at 1.2 seconds samples 0.2. A zero length must not
    // reach fmod, which would give NaN, so it takes the clamp and samples 0. A finished clip that
    // does not loop is still written each frame at its end pose.
    if (s->loop && length > 0)
        at = std::fmod(time_, length);
    else if (at > length)
        at = length;
    s->clip->Apply(Object(), static_cast<float>(at));
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Field("states", &Animator::states);
    c.Field("defaultState", &Animator::defaultState);
}

}  // namespace platform
