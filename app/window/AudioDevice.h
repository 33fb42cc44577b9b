// The window's sound: an SDL audio device fed by our mixer, which receives every play the
// engine's Audio lets through and honours its global pause.
#pragma once

#include <memory>

#include "platform/media/Mixer.h"

namespace dockyard {

class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output. Without one the game runs silent, and this says so in one
    // line on standard error; false then.
    bool Open();
    void Close();

private:
    static void Fill(void* self, unsigned char* stream, int bytes);

    std::unique_ptr<platform::Mixer> mixer_;
    unsigned device_ = 0;
    bool subsystem_ = false;
};

}  // namespace dockyard
