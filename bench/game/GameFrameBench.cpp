// One frame of the whole game scene on the largest shipped level (the most cells, then the
// most passengers) while a passenger walks. On a large level nobody may leave before the first
// drag, so each batch loads the scene fresh, presses Play and plays the solver's drags as a
// finger gives them (pointer events through the camera) until a passenger has set off, all
// untimed; then the frames of the walk are timed.
//
//   build/dockyard_bench --benchmark_filter=GameFrame --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchGameScene.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/live/LevelModel.h"
#include "game/live/LivePosition.h"
#include "game/solver/Solver.h"
#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"

namespace {

using namespace dockyard;
constexpr double kStep = BenchGameScene::kStep;
constexpr int kWalkFrames = 26;   // two steps of 0.22 s
constexpr float kBoatTop = 0.7f;  // where the camera ray meets a boat's collider

// The game scene on `level`, played by one input line a frame.
class PlayedLevel {
public:
    explicit PlayedLevel(int level)
        : game_(0, [level](platform::PreferenceStore& s) {
              s.SetInt("SceneSaved", level);
              s.SetInt("vk_tutorialManagerCompleted_", 1);
          }) {
        game_.Engine().onInput = [this] {
            if (player_) player_->QueueDue(game_.Engine());
        };
    }
    PlayedLevel(const PlayedLevel&) = delete;
    PlayedLevel& operator=(const PlayedLevel&) = delete;

    bool Loaded() const { return game_.Loaded(); }
    const std::string& Error() const { return game_.Error(); }
    platform::Engine& Engine() { return game_.Engine(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_.Engine().Step(kStep);
    }
    void Send(const std::string& line) {
        platform::InputScriptParse parsed = platform::InputScript::Parse("0 " + line, "bench");
        if (parsed.script) player_.emplace(std::move(*parsed.script), "bench");
        Frames(1);
    }
    static std::string World(platform::Vec3 p) {
        char text[96];
        std::snprintf(text, sizeof text, "world %.4f %.4f %.4f", double(p.x), double(p.y),
                      double(p.z));
        return text;
    }
    // Press on the boat's first tile, one cell and a bit further a frame, release, settle.
    void Drag(ItemMover& boat, const solver::Move& move) {
        const Item* tile = nullptr;
        for (const platform::Ref<Item>& t : boat.Items)
            if ((tile = t.Get())) break;
        if (!tile) return;
        const platform::Vec2i step = solver::StepOf(move.direction);
        const platform::Vec3 dir{float(step.x), 0, float(step.y)};
        platform::Vec3 press = tile->Object().Position();
        press.y = kBoatTop;
        Send("pointer down " + World(press));
        platform::Vec3 at = press;
        for (int k = 1; k <= move.steps; ++k) {
            at = press + dir * (float(k) + 0.3f);
            Send("pointer move " + World(at));
        }
        Send("pointer up " + World(at));
        Frames(9);
    }

private:
    BenchGameScene game_;
    std::optional<platform::InputScriptPlayer> player_;
};

std::vector<ItemMover*> Boats() {
    std::vector<ItemMover*> out;
    for (const platform::Ref<ItemMover>& b : solver::ReadLivePosition().blocks)
        out.push_back(b.Get());
    return out;
}

bool SomeoneTravels() {
    for (ItemMover* b : Boats())
        if (b && b->IsBusy) return true;
    return false;
}

// Brings a fresh scene to a walking passenger; the error, or nothing.
std::optional<std::string> ToFirstWalk(PlayedLevel& run, const std::vector<solver::Move>& moves) {
    if (!run.Loaded()) return "the game scene did not load: " + run.Error();
    run.Frames(10);
    run.Send("click PlayButton");
    for (int f = 0; f < 60 && !solver::LevelInitialised(); ++f) run.Frames(1);
    run.Frames(30);  // the first dispatch
    for (const solver::Move& move : moves) {
        if (SomeoneTravels()) return std::nullopt;
        const std::vector<ItemMover*> boats = Boats();
        ItemMover* boat = std::size_t(move.block) < boats.size() ? boats[move.block] : nullptr;
        if (!boat) return std::string("the solver's boat is not in the scene");
        run.Drag(*boat, move);
        run.Frames(18);  // the dispatch after the drag: 0.2 s, and the passenger's first step
    }
    if (SomeoneTravels()) return std::nullopt;
    return std::string("no passenger set off along the solution");
}

void BM_GameFrameWhilePassengersTravel(benchmark::State& state) {
    platform::Audio::SetRecording(false);
    platform::Haptics::SetRecording(false);
    std::string error;
    const int level = LargestShippedLevel(error);
    if (!level) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<solver::Move> moves;
    {
        PlayedLevel probe(level);
        for (int f = 0; probe.Loaded() && f < 60 && !solver::LevelInitialised(); ++f)
            probe.Frames(1);
        const solver::LivePosition live = solver::ReadLivePosition();
        if (!live.Ok()) {
            state.SkipWithError(("level " + std::to_string(level) + " did not load").c_str());
            return;
        }
        const solver::LevelReport report = solver::Solver(live.model).Check();
        if (!report.solvable) {
            state.SkipWithError(("level " + std::to_string(level) + " has no solution").c_str());
            return;
        }
        moves = report.moves;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<PlayedLevel>(level);
        if (auto failed = ToFirstWalk(*run, moves)) {
            state.SkipWithError(failed->c_str());
            break;
        }
        state.ResumeTiming();
        run->Frames(kWalkFrames);
        state.PauseTiming();
        if (!SomeoneTravels()) {
            state.SkipWithError("the walk ended inside the timed frames");
            break;
        }
        run.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWalkFrames);
    state.counters["level"] = level;
}
BENCHMARK(BM_GameFrameWhilePassengersTravel)->Unit(benchmark::kMicrosecond);

}  // namespace
