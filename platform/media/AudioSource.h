// An audio source on a scene object: plays clips once at its volume and pitch (the playback
// rate), each play mixing with what it still plays. The sound goes through Audio, which
// records it, traces it and honours the global pause.
#pragma once

#include "platform/core/Component.h"
#include "platform/media/Assets.h"

namespace platform {

class AudioSource : public Component {
public:
    float volume = 1;
    float pitch = 1;

    // Plays `clip` once at the current volume and pitch. A missing clip logs one error; a
    // source that is not active and enabled logs one warning; neither plays.
    void PlayOneShot(AssetRef<AudioClip> clip);

    static void Describe(ClassBuilder<AudioSource>& c);
};

}  // namespace platform
