// Reading a sound file into a clip. Only WAV (PCM or float samples, mono or stereo) is read;
// other content is refused before the decoder picks a parser for it. The header's frame count
// is never trusted: samples are read in bounded chunks until the data ends, and a clip longer
// than kMaxClipFrames (ten minutes at 48 kHz) is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/media/Assets.h"

namespace platform {

inline constexpr std::int64_t kMaxClipFrames = 10LL * 60 * 48000;

// Fills `clip`'s rate, channels and samples; false with `error` set to what is wrong.
bool ReadSound(const std::filesystem::path& file, AudioClip& clip, std::string& error);

}  // namespace platform
