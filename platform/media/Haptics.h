// The haptics layer: light impact requests and a global switch. Every request is recorded (for
// tests and the headless runner) and written to the trace as "haptic", with "muted": true while
// switched off; a front end that can vibrate subscribes with SetOutput, which hears only the
// requests made while switched on.
//
// Main thread only.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace platform {

enum class HapticKind { Light };

// "light": the name the trace uses.
std::string_view HapticKindName(HapticKind kind);

class Haptics {
public:
    struct Request {
        HapticKind kind = HapticKind::Light;
        double time = 0;  // game seconds of the current engine's clock, 0 without an engine
        bool muted = false;
    };
    using Output = std::function<void(HapticKind kind)>;

    static void LightImpact();

    // On by default.
    static void SetEnabled(bool on);
    static bool IsEnabled();

    static void SetOutput(Output output);

    static const std::vector<Request>& Recorded();
    static void ClearRecorded();
    // On by default; a front end that vibrates for hours may turn it off to keep memory flat.
    static void SetRecording(bool on);

private:
    static void Send(HapticKind kind);
};

}  // namespace platform
