// Loaded assets: sound clips, textures and sprites, materials. Assets are shared and
// immutable once loaded; fields hold them through AssetRef<T>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

struct AudioClip {
    std::string name;  // the file's stem, e.g. "click" for Sounds/click.wav
    std::string path;  // as authored, relative to the assets folder
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
    double Length() const {
        return sampleRate > 0 && channels > 0
                   ? static_cast<double>(samples.size()) / channels / sampleRate
                   : 0.0;
    }
};

struct Texture {
    std::string name;
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows from the top
};

struct Sprite {
    std::string name;
    std::string path;
    std::shared_ptr<const Texture> texture;
    float pixelsPerUnit = 100;
};

struct Material {
    std::string name;
    std::string path;
    Color color;
};

template <class T>
using AssetRef = std::shared_ptr<const T>;

}  // namespace platform
