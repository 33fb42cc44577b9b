// Makes the daily level of a day: the day number (days since 1970-01-01 UTC) seeds the level
// generator's settings and seeds, and the generator looks for a level whose net par lies in
// the daily band within a fixed budget of candidates, a slice of positions at a time. Every
// choice is integer arithmetic on the project's own random source, so a day gives the same
// level on every device and in the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/solver/LevelGenerator.h"
#include "game/solver/PuzzleModel.h"

namespace dockyard {

// What the daily level is, in the fewest words that remake it at once: the model, its par
// and net par. Packs into 32-bit integers for the preference store.
struct DailyPuzzle {
    solver::PuzzleModel model;
    int par = 0;
    int netPar = 0;

    // The words, a check word last.
    std::vector<std::int32_t> Pack() const;
    // Nothing, with `error` set, for words that are not a packed puzzle.
    static std::optional<DailyPuzzle> Unpack(const std::vector<std::int32_t>& words,
                                             std::string& error);
};

class DailyMaker {
public:
    static constexpr int kNetParMin = 8, kNetParMax = 12;
    // Candidates measured over all the day's attempts.
    static constexpr long kCandidateBudget = 4000;

    explicit DailyMaker(int day);
    ~DailyMaker();
    DailyMaker(const DailyMaker&) = delete;
    DailyMaker& operator=(const DailyMaker&) = delete;

    // Expands up to `positions` positions (or samples one candidate's chances); true once the
    // level is made (or the budget is spent without one: Puzzle is then empty).
    bool Advance(std::size_t positions);
    bool Done() const { return done_; }
    int Day() const { return day_; }
    const std::optional<DailyPuzzle>& Puzzle() const { return puzzle_; }
    long Candidates() const { return candidates_; }
    std::size_t PositionsSpent() const;

    // The generator's settings for the day's attempt `attempt`.
    static solver::GeneratorSettings Settings(int day, int attempt, long candidatesLeft);
    // The countdown for a level: an estimate of its solution's play time in the game, plus
    // 10 s per drag of par and 20 s, rounded up to 5 s.
    static int LevelTime(const solver::PuzzleModel& model, int par);

    // Made at once, for tools and tests.
    static std::optional<DailyPuzzle> Make(int day);

private:
    void StartAttempt();
    void EndAttempt();

    int day_;
    int attempt_ = 0;
    long candidates_ = 0;
    std::size_t spentBefore_ = 0;
    bool done_ = false;
    std::unique_ptr<solver::GeneratorRun> run_;
    std::optional<DailyPuzzle> puzzle_;
    std::optional<DailyPuzzle> fallback_;  // in the band, but not all the generator asks
};

}  // namespace dockyard
