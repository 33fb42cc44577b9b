// A scripted run of the shipped game on one small fixture board (tests/game/fixtures/<name>.json,
// written by tools/make_levels.py) played as level 1, with helpers to step frame by frame and
// read the trace with its times.
//
//   BoardRun board("Drag");
//   board.Start("0.5 click PlayButton\n1.0 pointer down world 2 0.7 0\n");
//   board.Until([&] { return board.Block("Runner")->IsSelected(); });
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/ScriptedRun.h"
#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "platform/core/Engine.h"

namespace gamerun {

class BoardRun {
public:
    explicit BoardRun(const std::string& fixture,
                      const std::function<void(SceneJson& root)>& edit = {})
        : run(/*authoredLevels=*/true) {
        std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/tests/game/fixtures/" + fixture +
                         ".json");
        EXPECT_TRUE(in) << "no fixture " << fixture;
        SceneJson level = SceneJson::parse(in);
        if (edit) edit(level["root"]);
        std::ofstream(run.Assets() / "Resources" / "LevelData" / "Level 1.json") << level.dump(1);
    }

    // Starts the run and steps until the game scene has run its start steps.
    void Start(const std::string& script = "") {
        run.Start(script);
        run.Frames(2);
        ASSERT_TRUE(Level()) << "the fixture did not load";
    }

    void Frames(int n) { run.Frames(n); }
    // Steps until `done` holds (checked after each frame), at most `limit` frames; false when
    // it never held.
    bool Until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            run.Frames(1);
            if (done()) return true;
        }
        return false;
    }
    double Time() { return run.Engine().GetClock().Time(); }

    dockyard::LevelProperties* Level() {
        dockyard::GameLoop* loop = dockyard::GameLoop::Instance().Get();
        return loop ? loop->GetCurrentLevel().Get() : nullptr;
    }
    dockyard::ItemMover* Block(const std::string& name) {
        return run.Find<dockyard::ItemMover>(name);
    }
    dockyard::Item* Tile(const std::string& block, std::size_t index = 0) {
        dockyard::ItemMover* b = Block(block);
        return b && index < b->Items.size() ? b->Items[index].Get() : nullptr;
    }
    // The cell whose object stands at board cell (x, z) of a board with origin 0.
    dockyard::Grid* Cell(int x, int z) {
        for (platform::SceneObject* o : run.Scene().Roots())
            for (dockyard::Grid* g : o->GetComponentsInChildren<dockyard::Grid>()) {
                const platform::Vec3 p = g->Object().Position();
                if (p.x == float(x) && p.z == float(z)) return g;
            }
        return nullptr;
    }

    // The times of the trace lines whose event is `event` and whose fields include `fields`.
    std::vector<double> Times(const std::string& event, const Json& fields = Json::object()) {
        std::vector<double> times;
        for (const Json& line : run.Lines()) {
            if (line["event"] != event) continue;
            bool match = true;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                match = match && line.contains(it.key()) && line[it.key()] == it.value();
            if (match) times.push_back(line["time"].get<double>());
        }
        return times;
    }
    std::vector<double> Logs(const std::string& text) { return Times("log", {{"text", text}}); }
    std::vector<double> Sounds(const std::string& clip) { return Times("sound", {{"clip", clip}}); }

    ScriptedRun run;
};

// Frames are 1/60 s; trace times come from the same clock.
inline constexpr double kFrame = 1.0 / 60;
inline constexpr double kTimeTolerance = 1e-6;

// When a chain of waits begun at `start` ends: each wait resumes in the first frame whose time
// is at or after its own start plus its length.
inline double AfterWaits(double start, std::initializer_list<double> waits) {
    double t = start;
    for (double w : waits) t = std::ceil((t + w - kTimeTolerance) / kFrame) * kFrame;
    return t;
}

}  // namespace gamerun
