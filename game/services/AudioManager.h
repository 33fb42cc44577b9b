// The game's sound effects, each played once on a pooled audio source. The water and landing
// sounds rise in pitch when they repeat within a second.
#pragma once

#include <vector>

#include "game/base/Manager.h"
#include "platform/core/Routine.h"
#include "platform/media/Assets.h"
#include "platform/media/AudioSource.h"

namespace dockyard {

class AudioManager : public Manager<AudioManager> {
public:
    platform::AssetRef<platform::AudioClip> waterSplash;
    platform::AssetRef<platform::AudioClip> boatCompleted;
    platform::AssetRef<platform::AudioClip> winSound;
    platform::AssetRef<platform::AudioClip> ClickReleaseSound;
    std::vector<platform::AssetRef<platform::AudioClip>> jumpSounds;

    void PlaySound(const platform::AssetRef<platform::AudioClip>& clip, float volume, float pitch);
    void PlayWaterSound();
    void PlayJumpSound();

    float WaterPitch() const { return waterPitch; }
    float JumpPitch() const { return jumpPitch; }
    int JumpCount() const { return jumpCount; }

    static void Describe(platform::ClassBuilder<AudioManager>& c);

protected:
    void Start() override;

private:
    // A source from the "AudioSource" pool at the given volume and pitch, or nullptr while
    // the pool is not built (nothing plays then).
    platform::AudioSource* Source(float volume, float pitch);
    void ResetPitchWater();
    void ResetPitchJump();
    platform::Routine ResetWaterPitchCo();
    platform::Routine ResetJumpPitchCo();

    float waterPitch = 0.5f;
    float jumpPitch = 0.5f;
    platform::RoutineHandle resetPitchWater;
    platform::RoutineHandle resetPitchJump;
    int jumpCount = 0;
};

}  // namespace dockyard
