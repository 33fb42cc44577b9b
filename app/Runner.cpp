/*
 * Runs the demo scene for a set number of equal time steps and returns the process exit code: 2
 * for bad options, 1 for a trace file that cannot be opened, 0 otherwise. The trace and the
 * preference store are locals published through static pointers, so they are installed before the
 * first step and withdrawn before the function returns.
 */
#include "app/Runner.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "app/DemoScene.h"
#include "app/RunnerOptions.h"
#include "game/lifecycle/Registration.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Trace.h"

namespace dockyard {
namespace {

using namespace platform;

constexpr double kDefaultSeconds = 5.0;

// An explicit frame count wins over seconds. At 60 frames a second, 5 s gives 300 and 0.51 s
// (30.6) rounds up to 31; the small subtraction stops floating-point noise just above a whole
// number from adding a frame.
std::int64_t FrameBudget(const RunnerOptions& o) {
    if (o.frames) return *o.frames;
    double seconds = o.seconds.value_or(kDefaultSeconds);
    // The last frame is the first whose time reaches the limit.
    return static_cast<std::int64_t>(std::ceil(seconds * o.fps - 1e-6));
}

}  // namespace

int RunDockyard(const std::vector<std::string>& args) {
    ParseResult parsed = ParseRunnerOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "dockyard: %s\n", parsed.error.c_str());
        return 2;
    }
    const RunnerOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(RunnerUsage().c_str(), stdout);
        return 0;
    }

    RegisterGameComponents();
    RegisterDemoComponents();
    // Seeded before the scene exists, so that the components' draws follow from the seed.
    Random::Seed(options.seed);

    Engine engine;
    engine.GetClock().UseFixedStep(1.0 / options.fps);

    Trace trace;
    if (!options.tracePath.empty()) {
        if (!trace.Open(options.tracePath)) {
            std::fprintf(stderr, "dockyard: cannot write the trace file '%s'\n",
                         options.tracePath.c_str());
            return 1;
        }
        Trace::SetCurrent(&trace, &engine.GetClock());
    }
    int logSink = Log::AddSink([](const LogLine& line) {
        Trace::Fields fields{{"level", LogLevelName(line.level)}, {"text", line.text}};
        if (!line.context.empty()) fields["context"] = line.context;
        Trace::Event("log", fields);
    });

    PreferenceStore prefs(options.prefsDir.empty() ? PreferenceStore::DefaultFolder()
                                                   : std::filesystem::path(options.prefsDir));
    PreferenceStore::SetCurrent(&prefs);

    engine.RequestSceneLoad([](Scene& scene) {
        scene.Clear();
        BuildDemoScene(scene);
        Trace::Event("scene", {{"name", scene.Name()}});
    });
    const double step = 1.0 / options.fps;
    for (std::int64_t frame = 0, budget = FrameBudget(options); frame < budget; ++frame)
        engine.Step(step);

    // The scene is emptied while the store, the log sink and the trace are still in place. The
    // engine is declared before them and so destroyed after them; components left in it would
    // outlive what they may use.
    engine.GetScene().Clear();
    PreferenceStore::SetCurrent(nullptr);
    Log::RemoveSink(logSink);
    Trace::SetCurrent(nullptr, nullptr);
    return 0;
}

}  // namespace dockyard
