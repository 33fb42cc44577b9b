/*
 * Guards one-shot plays made through a scene object, then hands them to Audio with the source's
 * volume, pitch and name. Nothing is kept here about a sound once it has been passed on.
 */
#include "platform/media/AudioSource.h"

#include <string>
#include <utility>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Audio.h"

namespace platform {

void AudioSource::PlayOneShot(AssetRef<AudioClip> clip) {
    // Must come before the enabled check, whose warning reads the clip's name.
    if (!clip) {
        Log::Error("AudioSource on '" + Name() + "': PlayOneShot was given no clip; nothing plays",
                   &Object());
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + Name() + "' is not active and enabled; clip '" +
                         clip->name + "' does not play",
                     &Object());
        return;
    }
    // Volume and pitch are passed by value, so later changes to the fields affect only later
    // plays.
    Audio::PlayOneShot(clip, volume, pitch, Name());
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Field("volume", &AudioSource::volume);
    c.Field("pitch", &AudioSource::pitch);
}

}  // namespace platform
