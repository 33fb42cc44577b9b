// Searches for levels that meet a target, by hill-climbing over boats, rocks and the queue and
// measuring every candidate with the solver. A run is a pure function of its settings: the
// same seed and settings give the same level, so that shipped levels can be made again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/solver/PuzzleModel.h"
#include "game/solver/Solver.h"

namespace dockyard::solver {

struct GeneratorSettings {
    int sizeX = 6, sizeY = 6;
    int boats = 8;
    int colours = 4;
    int netPar = 12;  // at least
    int rocks = 2;    // at most
    // Rocks in one straight line (a wall) besides those: none, or 2 or more.
    int wall = 0;
    int maxLength = 3;     // boat lengths 1 to this (at most 4)
    int longBoats = 0;     // boats of length 4, at least
    int twoGateBoats = 0;  // boats with a gate on two of their tiles
    int minSeats = 1, maxSeats = 4;
    int oddSeats = 0;  // boats whose seats differ from their length, at least
    // Drags of the solution that return a boat to where it stood (par minus net par), at most;
    // below 0: a third of the net par, at least one. They make a level long, not hard.
    int shuttles = -1;
    double greedyMax = 0.2, randomMax = 0.05;  // win chances within twice par
    // Plays per player for those chances; with the checker's count and its fixed seeds the
    // figures are the very ones the checker prints.
    int samples = 2000;
    std::uint64_t seed = 1;
    // The run's length in candidates measured, not in seconds, so that it repeats exactly.
    long evaluations = 20000;
    int stall = 400;  // candidates without progress before a restart
    // Per candidate; only positions, so that no candidate's fate hangs on the machine's speed.
    std::size_t positions = 1'500'000;
};

struct GeneratedLevel {
    bool found = false;
    PuzzleModel model;
    LevelReport report;  // of the best candidate
    int netPar = 0;
    double greedy = 1, random = 1;
    long evaluations = 0;  // candidates measured
};

GeneratedLevel GenerateLevel(const GeneratorSettings& settings);

// The countdown a level gets: time for a new player to think, beyond playing the solution
// (`playSeconds`, as the game plays it): 10 s per drag of par and 20 s more, rounded up to
// 5 s, and 60 s at least on the first three levels. The level writer's tools use the same.
int ThinkingLevelTime(double playSeconds, int par, int levelNumber);

// The level as one JSON object, the form tools/make_levels.py writes level files from: board
// size, boats (name, colour, first tile, length, axis, gate tiles and the way they look in
// the boat's frame, seats), rocks, the queue front first and the par.
std::string LevelRecipe(const PuzzleModel& model, int par);

// GenerateLevel made in slices, for a caller with frames to keep: each Advance expands at most
// a given number of positions across the candidates' searches, or samples one candidate's
// player chances. Any split into slices gives the very level GenerateLevel gives.
class GeneratorRun {
public:
    explicit GeneratorRun(const GeneratorSettings& settings);
    ~GeneratorRun();
    GeneratorRun(const GeneratorRun&) = delete;
    GeneratorRun& operator=(const GeneratorRun&) = delete;

    // True once the run is over (Result holds). A slice that samples chances expands nothing.
    bool Advance(std::size_t positions);
    bool Done() const { return done_; }
    const GeneratedLevel& Result() const { return out_; }
    // Positions expanded by the candidates' searches so far.
    std::size_t PositionsSpent() const { return spent_; }

private:
    struct State;
    void Finish(const LevelReport& report);

    GeneratorSettings settings_;
    GeneratedLevel out_;
    bool done_ = false;
    std::size_t spent_ = 0;
    std::unique_ptr<State> state_;
};

}  // namespace dockyard::solver
