/*
 * Turns elapsed game time into a frame index, decodes that frame and copies it into the target
 * texture. Play and Update both end in Show, which picks the due frame and wraps or ends the clip.
 * Show also replaces the decoder when the clip changes and skips work when the target already
 * holds the frame. Stop drops the decoder and the record of the last drawing, so the next Show
 * starts afresh.
 */
#include "platform/media/VideoPlayer.h"

#include <cmath>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/VideoFile.h"
#include "platform/render/RenderTexture.h"

namespace platform {
namespace {

// A frame is due a microsecond early, as other waits on the fixed clock: 0.1 s at 10 frames
// per second is frame 1, however the sum of steps rounds.
constexpr double kTolerance = 1e-6;

}  // namespace

// Defined here because the header only forward-declares VideoDecoder, and destroying the
// unique_ptr needs the complete type.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

double VideoPlayer::FrameRate() const {
    return clip ? clip->frameRate : 0.0;
}
int VideoPlayer::FrameCount() const {
    return clip ? clip->FrameCount() : 0;
}

void VideoPlayer::Play() {
    // A paused player goes on from where it stood; a stopped or finished one starts over.
    if (!playing_ && clip && time_ >= clip->Length()) time_ = 0;
    playing_ = true;
    Show();
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
    frame_ = -1;
    decoder_.reset();
    drawnInto_ = nullptr;
}

void VideoPlayer::OnEnable() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    Stop();
}

void VideoPlayer::Update() {
    if (!playing_) return;
    time_ += Object().GetScene() && Object().GetScene()->GetEngine()
                 ? Object().GetScene()->GetEngine()->GetClock().DeltaTime()
                 : 0.0f;
    Show();
}

void VideoPlayer::Show() {
    // Leaves playing_ set, so a clip assigned later starts by itself. Past this line Length() is
    // above zero, which the fmod below needs.
    if (!clip || clip->FrameCount() == 0 || !(clip->frameRate > 0)) return;
    const int count = clip->FrameCount();
    long long due = static_cast<long long>(std::floor(time_ * clip->frameRate + kTolerance));
    if (due >= count) {
        if (isLooping) {
            double length = clip->Length();
            time_ = std::fmod(time_, length);
            // The remainder covers times within the tolerance of the end: with 30 frames at 10 per
            // second, 2.99999995 s gives 30, fmod leaves it there, and 30 % 30 is frame 0.
            due = static_cast<long long>(std::floor(time_ * clip->frameRate + kTolerance)) % count;
        } else {
            // The last frame stays; the clip has ended.
            due = count - 1;
            // The tolerance can lead here just before the end; the exact length makes Play's
            // restart test succeed.
            time_ = clip->Length();
            playing_ = false;
        }
    }
    if (!decoder_ || decoder_->Clip() != clip) {
        decoder_ = std::make_unique<VideoDecoder>(clip);
        frame_ = -1;
    }
    RenderTexture* target = targetTexture.get();
    // The same pointer is not enough: a changed revision means the texture must be drawn again
    // even for the same frame.
    const bool targetCurrent =
        target == drawnInto_ && target && target->revision == drawnRevision_ && target->IsCreated();
    if (static_cast<int>(due) == frame_ && targetCurrent) return;
    std::string error;
    if (!decoder_->DecodeFrame(static_cast<int>(due), pixels_, error)) {
        Log::Error("video \"" + clip->path + "\" " + error, &Object());
        playing_ = false;
        return;
    }
    frame_ = static_cast<int>(due);
    if (target && target->IsCreated()) {
        target->Blit(pixels_.data(), clip->width, clip->height);
        drawnInto_ = target;
        // Read after the blit, so a revision change made by the blit itself does not force a
        // redraw.
        drawnRevision_ = target->revision;
    }
}

void VideoPlayer::Describe(ClassBuilder<VideoPlayer>& c) {
    c.Field("clip", &VideoPlayer::clip);
    c.Field("playOnAwake", &VideoPlayer::playOnAwake);
    c.Field("isLooping", &VideoPlayer::isLooping);
}

}  // namespace platform
