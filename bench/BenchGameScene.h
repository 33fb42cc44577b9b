// The game scene in a fresh headless engine on the fixed clock, with a preference store in a
// temporary folder of its own (filled first by `prefs`, when given), as the benchmarks of the
// whole game load it. Quiet: the engine's log stays off stderr while it lives.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"
#include "platform/core/Engine.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"

class BenchGameScene {
public:
    static constexpr double kStep = 1.0 / 60;

    // Steps `warmFrames` frames after the load: past the start pass and the first layouts.
    explicit BenchGameScene(int warmFrames = 10,
                            const std::function<void(platform::PreferenceStore&)>& prefs = {});
    ~BenchGameScene();
    BenchGameScene(const BenchGameScene&) = delete;
    BenchGameScene& operator=(const BenchGameScene&) = delete;

    bool Loaded() const { return loaded_; }
    const std::string& Error() const { return error_; }
    platform::Engine& Engine() { return *engine_; }

private:
    std::filesystem::path folder_;
    std::unique_ptr<platform::PreferenceStore> store_;
    std::unique_ptr<platform::Resources> resources_;
    std::unique_ptr<platform::Engine> engine_;
    std::string error_;
    bool loaded_ = false;
};

// The shipped level with the most cells (ties: the most passengers), read from its file; 0,
// with `error` set, when the levels cannot be read.
int LargestShippedLevel(std::string& error);

// Every shipped level at its start, read from the game scene as the hint reads it; nothing,
// with `error` set, when one does not load.
std::vector<dockyard::solver::PuzzleModel> ShippedLevels(std::string& error);
