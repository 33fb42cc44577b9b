#include "app/headless/LevelCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headless/TempFolder.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/hint/HintManager.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/lifecycle/LevelRules.h"
#include "game/lifecycle/SceneManagement.h"
#include "game/live/LevelModel.h"
#include "game/solver/BoardLimit.h"
#include "game/solver/HintPlanner.h"
#include "game/solver/LevelCurve.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/OptimalLines.h"
#include "game/solver/Solver.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/data/FileLimits.h"
#include "platform/data/JsonText.h"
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

    void Frame() {
        // The tool plays its own line: the hint's work ahead of a press would only spend the
        // run's time and memory (the game's own play keeps it).
        if (HintManager* hint = HintManager::Instance().Get()) hint->PrepareSlice = 0;
        engine_.Step(kStep);
    }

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

// What the checker asks of a level's LevelTime beyond its solution's play time: a new player
// needs time to find each drag of a line never seen before, and some to take in the board
// first; the first levels, where the game itself is new, get a floor of their own.
constexpr double kMarginSeconds = 20;
constexpr double kMarginPerDrag = 10;
constexpr int kFirstLevels = 3;
constexpr double kFirstLevelsAtLeast = 60;
// The wait after Play with no drag in which no passenger may leave: the first dispatch runs
// 0.2 s after the last board change, which the blocks' initialisation makes 0.1 s after the
// start, and a chain of departures follows 0.1 s apart. Three seconds cover both with room.
constexpr double kQuietSeconds = 3;
// The walk over the fewest-drag lines for the net par: past this many histories the checker
// prints bounds instead of the exact figure.
constexpr std::size_t kLineHistories = 2'000'000;
// The whole reachable space is counted where the hint builds its table of it.
constexpr std::size_t kReachablePositions = solver::HintPlanner::kTablePositions;
// Sampled plays per player for the win chances.
constexpr int kPlays = 2000;
// The checker's search: a shipped level takes at most about a second and 100 MB. The positions
// and the memory bound a hostile level; the time is a backstop, wide enough for a sanitizer
// build on a busy machine (twenty times slower or more), so that no level's verdict hangs on
// the machine.
solver::SearchBudget CheckBudget() {
    solver::SearchBudget b;
    b.positions = 4'000'000;
    b.seconds = 300;
    b.bytes = std::size_t(512) << 20;
    return b;
}
// The search behind "every boat matters", per boat: a removal that runs out is taken as
// mattering, so a smaller budget only spares time. Its time, too, is only a backstop.
solver::SearchBudget RemovalBudget() {
    solver::SearchBudget b;
    b.positions = 500'000;
    b.seconds = 60;
    b.bytes = std::size_t(256) << 20;
    return b;
}

// Plays the solver's solution of the level on screen from its start (the menu or play),
// checking after each drag that the passengers the solver expects have left. The seconds from
// `begin` to the win, or nothing with `error` set.
std::optional<double> PlaySolution(GameRun& run, const std::vector<solver::Move>& moves,
                                   const solver::ReplayResult& replay, std::size_t queue,
                                   double begin, std::string& error) {
    std::size_t expected = queue;
    if (Status() != GameStatus::Playing) {
        if (!run.Until([&] { return run.Active("PlayButton"); }, 10)) {
            error = "no PlayButton to start the level";
            return std::nullopt;
        }
        run.Send("click PlayButton");
    }
    const auto passengersLeft = [&](std::size_t count, const std::string& when) {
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
    if (!passengersLeft(expected, "at the start")) return std::nullopt;
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const solver::Move& move = moves[k];
        ItemMover* boat = level && std::size_t(move.block) < level->LevelBuckets.size()
                              ? level->LevelBuckets[std::size_t(move.block)].Get()
                              : nullptr;
        if (!boat) {
            error = "the solver's block is not in the level";
            return std::nullopt;
        }
        // A boat that takes a passenger is busy until the passenger has sat down.
        if (!run.Until([&] { return !boat->IsBusy; }, 30)) {
            error = "block \"" + boat->Object().name + "\" stays busy";
            return std::nullopt;
        }
        if (!Drag(run, *boat, move, error)) return std::nullopt;
        expected -= replay.departures[k + 1].size();
        if (!passengersLeft(expected, "after move " + std::to_string(k + 1))) return std::nullopt;
    }
    if (!run.Until([] { return Status() == GameStatus::Win; }, 30)) {
        error = "the level did not end in a win";
        return std::nullopt;
    }
    return run.Time() - begin;
}

