// An audio source on a scene object: plays clips once at its volume and pitch (the playback
// rate), each play mixing with what it still plays. The sound goes through Audio, which
// records it, traces it and honours the global pause.
#pragma once

#include "platform/Assets.h"
#include "platform/ClassRegistry.h"
#include "platform/Component.h"

namespace platform {

class AudioSource : public Component {
public:
    float volume = 1;
    float pitch = 1;

    // Plays `clip` once at the current volume and pitch. A missing clip logs one error; a
    // source that is not active and enabled logs one warning; neither plays.
    void PlayOneShot(AssetRef<AudioClip> clip);

    static void Describe(ClassBuilder<AudioSource>& c) {
        c.Field("volume", &AudioSource::volume);
        c.Field("pitch", &AudioSource::pitch);
    }
};

}  // namespace platform
