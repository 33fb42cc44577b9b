/*
 * Plays sound effects through sources borrowed from a pool. Source fetches one and sets it up, and
 * the public methods play a clip on it. The water and jump sounds also keep a running pitch: each
 * call plays at the current value, prepares the next one and restarts a one-second timer whose
 * routine puts the start values back.
 */
#include "game/services/AudioManager.h"

#include "game/services/PoolManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"

namespace dockyard {

void AudioManager::Describe(platform::ClassBuilder<AudioManager>& c) {
    c.Field("waterSplash", &AudioManager::waterSplash)
        .Field("boatCompleted", &AudioManager::boatCompleted)
        .Field("winSound", &AudioManager::winSound)
        .Field("ClickReleaseSound", &AudioManager::ClickReleaseSound)
        .Field("jumpSounds", &AudioManager::jumpSounds);
    c.Operation("PlayWaterSound", &AudioManager::PlayWaterSound)
        .Operation("PlayJumpSound", &AudioManager::PlayJumpSound);
}

void AudioManager::Start() {
    // These replace the 0.5 of the member initialisers, so the rise starts from 0.7, the value the
    // reset routines also restore.
    waterPitch = 0.7f;
    jumpPitch = 0.7f;
}

platform::AudioSource* AudioManager::Source(float volume, float pitch) {
    PoolManager* pools = PoolManager::Instance().Get();
    platform::AudioSource* source = pools ? pools->GetObjectFromPool<platform::AudioSource>(
                                                "AudioSource", std::nullopt, std::nullopt, 2)
                                          : nullptr;
    if (!source) return nullptr;
    // A pooled source may still carry the settings of its last use, so both are set every time.
    source->volume = volume;
    source->pitch = pitch;
    return source;
}

void AudioManager::PlaySound(const platform::AssetRef<platform::AudioClip>& clip, float volume,
                             float pitch) {
    if (platform::AudioSource* source = Source(volume, pitch)) source->PlayOneShot(clip);
}

void AudioManager::PlayWaterSound() {
    platform::AudioSource* source = Source(0.6f, waterPitch);
    // Quick repeats sound at 0.7, 0.8, 0.9 and so on, until a second without a call resets them.
    // The pitch rises even when no source was available.
    waterPitch += 0.1f;
    if (source) source->PlayOneShot(waterSplash);
    ResetPitchWater();
}

void AudioManager::PlayJumpSound() {
    platform::AudioSource* source = Source(1, jumpPitch);
    if (source) {
        // The authored list must hold three clips; a shorter one is reported, not overrun.
        if (jumpCount >= 0 && jumpCount < static_cast<int>(jumpSounds.size()))
            source->PlayOneShot(jumpSounds[static_cast<std::size_t>(jumpCount)]);
        else
            platform::Log::Error(
                "AudioManager: jumpSounds has no clip " + std::to_string(jumpCount), &Object());
    }
    // A quick run plays clips 0, 1 and 2 at 0.7, then 1 and 2 at 1.0, then 1 and 2 at 0.7 again.
    // Clip 0 returns only after the reset, because the count goes from 0 straight to 1 here.
    if (jumpCount >= 2) {
        jumpCount = 0;
        jumpPitch += 0.3f;
    }
    jumpCount += 1;
    ResetPitchJump();
    if (jumpPitch >= 1.3f) jumpPitch = 0.7f;
}

void AudioManager::ResetPitchWater() {
    // The earlier timer has to stop, or it would reset the pitch in the middle of a run that is
    // still going.
    if (resetPitchWater) StopRoutine(resetPitchWater);
    resetPitchWater = StartRoutine(ResetWaterPitchCo());
}

void AudioManager::ResetPitchJump() {
    if (resetPitchJump) StopRoutine(resetPitchJump);
    resetPitchJump = StartRoutine(ResetJumpPitchCo());
}

platform::Routine AudioManager::ResetWaterPitchCo() {
    co_await platform::WaitSeconds(1);
    waterPitch = 0.7f;
}

platform::Routine AudioManager::ResetJumpPitchCo() {
    co_await platform::WaitSeconds(1);
    jumpPitch = 0.7f;
    jumpCount = 0;
}

}  // namespace dockyard
