/*
 * Turns a day number into a puzzle, and a puzzle into 32-bit words and back. The constructor
 * starts the first attempt; Advance then feeds the running generator, and a finished run either
 * gives the puzzle or leads to another attempt with new settings, until the candidate budget is
 * spent. Pack and Unpack share one bit layout, so a field moved in one must move in the other,
 * under a new format number.
 */
#include "game/daily/DailyMaker.h"

#include <algorithm>
#include <map>

#include "game/solver/BoardLimit.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/Solver.h"

namespace dockyard {
namespace {

using solver::Axis;
using solver::Direction;

// A SplitMix64 step on wrapping unsigned arithmetic. The day's settings and the check word both
// come from it, so a changed constant gives other levels and makes packed puzzles fail their
// check.
std::uint64_t Mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t kFormat = 1;
// Gates take one bit a tile from bit 19 and facings two from bit 23, so four tiles end at bit 30;
// a fifth gate bit would fall on the first facing.
constexpr int kMaxLength = 4;  // tiles a packed boat may have

// Folds the words in order, so swapped words change the result too. The mask keeps the check word
// from being negative, and `count` lets Unpack leave that word out.
std::uint32_t Check(const std::vector<std::int32_t>& words, std::size_t count) {
    std::uint64_t h = 0x0D0C;
    for (std::size_t i = 0; i < count; ++i) h = Mix(h ^ std::uint32_t(words[i]));
    return std::uint32_t(h & 0x7FFFFFFF);
}

}  // namespace

// Values are not masked, so the puzzle must fit its fields: sizes, coordinates, colours, boats and
// rocks up to 15, seats up to 7, queue, par and net par up to 255. A larger value would run into
// the next field. A boat needs at least one tile.
std::vector<std::int32_t> DailyPuzzle::Pack() const {
    const solver::PuzzleModel& m = model;
    std::vector<std::int32_t> w;
    w.push_back(std::int32_t(kFormat | std::uint32_t(m.sizeX) << 4 | std::uint32_t(m.sizeY) << 8 |
                             std::uint32_t(m.blocks.size()) << 12 |
                             std::uint32_t(m.obstacles.size()) << 16 |
                             std::uint32_t(m.queue.size()) << 20));
    w.push_back(std::int32_t(std::uint32_t(par) | std::uint32_t(netPar) << 8));
    for (const solver::Block& b : m.blocks) {
        std::uint32_t gates = 0, facings = 0;
        for (std::size_t k = 0; k < b.tiles.size(); ++k)
            if (b.tiles[k].gate) {
                gates |= 1u << k;
                facings |= std::uint32_t(b.tiles[k].facing) << (2 * k);
            }
        const platform::Vec2i f = b.tiles.front().cell;
        // The first cell, axis and length stand for the whole boat, so its tiles must run upwards
        // from the front one. A boat at (2, 3) with 2 tiles along Z, colour 1, 2 seats and no gate
        // gives 2 + 48 + 512 + 2048 + 4096 + 131072 = 137778.
        w.push_back(std::int32_t(
            std::uint32_t(f.x) | std::uint32_t(f.y) << 4 | std::uint32_t(b.tiles.size()) << 8 |
            std::uint32_t(b.axis == Axis::Z) << 11 | std::uint32_t(b.colour) << 12 |
            std::uint32_t(b.seats) << 16 | gates << 19 | facings << 23));
    }
    for (const platform::Vec2i& o : m.obstacles)
        w.push_back(std::int32_t(std::uint32_t(o.x) | std::uint32_t(o.y) << 4));
    for (std::size_t i = 0; i < m.queue.size(); i += 7) {
        std::uint32_t word = 0;
        for (std::size_t j = i; j < std::min(i + 7, m.queue.size()); ++j)
            word |= std::uint32_t(m.queue[j]) << (4 * (j - i));
        w.push_back(std::int32_t(word));
    }
    w.push_back(std::int32_t(Check(w, w.size())));
    return w;
}

std::optional<DailyPuzzle> DailyPuzzle::Unpack(const std::vector<std::int32_t>& w,
                                               std::string& error) {
    if (w.size() < 3 || std::uint32_t(w.back()) != Check(w, w.size() - 1)) {
        error = "its check word does not match";
        return std::nullopt;
    }
    const auto u = [&](std::size_t i, int shift, int bits) {
        return int((std::uint32_t(w[i]) >> shift) & ((1u << bits) - 1));
    };
    if (u(0, 0, 4) != int(kFormat)) {
        error = "format " + std::to_string(u(0, 0, 4)) + " is not one this build reads";
        return std::nullopt;
    }
    DailyPuzzle p;
    solver::PuzzleModel& m = p.model;
    m.sizeX = u(0, 4, 4);
    m.sizeY = u(0, 8, 4);
    const int blocks = u(0, 12, 4), rocks = u(0, 16, 4), queue = u(0, 20, 8);
    // Adding 6 rounds the queue up to whole words of seven colours: 6 boats, 2 rocks and 20
    // passengers need 2 + 6 + 2 + 3 + 1 = 14 words.
    const std::size_t need = 2 + std::size_t(blocks + rocks + (queue + 6) / 7) + 1;
    if (m.sizeX < 2 || m.sizeY < 2 || !BoardSizeAllowed(m.sizeX, m.sizeY)) {
        error = "its board of " + std::to_string(m.sizeX) + " x " + std::to_string(m.sizeY) +
                " is not one the game plays";
        return std::nullopt;
    }
    // Must come before the loops below: they index by the header's counts, and this match keeps
    // them inside `w`.
    if (w.size() != need) {
        error = "it holds " + std::to_string(w.size()) + " words where its header asks for " +
                std::to_string(need);
        return std::nullopt;
    }
    p.par = u(1, 0, 8);
    p.netPar = u(1, 8, 8);
    std::size_t i = 2;
    // Names are not packed. They are rebuilt from the colour and a count, the second boat of a
    // colour getting " 2" at its end.
    std::map<int, int> named;
    for (int b = 0; b < blocks; ++b, ++i) {
        solver::Block block;
        const int x = u(i, 0, 4), y = u(i, 4, 4), length = u(i, 8, 3);
        block.axis = u(i, 11, 1) ? Axis::Z : Axis::X;
        block.colour = u(i, 12, 4);
        block.seats = u(i, 16, 3);
        if (length < 1 || length > kMaxLength || block.colour < 1 || block.seats < 1) {
            error = "boat " + std::to_string(b) + " is not a boat";
            return std::nullopt;
        }
        const int n = ++named[block.colour];
        block.name =
            solver::ColourName(block.colour) + " Boat" + (n > 1 ? " " + std::to_string(n) : "");
        for (int k = 0; k < length; ++k) {
            solver::Tile t;
            t.cell = block.axis == Axis::X ? platform::Vec2i{x + k, y} : platform::Vec2i{x, y + k};
            t.gate = u(i, 19 + k, 1) != 0;
            t.facing = Direction(u(i, 23 + 2 * k, 2));
            if (!m.OnBoard(t.cell)) {
                error = "boat " + std::to_string(b) + " lies off the board";
                return std::nullopt;
            }
            block.tiles.push_back(t);
        }
        m.blocks.push_back(block);
    }
    for (int r = 0; r < rocks; ++r, ++i) {
        m.obstacles.push_back({u(i, 0, 4), u(i, 4, 4)});
        if (!m.OnBoard(m.obstacles.back())) {
            error = "rock " + std::to_string(r) + " lies off the board";
            return std::nullopt;
        }
    }
    for (int q = 0; q < queue; ++q) {
        // `i` now stands on the first queue word. Passenger 9 is in the word after it, at bit 8.
        const int colour = u(i + std::size_t(q / 7), 4 * (q % 7), 4);
        if (colour < 1) {
            error = "passenger " + std::to_string(q) + " has no colour";
            return std::nullopt;
        }
        m.queue.push_back(colour);
    }
    return p;
}

DailyMaker::DailyMaker(int day) : day_(day) {
    StartAttempt();
}

DailyMaker::~DailyMaker() = default;

// The attempt goes in the low 8 bits, so attempts 0 to 255 leave the day's bits alone. The seed is
// taken after the draws, so one draw more or less changes it as well.
solver::GeneratorSettings DailyMaker::Settings(int day, int attempt, long candidatesLeft) {
    // One draw a statement, in a fixed order: the order makes the level.
    std::uint64_t h = Mix(std::uint64_t(std::uint32_t(day)) << 8 | std::uint32_t(attempt));
    const auto draw = [&h](int n) {
        h = Mix(h);
        return int(h % std::uint64_t(n));
    };
    solver::GeneratorSettings s;
    s.sizeX = 5 + draw(2);
    s.sizeY = s.sizeX + draw(2);
    s.boats = 6 + draw(3);
    s.colours = 3 + draw(2);
    s.rocks = draw(3);
    s.netPar = kNetParMin;
    s.samples = 100;
    // Small enough that no candidate's search holds much memory on a phone.
    s.positions = 200'000;
    s.evaluations = std::min<long>(1500, candidatesLeft);
    s.seed = Mix(h);
    return s;
}

int DailyMaker::LevelTime(const solver::PuzzleModel& model, int par) {
    // In half seconds. Play time: a drag and its settling (about 1 s), a departure every 0.3 s
    // or so (0.5 s), and the last passenger's walk and the win test (4 s).
    const long play = 2L * par + long(model.queue.size()) + 8;
    // Par 10 with 20 passengers: play is 20 + 20 + 8 = 48, wanted 48 + 200 + 40 = 288 half
    // seconds, or 144 s, and the rounding up gives 145.
    const long wanted = play + 20L * par + 40;
    return int((wanted + 9) / 10 * 5);
}

// Calls EndAttempt, which calls back here, when a run is done as soon as it is made. Outside these
// two, `run_` is therefore set whenever `done_` is false, and Advance relies on that.
void DailyMaker::StartAttempt() {
    const long left = kCandidateBudget - candidates_;
    if (left <= 0) {
        done_ = true;
        puzzle_ = fallback_;
        return;
    }
    run_ = std::make_unique<solver::GeneratorRun>(Settings(day_, attempt_, left));
    if (run_->Done()) EndAttempt();
}

void DailyMaker::EndAttempt() {
    // A reference into `run_`: what is needed from it must be copied before the reset.
    const solver::GeneratedLevel& g = run_->Result();
    // Counting at least one candidate makes the budget shrink even for a run that measured none,
    // so the attempts come to an end.
    candidates_ += std::max(1L, g.evaluations);
    spentBefore_ += run_->PositionsSpent();
    const bool inBand = g.report.solvable && g.netPar >= kNetParMin && g.netPar <= kNetParMax;
    if (inBand) {
        DailyPuzzle p{g.model, g.report.par, g.netPar};
        if (g.found) {
            done_ = true;
            puzzle_ = p;
            run_.reset();
            return;
        }
        // The first level in the band stays the fallback; later ones do not replace it.
        if (!fallback_) fallback_ = p;
    }
    run_.reset();
    ++attempt_;
    StartAttempt();
}

bool DailyMaker::Advance(std::size_t positions) {
    if (done_) return true;
    if (run_->Advance(positions)) EndAttempt();
    return done_;
}

std::size_t DailyMaker::PositionsSpent() const {
    return spentBefore_ + (run_ ? run_->PositionsSpent() : 0);
}

std::optional<DailyPuzzle> DailyMaker::Make(int day) {
    DailyMaker maker(day);
    while (!maker.Advance(std::size_t(1) << 30)) {
    }
    return maker.Puzzle();
}

}  // namespace dockyard
