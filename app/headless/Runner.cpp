#include "app/headless/Runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/headless/DailyCommand.h"
#include "app/headless/LevelCommands.h"
#include "app/headless/Screenshot.h"
#include "app/session/RunSession.h"
#include "app/session/RunSetup.h"
#include "app/session/RunnerOptions.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/Resources.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"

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
    Log::SetStderrThreshold(options.verbose ? LogLevel::Info : LogLevel::Warning);
    if (options.help) {
        std::fputs(RunnerUsage().c_str(), stdout);
        return 0;
    }

    if (options.dailyLevel) return RunDailyLevel(*options.day, stdout, stderr);

    std::optional<InputScriptPlayer> input;
    if (!options.inputPath.empty()) {
        InputScriptParse script = InputScript::Load(options.inputPath);
        if (!script.script) {
            std::fprintf(stderr, "dockyard: %s\n", script.error.c_str());
            return 2;
        }
        input.emplace(std::move(*script.script), options.inputPath);
    }

    // The level commands run their own games, one per level, on the assets folder.
    if (options.checkLevels || options.autoplay) {
        std::string error;
        std::unique_ptr<Resources> resources = OpenAssets(
            options.assetsDir.empty() ? DefaultAssetsFolder() : fs::path(options.assetsDir), error);
        if (!resources) {
            std::fprintf(stderr, "dockyard: %s\n", error.c_str());
            return 1;
        }
        Resources::SetCurrent(resources.get());
        RegisterAllComponents();
        Random::Seed(options.seed);
        const int code = options.checkLevels ? RunCheckLevels(*resources, stdout)
                                             : RunAutoplay(*resources, options.prefsDir, stdout);
        Resources::SetCurrent(nullptr);
        return code;
    }

    RunSessionOptions session;
    session.assets =
        options.assetsDir.empty() ? DefaultAssetsFolder() : fs::path(options.assetsDir);
    // Without --prefs a run plays on a fresh empty store, so that its trace depends only on
    // the scene, the assets, the input, the seed and the step.
    if (!options.prefsDir.empty()) session.prefsFolder = fs::path(options.prefsDir);
    session.tracePath = options.tracePath;
    session.scene = options.scene.empty() ? kFirstScene : options.scene;
    session.seed = options.seed;
    session.fixedStep = 1.0 / options.fps;
    session.day = options.day;

    RunSession run(session);
    if (!run.Started()) {
        std::fprintf(stderr, "dockyard: %s\n", run.Error().c_str());
        return 1;
    }
    Engine& engine = run.Engine();
    if (options.size) engine.Screen() = {options.size->first, options.size->second};
    const Resources& resources = *Resources::Current();  // the session's, for the run's length

    if (input) engine.onInput = [&] { input->QueueDue(engine); };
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
        run.Step(session.fixedStep);
        engine.onDraw = nullptr;
    }
    if (shotFailed) return 1;
    // A scene or level that failed to load mid-run fails the run, as a failed first scene does;
    // the run still ends normally so that its trace is complete.
    const bool loadFailed = LoadFailures::Count() > 0;
    const std::string loadFailure = LoadFailures::First();
    // A trace that could not be written is a failed run, not an empty success.
    if (!run.Finish()) {
        std::fprintf(stderr, "dockyard: %s\n", run.Error().c_str());
        return 3;
    }
    if (loadFailed) {
        std::fprintf(stderr, "dockyard: %s\n", loadFailure.c_str());
        return 1;
    }
    return 0;
}

}  // namespace dockyard
