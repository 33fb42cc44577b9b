// Reading and decoding video clips. Only Ogg Theora is read, through libogg and libtheora,
// libraries made for these streams; this header and its one source are the only place that
// knows them, so a build without them (-DDOCKYARD_VIDEO=OFF) compiles the same API and
// refuses every clip with one message. What a hostile file can cost is bounded before any
// picture is decoded: the file size, the picture size and the number of frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/Assets.h"
#include "platform/media/VideoClip.h"

namespace platform {

inline constexpr int kMaxVideoSide = 4096;
// Pixels in one picture: a full-HD frame's worth. Each frame is converted to RGBA and uploaded,
// so this, not the side, bounds a frame's cost (a 4096 x 4096 clip took 65 ms and 177 MB).
inline constexpr std::int64_t kMaxVideoPixels = 1920LL * 1080;
inline constexpr int kMaxVideoFrames = 36000;  // 20 minutes at 30 frames per second
inline constexpr std::size_t kMaxVideoFileBytes = 256u << 20;
inline constexpr double kMaxVideoFrameRate = 240;

// Whether this build decodes video at all.
bool VideoSupported();

// Fills `clip`'s size, frame rate and packets from the file; false with `error` saying what is
// wrong ("is not an Ogg Theora video", "has pictures of ... x ... pixels; ..."). The caller names
// the file.
bool ReadVideo(const std::filesystem::path& file, VideoClip& clip, std::string& error);
// The same from bytes in memory.
bool ParseVideo(const std::uint8_t* data, std::size_t size, VideoClip& clip, std::string& error);

// Turns a clip's frames into RGBA pixels (rows from the top, width * height * 4 bytes). Frames
// are decoded in order: asking for a later frame decodes the ones between, an earlier one
// starts again from the first.
class VideoDecoder {
public:
    explicit VideoDecoder(AssetRef<VideoClip> clip);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    const AssetRef<VideoClip>& Clip() const { return clip_; }
    // The frame last decoded, -1 before the first.
    int CurrentFrame() const { return current_; }
    // Decodes up to frame `index` (clamped to the clip) into `rgba`; false with `error` set
    // when the stream is broken there, after which the decoder gives nothing more.
    bool DecodeFrame(int index, std::vector<std::uint8_t>& rgba, std::string& error);

private:
    struct State;
    bool Restart(std::string& error);

    AssetRef<VideoClip> clip_;
    std::unique_ptr<State> state_;
    int current_ = -1;
    bool failed_ = false;
    std::string failure_;
};

}  // namespace platform
