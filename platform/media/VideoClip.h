// A video clip asset: an Ogg Theora file read by ReadVideo (platform/data/VideoFile.h). It
// keeps the stream as packets (the codec's headers and one packet per frame), not decoded
// pictures, so a long clip costs its file size; a VideoDecoder turns frames into pixels for
// the player that shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct VideoClip {
    std::string name;  // the file's stem, e.g. "Tutorial" for Videos/Tutorial.ogv
    std::string path;  // as authored, relative to the assets folder
    int width = 0;     // of the shown picture, pixels
    int height = 0;
    double frameRate = 0;  // frames per second
    std::vector<std::vector<std::uint8_t>> headers;
    std::vector<std::vector<std::uint8_t>> frames;  // an empty packet repeats the last frame

    int FrameCount() const { return static_cast<int>(frames.size()); }
    double Length() const { return frameRate > 0 ? FrameCount() / frameRate : 0.0; }
};

}  // namespace platform