// Plays level `n`'s start on its own run, as a player meets it: the menu, Play pressed, then no
// drag for kQuietSeconds. The passengers that left in that time, before Play or after it, or
// nothing with `error` set.
std::optional<std::size_t> DeparturesWithoutADrag(Resources& resources, const fs::path& prefs,
                                                  int n, std::string& error) {
    GameRun run(resources, prefs);
    run.Prefs().SetInt(kCounterKey, n);
    if (!run.Load("Game", error)) return std::nullopt;
    const std::size_t queue = QueueLength();
    if (Status() != GameStatus::Playing) {
        if (!run.Until([&] { return run.Active("PlayButton"); }, 10)) {
            error = "no PlayButton to start the level";
            return std::nullopt;
        }
        run.Send("click PlayButton");
    }
    run.Until([] { return false; }, kQuietSeconds);
    return queue - std::min(queue, QueueLength());
}

// Why the solver gave no solution, in a few words.
std::string NoSolution(const solver::LevelReport& r) {
    if (!r.searched) {
        std::string why = "the solver refused the level";
        for (std::size_t i = 0; i < r.problems.size(); ++i)
            why += (i ? "; " : ": ") + r.problems[i];
        return why;
    }
    if (r.limitReached)
        return std::string("the solver's search stopped at its ") +
               solver::SearchLimitName(r.stoppedBy) + " limit";
    return "the solver found no solution";
}

// The numbers of the "Level N.json" files beyond `maxLevel`, in order.
std::vector<int> LevelFilesPast(const Resources& resources, int maxLevel) {
    std::vector<int> past;
    std::error_code ec;
    for (fs::directory_iterator it(resources.Root() / "Resources" / "LevelData", ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        int n = 0;
        char tail[8] = "";
        if (std::sscanf(file.c_str(), "Level %d%7s", &n, tail) == 2 &&
            std::string(tail) == ".json" && file == "Level " + std::to_string(n) + ".json" &&
            n > maxLevel)
            past.push_back(n);
    }
    std::sort(past.begin(), past.end());
    return past;
}

void Print(std::FILE* out, const std::string& line) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
}

// The solution kept with each level by the level tool, beside the level files: the game never
// reads it. Autoplay plays it once the model shows it wins; the checker holds it to par.
constexpr const char* kLinesFile = "Resources/LevelData/Lines.json";

struct KeptLines {
    std::map<std::string, std::vector<solver::Move>> lines;  // by level name
    std::string error;                                       // the file and what is wrong

    const std::vector<solver::Move>* Find(const std::string& level) const {
        const auto at = lines.find(level);
        return at == lines.end() ? nullptr : &at->second;
    }
};

std::optional<solver::Direction> DirectionFrom(const std::string& text) {
    for (const solver::Direction d : {solver::Direction::PlusX, solver::Direction::MinusX,
                                      solver::Direction::PlusZ, solver::Direction::MinusZ})
        if (text == solver::DirectionName(d)) return d;
    return std::nullopt;
}

// {"Level 5": [[1, "-Z", 2], [0, "-X", 1]], ...}: per drag the block's place in the level, its
// direction and its cells. No file: no lines. A file that cannot be read keeps none of them.
KeptLines ReadKeptLines(const Resources& resources) {
    KeptLines kept;
    std::string text, problem;
    const fs::path file = resources.Root() / kLinesFile;
    std::error_code ec;
    if (!fs::exists(file, ec)) return kept;
    if (!Resources::ReadText(file, kMaxDataFileBytes, text, problem)) {
        kept.error = std::string(kLinesFile) + " " + problem;
        return kept;
    }
    const std::optional<nlohmann::json> doc = ParseJsonText(text, problem);
    const auto fail = [&](const std::string& where, const std::string& what) {
        kept.error = std::string(kLinesFile) + ": " + where + ": " + what;
        kept.lines.clear();
        return kept;
    };
    if (!doc) return fail("/", problem);
    if (!doc->is_object()) return fail("/", "not an object of levels");
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string where = "\"" + it.key() + "\"";
        if (!it->is_array()) return fail(where, "not a list of drags");
        std::vector<solver::Move>& line = kept.lines[it.key()];
        for (std::size_t k = 0; k < it->size(); ++k) {
            const nlohmann::json& d = (*it)[k];
            const std::string at = where + " drag " + std::to_string(k + 1);
            if (!d.is_array() || d.size() != 3 || !d[0].is_number_integer() || !d[1].is_string() ||
                !d[2].is_number_integer())
                return fail(at, "not [block, direction, cells]");
            const std::optional<solver::Direction> dir = DirectionFrom(d[1].get<std::string>());
            const long long block = d[0].get<long long>(), cells = d[2].get<long long>();
            if (!dir) return fail(at, "the direction is none of +X, -X, +Z, -Z");
            if (block < 0 || block > 255 || cells < 1 || cells > 255)
                return fail(at, "the block or the cells are out of range");
            line.push_back({int(block), *dir, int(cells)});
        }
    }
    return kept;
}

