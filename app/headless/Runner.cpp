#include "app/headless/Runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/demo/DemoScene.h"
#include "app/headless/InputScript.h"
#include "app/headless/InputScriptPlayer.h"
#include "app/headless/LevelCommands.h"
#include "app/headless/RunnerOptions.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "tutorial/Registration.h"

#ifndef DOCKYARD_ASSETS_DIR
#define DOCKYARD_ASSETS_DIR "assets"
#endif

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

// Next to the program when installed, else the source tree it was built from.
fs::path DefaultAssets() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && fs::is_directory(exe.parent_path() / "assets", ec))
        return exe.parent_path() / "assets";
    return DOCKYARD_ASSETS_DIR;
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
        options.assetsDir.empty() ? DefaultAssets() : fs::path(options.assetsDir);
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

    RegisterEngineComponents();
    RegisterGameComponents();
    RegisterTutorialComponents();
    RegisterDemoComponents();
    Random::Seed(options.seed);

    if (options.checkLevels || options.autoplay) {
        const int code = options.checkLevels ? RunCheckLevels(resources, stdout)
                                             : RunAutoplay(resources, options.prefsDir, stdout);
        Resources::SetCurrent(nullptr);
        return code;
    }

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
    for (std::int64_t frame = 0, budget = FrameBudget(options); frame < budget; ++frame)
        engine.Step(step);

    cleanUp();
    return 0;
}

}  // namespace dockyard
