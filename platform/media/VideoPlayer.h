// Plays a video clip into a render texture at the clip's frame rate, on the game clock.
//
//   clip            the VideoClip asset (scene files: "Videos/Tutorial.ogv")
//   playOnAwake     start playing whenever the component is enabled (default true)
//   isLooping       go back to the first frame after the last (default false: stay on it)
//   targetTexture   the RenderTexture the frames are drawn into, stretched to its size;
//                   set at run time (a raw image shows the same texture)
//
// Play starts at time 0 and draws the first frame at once; each update then moves the time
// by the frame's delta and draws the frame shown at that time, floor(time * frame rate).
// Pause keeps the time; Stop (also on disabling, so deactivating the object stops it) sets it
// back to 0 and stops drawing. A clip that is not looping ends on its last frame; Play then
// starts it over. A clip or target set while playing is picked up at the next
// update. A clip that cannot be decoded logs one line naming it and stops the player.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/Assets.h"
#include "platform/media/VideoClip.h"

namespace platform {

class RenderTexture;
class VideoDecoder;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    AssetRef<VideoClip> clip;
    bool playOnAwake = true;
    bool isLooping = false;
    std::shared_ptr<RenderTexture> targetTexture;

    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip.
    double Time() const { return time_; }
    // The frame last drawn into the target, -1 when none has been since Play.
    int Frame() const { return frame_; }
    // The clip's frames per second, 0 without a clip.
    double FrameRate() const;
    int FrameCount() const;

    static void Describe(ClassBuilder<VideoPlayer>& c);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Draws the frame due at the current time, when it is not the one already drawn.
    void Show();

    bool playing_ = false;
    double time_ = 0;
    int frame_ = -1;
    std::unique_ptr<VideoDecoder> decoder_;
    const RenderTexture* drawnInto_ = nullptr;
    std::uint64_t drawnRevision_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