// Why `line` is not a win in `par` drags on the model, or nothing when it is one.
std::optional<std::string> KeptLineFault(solver::Solver& solver, const solver::PuzzleModel& model,
                                         const std::vector<solver::Move>& line, int par) {
    for (std::size_t k = 0; k < line.size(); ++k)
        if (std::size_t(line[k].block) >= model.blocks.size())
            return "drag " + std::to_string(k + 1) + " names block " +
                   std::to_string(line[k].block) + ", which the level does not have";
    const solver::ReplayResult replay = solver.Replay(line);
    if (!replay.legal) return "drag " + std::to_string(replay.failedMove + 1) + " cannot be made";
    if (!replay.won) return std::string("it does not seat every passenger");
    if (int(line.size()) != par)
        return "it takes " + std::to_string(line.size()) + " drags, and par is " +
               std::to_string(par);
    return std::nullopt;
}

}  // namespace

int RunCheckLevels(Resources& resources, std::FILE* out) {
    TempFolder prefs;
    if (prefs.Path().empty()) {
        std::fprintf(stderr, "dockyard: cannot make a temporary preference folder\n");
        return 1;
    }
    std::vector<std::string> failed;
    std::vector<solver::CurveLevel> curve;
    const KeptLines kept = ReadKeptLines(resources);
    // The starts are played on a store of their own, so that they leave the checks as they were.
    TempFolder startPrefs;
    int maxLevel = 1;
    for (int n = 1; n <= maxLevel; ++n) {
        const std::string name = "Level " + std::to_string(n);
        const std::string file = "Resources/LevelData/" + name + ".json";
        std::string error;
        // The authored values first: a level the game cannot play is not played.
        std::vector<std::string> absurd;
        if (const SceneObject* prototype = resources.LoadTemplate("LevelData/" + name, error))
            absurd = AuthoredLevelProblems(*prototype);
        else
            absurd.push_back(error);  // the game refuses it too, for the same reason
        // One game run at a time: each takes the preference store for its own.
        std::string startError;
        std::optional<std::size_t> left;
        if (absurd.empty() && !startPrefs.Path().empty())
            left = DeparturesWithoutADrag(resources, startPrefs.Path(), n, startError);
        GameRun run(resources, prefs.Path());
        run.Prefs().SetInt(kCounterKey, n);
        if (!absurd.empty()) {
            Print(out, name + ": REFUSED (" + file + ")");
            for (const std::string& a : absurd) Print(out, "  " + a);
            failed.push_back(name);
            if (n == 1) {
                // The count still comes from the game scene.
                if (run.Load("Game", error))
                    if (SceneManagement* scenes = SceneManagement::Instance().Get())
                        maxLevel = std::max(scenes->LevelCount(), 1);
            }
            continue;
        }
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
            Print(out, name + ": NOT CHECKED (" + reading.error + ")");
            failed.push_back(name);
            continue;
        }
        const double begin = run.Time();
        const solver::PuzzleModel& model = *reading.model;
        solver::Solver solver(model);
        // One search gives the par, its line, the first drags, the net par and, where it met
        // few enough positions, the whole count of them.
        const solver::LevelSurvey survey =
            solver::SurveyLevel(model, CheckBudget(), kLineHistories, kReachablePositions);
        const solver::LevelReport& report = survey.report;
        std::vector<std::string> fails = solver::AuthoringFaults(model, report);
        for (const std::string& line : solver::FormatReport(report, model)) Print(out, line);
        const std::string signature = solver::RecipeSignature(model);
        if (report.boardRead) Print(out, "  signature " + signature);
        if (report.solvable && report.par > 0) {
            char text[240];
            const solver::NetParMeasure& net = survey.net;
            std::snprintf(text, sizeof text, "  net par %s, optimal first drags %d",
                          solver::NetParText(net).c_str(), report.optimalFirstDrags);
            Print(out, text);
            if (net.measured) {
                std::snprintf(text, sizeof text,
                              "  fewest-drag lines: %zu positions on them, %zu histories "
                              "walked%s",
                              net.onLines, net.histories,
                              net.Exact() ? "" : " (past the budget: bounds only)");
                Print(out, text);
                curve.push_back({n, report.par, net.atLeast, signature});
            }
            // Every position the search met is reachable: past the cap already, the count
            // could not be whole, so it is not made.
            if (!survey.reachableCounted)
                std::snprintf(text, sizeof text,
                              "  reachable positions: more than %zu (the search met that many)",
                              report.states);
            else if (survey.reachableWhole)
                std::snprintf(text, sizeof text, "  reachable positions %zu (all of them)",
                              survey.reachable);
            else
                std::snprintf(text, sizeof text,
                              "  reachable positions: more than %zu (the count stopped at "
                              "its positions limit)",
                              survey.reachable);
            Print(out, text);
            const solver::PlayerChances chances =
                solver::PlayerWinChances(model, report.par, kPlays);
            std::snprintf(text, sizeof text,
                          "  win within %d drags: greedy %.4f, random %.4f (%d plays each)",
                          2 * report.par, chances.greedy, chances.random, chances.samples);
            Print(out, text);
            const std::vector<int> idle = solver::IdleBlocks(model, report.par, RemovalBudget());
            std::string boats;
            for (const int b : idle)
                boats += " " + std::to_string(b) + " \"" + model.blocks[std::size_t(b)].name + "\"";
            Print(out, idle.empty() ? "  every boat matters"
                                    : "  boats that could go without lowering par:" + boats);
            if (!kept.error.empty()) {
                fails.push_back("the kept lines cannot be read: " + kept.error);
            } else if (const std::vector<solver::Move>* line = kept.Find(name)) {
                if (const std::optional<std::string> fault =
                        KeptLineFault(solver, model, *line, report.par))
                    fails.push_back(std::string("the kept line in ") + kLinesFile +
                                    " is not a win in par drags: " + *fault);
                else
                    Print(out, "  kept line: a win in par drags");
            } else {
                Print(out, "  kept line: none");
            }
        }
        if (report.boardRead) {
            if (report.tilesOffBoard.empty() && report.tilesUnlinked.empty())
                Print(out, "  tiles on no cell: none");
            if (report.gatesOffBoard.empty()) Print(out, "  gates facing off the board: none");
        }
        if (report.limitReached)
            fails.push_back(std::string("the search stopped at its ") +
                            solver::SearchLimitName(report.stoppedBy) + " limit");
        GameLoop* loop = GameLoop::Instance().Get();
        const LevelProperties* props = loop ? loop->GetCurrentLevel().Get() : nullptr;
        if (report.solvable && props && props->Par != 0 && props->Par != report.par)
            fails.push_back("the stored Par " + std::to_string(props->Par) +
                            " is not the solver's " + std::to_string(report.par));
        if (report.solvable && report.par > 0) {
            if (!left) {
                fails.push_back("the level's start could not be played: " +
                                (startError.empty() ? "no temporary folder" : startError));
            } else {
                Print(out,
                      "  passengers that leave before the first drag: " + std::to_string(*left));
                if (*left > 0)
                    fails.push_back(std::to_string(*left) +
                                    (*left == 1 ? " passenger sets" : " passengers set") +
                                    " off before any drag");
            }
        }
        if (report.solvable && report.par > 0 && report.Passes()) {
            const solver::ReplayResult replay = solver.Replay(report.moves);
            const std::optional<double> played =
                PlaySolution(run, report.moves, replay, model.queue.size(), begin, error);
            if (!played) {
                fails.push_back("the game does not play the solution: " + error);
            } else {
                const double margin = *played + kMarginSeconds + kMarginPerDrag * report.par;
                const bool first = n <= kFirstLevels;
                const double wanted = first ? std::max(margin, kFirstLevelsAtLeast) : margin;
                char text[240];
                char floor[64] = "";
                if (first)
                    std::snprintf(floor, sizeof floor, ", %g s at least on levels 1 to %d",
                                  kFirstLevelsAtLeast, kFirstLevels);
                std::snprintf(text, sizeof text,
                              "  solution plays in %.2f s; LevelTime %g s, at least %.2f s "
                              "wanted (%g s + %g s per drag%s)",
                              *played, props ? double(props->LevelTime) : 0.0, wanted,
                              kMarginSeconds, kMarginPerDrag, floor);
                Print(out, text);
                if (props && double(props->LevelTime) < margin) {
                    std::snprintf(text, sizeof text,
                                  "LevelTime %g s is shorter than the solution's %.2f s plus "
                                  "the margin",
                                  double(props->LevelTime), *played);
                    fails.push_back(text);
                } else if (props && double(props->LevelTime) < wanted) {
                    std::snprintf(text, sizeof text,
                                  "LevelTime %g s is shorter than the %g s of levels 1 to %d",
                                  double(props->LevelTime), kFirstLevelsAtLeast, kFirstLevels);
                    fails.push_back(text);
                }
            }
        }
        for (const std::string& f : fails) Print(out, "  fails: " + f);
        if (!report.Passes() || !fails.empty()) failed.push_back(name);
    }
    // A file the game never loads: the level counter stops at MaxLevel.
    for (const int past : LevelFilesPast(resources, maxLevel)) {
        const std::string name = "Level " + std::to_string(past);
        Print(out, name + ": NOT PLAYED (Resources/LevelData/" + name + ".json is past MaxLevel " +
                       std::to_string(maxLevel) + ")");
        failed.push_back(name);
    }
    for (const std::string& line : solver::SummariseCurve(curve).Lines()) Print(out, line);
    if (failed.empty()) {
        Print(out, "all " + std::to_string(maxLevel) + " levels pass");
        return 0;
    }
    std::string names;
    for (const std::string& f : failed) names += (names.empty() ? "" : ", ") + f;
    Print(out, "levels that fail the check: " + names);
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
    const KeptLines kept = ReadKeptLines(resources);
    if (!kept.error.empty())
        std::fprintf(stderr, "dockyard: %s; the levels are searched instead\n", kept.error.c_str());
    GameRun run(resources, folder);
    std::string error;
    if (!run.Load("Boot", error)) {
        std::fprintf(stderr, "dockyard: %s\n", error.c_str());
        return 1;
    }
    const auto fail = [&](const std::string& level, const std::string& why) {
        Print(out, level + ": FAILED (" + why + ")");
        return 1;
    };
    // A folder that holds progress starts where the player stands.
    // A level the game refused says why, in the panel's words.
    const auto refusedOr = [](const std::string& why) {
        const SceneManagement* scenes = SceneManagement::Instance().Get();
        return scenes && !scenes->Refusal().empty() ? scenes->Refusal() : why;
    };
    if (!run.Until([] { return !LevelName().empty() && solver::LevelInitialised(); }, 10))
        return fail("Level ?", refusedOr("the game brought up no level"));
    const std::string first = LevelName();
    int n = 0;
    if (std::sscanf(first.c_str(), "Level %d", &n) != 1 || n < 1)
        return fail(first, "the game brought up a level that is not named \"Level N\"");
    const int maxLevel = std::max(SceneManagement::Instance()->LevelCount(), 1);
    for (; n <= maxLevel; ++n) {
        const std::string name = "Level " + std::to_string(n);
        if (!run.Until(
                [&] {
                    return LevelName() == name && Status() != GameStatus::Win &&
                           solver::LevelInitialised();
                },
                10))
            return fail(name, refusedOr("the game did not bring the level up; it shows \"" +
                                        LevelName() + "\""));
        const double begin = run.Time();
        const solver::LevelReading reading = solver::ReadLevel();
        if (!reading.model) return fail(name, reading.error);
        solver::Solver solver(*reading.model);
        // The line kept with the level, once the model shows it wins in the level's par; a
        // search only without one.
        std::vector<solver::Move> moves;
        int par = -1;
        GameLoop* loop = GameLoop::Instance().Get();
        const LevelProperties* props = loop ? loop->GetCurrentLevel().Get() : nullptr;
        const std::vector<solver::Move>* line = kept.Find(name);
        std::optional<std::string> fault;
        if (!line)
            fault = "no kept line";
        else if (!props || props->Par <= 0)
            fault = "no stored Par to hold its kept line to";
        else if ((fault = KeptLineFault(solver, *reading.model, *line, props->Par)))
            fault = "the kept line is not a win in par drags: " + *fault;
        if (!fault) {
            Log::Info(name + ": playing its kept line");
            moves = *line;
            par = props->Par;
        } else {
            Log::Info(name + ": searched (" + *fault + ")");
            const solver::LevelReport report = solver.Check(CheckBudget());
            if (!report.solvable) return fail(name, NoSolution(report));
            moves = report.moves;
            par = report.par;
        }
        const solver::ReplayResult replay = solver.Replay(moves);
        const std::optional<double> played =
            PlaySolution(run, moves, replay, reading.model->queue.size(), begin, error);
        if (!played) return fail(name, error);
        char text[120];
        std::snprintf(text, sizeof text, "%s: moves %zu, par %d, %.2f s", name.c_str(),
                      moves.size(), par, *played);
        Print(out, text);
        if (n == maxLevel) break;
        if (!run.Until([&] { return run.Active("NextButton"); }, 10))
            return fail(name, "no NextButton after the win");
        run.Send("click NextButton");
    }
    return 0;
}

}  // namespace dockyard
