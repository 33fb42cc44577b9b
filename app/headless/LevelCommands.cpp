#include "app/headless/LevelCommands.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/solver/LevelModel.h"
#include "game/solver/Solver.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"

namespace dockyard {
namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr double kStep = 1.0 / 60;
constexpr const char* kCounterKey = "SceneSaved";

// A temporary folder that goes with its owner.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "dockyard-levels-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// One run of the game on the fixed clock, with input sent one event at a time as a player
// would give it.
class GameRun {
public:
    GameRun(Resources& resources, const fs::path& prefsFolder)
        : resources_(resources), prefs_(prefsFolder) {
        PreferenceStore::SetCurrent(&prefs_);
        engine_.GetClock().UseFixedStep(kStep);
        engine_.onInput = [this] {
            if (player_) player_->QueueDue(engine_);
        };
    }
    ~GameRun() {
        engine_.GetScene().Clear();
        PreferenceStore::SetCurrent(nullptr);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    PreferenceStore& Prefs() { return prefs_; }
    double Time() { return engine_.GetClock().Time(); }

    bool Load(const std::string& scene, std::string& error) {
        SceneLoader loader(resources_);
        return loader.LoadSceneInto(scene, engine_.GetScene(), error);
    }

    void Frame() { engine_.Step(kStep); }

    // Steps until `done` holds, at most `seconds` of game time; whether it came to hold.
    bool Until(const std::function<bool()>& done, double seconds) {
        for (int frame = 0; frame < int(seconds / kStep); ++frame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    // One input script line (without its time), queued in the next frame, and that frame.
    void Send(const std::string& event) {
        InputScriptParse parsed = InputScript::Parse("0 " + event, "autoplay");
        if (!parsed.script) return;
        player_.emplace(std::move(*parsed.script), "autoplay");
        Frame();
    }

    bool Active(const std::string& name) {
        const SceneObject* o = engine_.GetScene().FindByName(name);
        return o && o->ActiveInHierarchy();
    }

private:
    Resources& resources_;
    PreferenceStore prefs_;
    Engine engine_;
    std::optional<InputScriptPlayer> player_;
};

std::string LevelName() {
    SceneManagement* scenes = SceneManagement::Instance().Get();
    const SceneObject* level = scenes ? scenes->Level() : nullptr;
    return level ? level->name : std::string();
}

GameStatus Status() {
    GameManager* game = GameManager::Instance().Get();
    return game ? game->GameStatus : GameStatus::Null;
}

std::size_t QueueLength() {
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    return level ? level->LevelWaterDrops.size() : 0;
}

std::string World(Vec3 p) {
    char text[96];
    std::snprintf(text, sizeof text, "world %.4f %.4f %.4f", double(p.x), double(p.y), double(p.z));
    return text;
}

// The pointer's height on a boat: the top of its own collider, which the camera ray meets
// before the tiles.
constexpr float kBoatTop = 0.7f;

// Plays one drag as a finger does it: press on the boat's first tile, one cell further each
// frame (a little past the cell, so that the snap takes it), release; then waits for the
// settle. False when the boat did not follow.
bool Drag(GameRun& run, ItemMover& boat, const solver::Move& move, std::string& error) {
    const Item* tile = nullptr;
    for (const Ref<Item>& t : boat.Items)
        if ((tile = t.Get())) break;
    if (!tile) {
        error = "block \"" + boat.Object().name + "\" has no tile to press";
        return false;
    }
    const Vec2i step = solver::StepOf(move.direction);
    const Vec3 dir{float(step.x), 0, float(step.y)};
    Vec3 press = tile->Object().Position();
    press.y = kBoatTop;
    const Vec3 start = boat.Object().Position();
    run.Send("pointer down " + World(press));
    if (!boat.IsSelected()) {
        error = "block \"" + boat.Object().name + "\" did not take the press";
        return false;
    }
    Vec3 at = press;
    for (int k = 1; k <= move.steps; ++k) {
        at = press + dir * (float(k) + 0.3f);
        run.Send("pointer move " + World(at));
    }
    run.Send("pointer up " + World(at));
    const Vec3 moved = boat.LastPosition() - start;
    const Vec3 want = dir * float(move.steps);
    if ((moved - want).SqrLength() > 1e-6f) {
        error = "block \"" + boat.Object().name + "\" moved by (" + std::to_string(moved.x) + ", " +
                std::to_string(moved.z) + ") instead of " + std::to_string(move.steps) + " cells";
        return false;
    }
    // The release settles the block a tenth of a second later; nothing else may move first.
    run.Until([] { return false; }, 0.15);
    return true;
}

}  // namespace

int RunCheckLevels(Resources& resources, std::FILE* out) {
    TempFolder prefs;
    if (prefs.Path().empty()) {
        std::fprintf(stderr, "dockyard: cannot make a temporary preference folder\n");
        return 1;
    }
    std::vector<std::string> failed;
    int maxLevel = 1;
    for (int n = 1; n <= maxLevel; ++n) {
        const std::string name = "Level " + std::to_string(n);
        GameRun run(resources, prefs.Path());
        run.Prefs().SetInt(kCounterKey, n);
        std::string error;
        if (!run.Load("Game", error)) {
            std::fprintf(stderr, "dockyard: %s\n", error.c_str());
            return 1;
        }
        if (n == 1)
            if (SceneManagement* scenes = SceneManagement::Instance().Get())
                maxLevel = std::max(scenes->LevelCount(), 1);
        solver::LevelReading reading;
        if (!run.Until(solver::LevelInitialised, 2))
            reading.error = "the level did not initialise";
        else if (LevelName() != name)
            reading.error = "the game loaded \"" + LevelName() + "\"";
        else
            reading = solver::ReadLevel();
        if (!reading.model) {
            std::fprintf(out, "%s: NOT CHECKED (%s)\n", name.c_str(), reading.error.c_str());
            failed.push_back(name);
            continue;
        }
        solver::Solver solver(*reading.model);
        const solver::LevelReport report = solver.Check();
        for (const std::string& line : solver::FormatReport(report, *reading.model))
            std::fprintf(out, "%s\n", line.c_str());
        if (report.tilesOffBoard.empty() && report.tilesUnlinked.empty())
            std::fprintf(out, "  tiles on no cell: none\n");
        if (report.gatesOffBoard.empty()) std::fprintf(out, "  gates facing off the board: none\n");
        if (!report.Passes()) failed.push_back(name);
    }
    if (failed.empty()) {
        std::fprintf(out, "all %d levels pass\n", maxLevel);
        return 0;
    }
    std::string names;
    for (const std::string& f : failed) names += (names.empty() ? "" : ", ") + f;
    std::fprintf(out, "levels that fail the check: %s\n", names.c_str());
    return 1;
}

int RunAutoplay(Resources& resources, const fs::path& prefsFolder, std::FILE* out) {
    std::unique_ptr<TempFolder> fresh;
    fs::path folder = prefsFolder;
    if (folder.empty()) {
        fresh = std::make_unique<TempFolder>();
        folder = fresh->Path();
        if (folder.empty()) {
            std::fprintf(stderr, "dockyard: cannot make a temporary preference folder\n");
            return 1;
        }
    }
    GameRun run(resources, folder);
    std::string error;
    if (!run.Load("Boot", error)) {
        std::fprintf(stderr, "dockyard: %s\n", error.c_str());
        return 1;
    }
    const auto fail = [&](const std::string& level, const std::string& why) {
        std::fprintf(out, "%s: FAILED (%s)\n", level.c_str(), why.c_str());
        return 1;
    };
    int maxLevel = 1;
    for (int n = 1; n <= maxLevel; ++n) {
        const std::string name = "Level " + std::to_string(n);
        if (!run.Until(
                [&] {
                    return LevelName() == name && Status() != GameStatus::Win &&
                           solver::LevelInitialised();
                },
                10))
            return fail(name,
                        "the game did not bring the level up; it shows \"" + LevelName() + "\"");
        const double begin = run.Time();
        if (n == 1) maxLevel = std::max(SceneManagement::Instance()->LevelCount(), 1);
        const solver::LevelReading reading = solver::ReadLevel();
        if (!reading.model) return fail(name, reading.error);
        solver::Solver solver(*reading.model);
        const solver::LevelReport report = solver.Check();
        if (!report.solvable) return fail(name, "the solver found no solution");
        const solver::ReplayResult replay = solver.Replay(report.moves);
        std::size_t expected = reading.model->queue.size();

        if (Status() != GameStatus::Playing) {
            if (!run.Until([&] { return run.Active("PlayButton"); }, 10))
                return fail(name, "no PlayButton to start the level");
            run.Send("click PlayButton");
        }
        const auto passengersLeft = [&](std::size_t count, const char* when) {
            if (run.Until([&] { return QueueLength() <= count; }, 30)) {
                if (QueueLength() == count) return true;
                error = std::to_string(QueueLength()) + " passengers wait " + when +
                        ", fewer than the solver's " + std::to_string(count);
                return false;
            }
            error = std::to_string(QueueLength()) + " passengers wait " + when + ", the solver " +
                    "expected " + std::to_string(count);
            return false;
        };
        expected -= replay.departures[0].size();
        if (!passengersLeft(expected, "at the start")) return fail(name, error);
        GameLoop* loop = GameLoop::Instance().Get();
        LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
        for (std::size_t k = 0; k < report.moves.size(); ++k) {
            const solver::Move& move = report.moves[k];
            ItemMover* boat = level && std::size_t(move.block) < level->LevelBuckets.size()
                                  ? level->LevelBuckets[std::size_t(move.block)].Get()
                                  : nullptr;
            if (!boat) return fail(name, "the solver's block is not in the level");
            // A boat that takes a passenger is busy until the passenger has sat down.
            if (!run.Until([&] { return !boat->IsBusy; }, 30))
                return fail(name, "block \"" + boat->Object().name + "\" stays busy");
            if (!Drag(run, *boat, move, error)) return fail(name, error);
            expected -= replay.departures[k + 1].size();
            if (!passengersLeft(expected, ("after move " + std::to_string(k + 1)).c_str()))
                return fail(name, error);
        }
        if (!run.Until([] { return Status() == GameStatus::Win; }, 30))
            return fail(name, "the level did not end in a win");
        std::fprintf(out, "%s: moves %zu, par %d, %.2f s\n", name.c_str(), report.moves.size(),
                     report.par, run.Time() - begin);
        if (n == maxLevel) break;
        if (!run.Until([&] { return run.Active("NextButton"); }, 10))
            return fail(name, "no NextButton after the win");
        run.Send("click NextButton");
    }
    return 0;
}

}  // namespace dockyard
