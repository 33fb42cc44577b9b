/*
 * Plays one clip at a time on its object: Play poses the object at the clip's start, and
 * LateUpdate advances the time and applies the later poses until the end.
 */
#include "platform/media/Animation.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace platform {

const AnimationClip* Animation::Find(std::string_view clipName) const {
    for (const auto& clip : clips)
        if (clip && clip->name == clipName) return clip.get();
    return nullptr;
}

bool Animation::HasClip(std::string_view clipName) const {
    return Find(clipName) != nullptr;
}

bool Animation::Play(std::string_view clipName) {
    const AnimationClip* clip = Find(clipName);
    if (!clip) return false;
    playing_ = clip;
    // The name is kept so that LateUpdate can check the list before it touches playing_.
    current_ = clip->name;
    time_ = 0;
    clip->Apply(Object(), 0);
    return true;
}

void Animation::LateUpdate() {
    if (!playing_) return;
    // The list owns the clip; a clip dropped from the list mid-play simply stops.
    if (!HasClip(current_)) {
        playing_ = nullptr;
        return;
    }
    time_ += Engine::Current().GetClock().DeltaTime();
    // The last pose is applied at exactly length: with length 1, a time of 1.02 still poses at 1.
    if (time_ + Clock::kTolerance >= playing_->length) {
        playing_->Apply(Object(), playing_->length);
        playing_ = nullptr;
        return;
    }
    playing_->Apply(Object(), static_cast<float>(time_));
}

void Animation::Describe(ClassBuilder<Animation>& c) {
    c.Field("clips", &Animation::clips);
}

}  // namespace platform
