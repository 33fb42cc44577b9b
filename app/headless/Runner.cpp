#include "app/headless/Runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/RunSetup.h"
#include "app/headless/InputScript.h"
#include "app/headless/InputScriptPlayer.h"
#include "app/headless/RunnerOptions.h"
#include "app/headless/Screenshot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace dockyard {
namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr double kDefaultSeconds = 5.0;
constexpr const char* kFirstScene = "Boot";

std::int64_t FrameBudget(const RunnerOptions& o) {
    if (o.frames) return *o.frames;
    double seconds = o.seconds.value_or(kDefaultSeconds);
    // The last frame is the first whose time reaches the limit.
    return static_cast<std::int64_t>(std::ceil(seconds * o.fps - 1e-6));
}

bool Shoot(Engine& engine, const Resources& resources, const RunnerOptions& options) {
    std::string error;
    if (TakeScreenshot(engine, resources, options.screenshotPath, error)) return true;
    std::fprintf(stderr, "dockyard: screenshot: %s\n", error.c_str());
    return false;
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

    std::optional<InputScriptPlayer> input;
    if (!options.inputPath.empty()) {
        InputScriptParse script = InputScript::Load(options.inputPath);
        if (!script.script) {
            std::fprintf(stderr, "dockyard: %s\n", script.error.c_str());
            return 2;
        }
        input.emplace(std::move(*script.script), options.inputPath);
    }

    const fs::path assets =
        options.assetsDir.empty() ? DefaultAssetsFolder() : fs::path(options.assetsDir);
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        std::fprintf(stderr, "dockyard: the assets folder '%s' does not exist\n", assets.c_str());
        return 1;
    }
    Resources resources(assets);
    if (!resources.SettingsError().empty()) {
        std::fprintf(stderr, "dockyard: %s\n", resources.SettingsError().c_str());
        return 1;
    }
    Resources::SetCurrent(&resources);

    RegisterAllComponents();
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
    auto cleanUp = [&] {
        engine.GetScene().Clear();
        PreferenceStore::SetCurrent(nullptr);
        Resources::SetCurrent(nullptr);
        Log::RemoveSink(logSink);
        Trace::SetCurrent(nullptr, nullptr);
    };

    PreferenceStore prefs(options.prefsDir.empty() ? PreferenceStore::DefaultFolder()
                                                   : fs::path(options.prefsDir));
    PreferenceStore::SetCurrent(&prefs);

    // The first scene loads now, so that a broken one stops the run before it starts.
    const std::string sceneName = options.scene.empty() ? kFirstScene : options.scene;
    std::string error;
    SceneLoader loader(resources);
    if (!loader.LoadSceneInto(sceneName, engine.GetScene(), error)) {
        std::fprintf(stderr, "dockyard: %s\n", error.c_str());
        cleanUp();
        return 1;
    }
    Trace::Event("scene", {{"name", sceneName}});

    if (input) engine.onInput = [&] { input->QueueDue(engine); };
    const double step = 1.0 / options.fps;
    std::int64_t budget = FrameBudget(options);
    std::int64_t shotFrame = budget;
    if (options.screenshotAt) {
        shotFrame =
            static_cast<std::int64_t>(std::ceil(*options.screenshotAt * options.fps - 1e-6));
        if (!options.frames && !options.seconds) budget = shotFrame;
    }
    const bool shoot = !options.screenshotPath.empty();
    bool shotFailed = false;
    // The picture is taken at the frame's draw step, as a window shows it; a moment before
    // the first frame shows the scene as loaded.
    if (shoot && shotFrame == 0) shotFailed = !Shoot(engine, resources, options);
    for (std::int64_t frame = 0; frame < budget && !shotFailed; ++frame) {
        if (shoot && frame + 1 == shotFrame)
            engine.onDraw = [&] { shotFailed = !Shoot(engine, resources, options); };
        engine.Step(step);
        engine.onDraw = nullptr;
    }
    if (shotFailed) {
        cleanUp();
        return 1;
    }

    cleanUp();
    return 0;
}

}  // namespace dockyard
