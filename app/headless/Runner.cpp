#include "app/headless/Runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/headless/InputScript.h"
#include "app/headless/InputScriptPlayer.h"
#include "app/headless/RunnerOptions.h"
#include "app/session/RunSession.h"
#include "platform/core/Engine.h"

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

    RunSessionOptions session;
    session.assets = options.assetsDir.empty() ? DefaultAssets() : fs::path(options.assetsDir);
    // Without --prefs a run plays on a fresh empty store, so that its trace depends only on
    // the scene, the assets, the input, the seed and the step.
    if (!options.prefsDir.empty()) session.prefsFolder = fs::path(options.prefsDir);
    session.tracePath = options.tracePath;
    session.scene = options.scene.empty() ? kFirstScene : options.scene;
    session.seed = options.seed;
    session.fixedStep = 1.0 / options.fps;

    RunSession run(session);
    if (!run.Started()) {
        std::fprintf(stderr, "dockyard: %s\n", run.Error().c_str());
        return 1;
    }
    platform::Engine& engine = run.Engine();
    if (input) engine.onInput = [&] { input->QueueDue(engine); };
    for (std::int64_t frame = 0, budget = FrameBudget(options); frame < budget; ++frame)
        run.Step(session.fixedStep);
    return 0;
}

}  // namespace dockyard
