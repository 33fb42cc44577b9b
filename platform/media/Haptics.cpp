/*
 * Routes each haptic request through one function that records it, traces it and, unless switched
 * off, passes it to the subscribed output. The switch, output and record live together in a
 * runtime part, so they are replaced together when the runtime is reset.
 */
#include "platform/media/Haptics.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

struct HapticsState {
    bool enabled = true;
    Haptics::Output output;
    std::vector<Haptics::Request> recorded;
    bool recording = true;
};

HapticsState& State() {
    return Runtime::Part<HapticsState>();
}

}  // namespace

std::string_view HapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Light:
            return "light";
    }
    // Reached only by a value outside the enumerators; a new kind needs its own case above, or it
    // is traced as light.
    return "light";
}

void Haptics::LightImpact() {
    Send(HapticKind::Light);
}

void Haptics::Send(HapticKind kind) {
    HapticsState& state = State();
    // Read once, so the record, the trace and the decision to call the output agree for this
    // request.
    bool muted = !state.enabled;
    Engine* engine = Engine::CurrentOrNull();
    if (state.recording)
        state.recorded.push_back({kind, engine ? engine->GetClock().Time() : 0.0, muted});

    Trace::Fields fields{{"kind", HapticKindName(kind)}};
    if (muted) fields["muted"] = true;
    Trace::Event("haptic", fields);

    if (!muted && state.output) {
        // A copy: the output may replace itself while it runs.
        Output output = state.output;
        // Runs last, so an output that inspects Recorded already finds this request there.
        output(kind);
    }
}

void Haptics::SetEnabled(bool on) {
    State().enabled = on;
}
bool Haptics::IsEnabled() {
    return State().enabled;
}

void Haptics::SetOutput(Output output) {
    State().output = std::move(output);
}

// Returns the live list, not a copy: later requests can reallocate it and ClearRecorded empties
// it.
const std::vector<Haptics::Request>& Haptics::Recorded() {
    return State().recorded;
}
void Haptics::ClearRecorded() {
    State().recorded.clear();
}
void Haptics::SetRecording(bool on) {
    State().recording = on;
}

}  // namespace platform
