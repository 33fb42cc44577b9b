/*
 * Checks that there is a clip and an active, enabled source, in that order because the second
 * message reads the clip's name, then hands the clip to Audio with this source's settings and
 * name.
 */
#include "platform/AudioSource.h"

#include <string>
#include <utility>

#include "platform/Audio.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

namespace platform {

void AudioSource::PlayOneShot(AssetRef<AudioClip> clip) {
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
    Audio::PlayOneShot(clip, volume, pitch, Name());
}

}  // namespace platform
