/*
 * Finds levels by hill climbing: a random candidate is changed a little at a time, turned into a
 * model, solved and scored by its net par, and a result at least as good becomes the next starting
 * point. After a stall the climb starts again from a new random candidate. GenerateLevel does this
 * in one call, while GeneratorRun keeps the climb's state between calls and works in slices. The
 * draws come from one seeded sequence, so adding, dropping or reordering a draw changes the level
 * that a seed gives. The remaining functions derive a level's time limit and write a level out as
 * JSON.
 */
#include "game/solver/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "game/solver/LevelMeasures.h"
#include "game/solver/Search.h"

namespace dockyard::solver {

namespace {

using platform::Vec2i;

// The SplitMix64 generator: the state moves on by a fixed step and Next scrambles a copy of it.
// The sequence depends on the seed alone, whereas the standard library's distributions may differ
// between implementations.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // An n of 0 or less gives 0 without taking a number from the sequence; an n of 1 also gives 0
    // but does take one.
    int Below(int n) { return n <= 0 ? 0 : int(Next() % std::uint64_t(n)); }

private:
    std::uint64_t state_;
};

// The tiles run from first in the growing direction of the axis, and gateTile counts along them
// from 0. The second entries of gateTile and facing have a meaning only when gates is 2.
struct Boat {
    Vec2i first;
    int length = 1;
    Axis axis = Axis::X;
    int gates = 1;  // one or two, on different tiles
    int gateTile[2] = {0, 0};
    Direction facing[2] = {Direction::PlusZ, Direction::PlusZ};
    int colour = 1;
    int seats = 1;
    int fixedLength = 0;  // a boat of the settings' long kind keeps its length
};

// The queue holds one passenger colour per seat, so for a given colour its entries equal the seats
// of that colour's boats. Each change to seats or colours has to keep this balance, because Valid
// does not test it.
struct Candidate {
    std::vector<Boat> boats;
    std::vector<Vec2i> rocks;
    std::vector<Vec2i> wall;  // rocks in a line
    std::vector<int> queue;
};

// The board's Z axis is held in the y of a Vec2i.
Vec2i Step(Axis a) {
    return a == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
}

Vec2i TileAt(const Boat& b, int k) {
    const Vec2i s = Step(b.axis);
    return {b.first.x + s.x * k, b.first.y + s.y * k};
}

// Whether the candidate is a level the checker would take: every tile and rock on its own
// cell, the entry cell open, every gate looking at a cell of the board other than its own
// boat's, every boat with a seat; and whether it keeps the settings' kinds of boat.
bool Valid(const Candidate& c, const GeneratorSettings& s) {
    const int sizeX = s.sizeX, sizeY = s.sizeY;
    std::vector<int> used(std::size_t(sizeX * sizeY), 0);
    const auto on = [&](Vec2i p) { return p.x >= 0 && p.x < sizeX && p.y >= 0 && p.y < sizeY; };
    const auto take = [&](Vec2i p) {
        // The bounds test comes first, since the index that follows would otherwise leave the
        // array. A successful call also marks the cell, so a second tile or rock there is refused.
        if (!on(p) || used[std::size_t(p.x * sizeY + p.y)]) return false;
        used[std::size_t(p.x * sizeY + p.y)] = 1;
        return true;
    };
    // On a 6 by 6 board this is cell (3, 5). It is tested against rocks and the wall; a boat may
    // start on it.
    const Vec2i entry{sizeX / 2, sizeY - 1};
    for (const auto* rocks : {&c.rocks, &c.wall})
        for (const Vec2i r : *rocks)
            if ((r.x == entry.x && r.y == entry.y) || !take(r)) return false;
    int odd = 0;
    for (const Boat& b : c.boats) {
        if (b.seats < s.minSeats || b.seats > s.maxSeats || b.length < 1) return false;
        if ((b.fixedLength && b.length != b.fixedLength) || b.length < b.gates) return false;
        if (b.gates == 2 && b.gateTile[0] == b.gateTile[1]) return false;
        // Counts boats whose seats differ from their length, which is what the settings mean by
        // odd seats.
        odd += b.seats != b.length;
        for (int k = 0; k < b.length; ++k)
            if (!take(TileAt(b, k))) return false;
        for (int g = 0; g < b.gates; ++g) {
            const Vec2i gate = TileAt(b, b.gateTile[g]), d = StepOf(b.facing[g]);
            // The cell in front may hold a rock or another boat; it just has to be on the board
            // and not part of this boat.
            const Vec2i front{gate.x + d.x, gate.y + d.y};
            if (!on(front)) return false;
            for (int k = 0; k < b.length; ++k)
                if (TileAt(b, k).x == front.x && TileAt(b, k).y == front.y) return false;
        }
    }
    return odd >= s.oddSeats;
}

// Rocks and wall merge into one list of obstacles here, so the model no longer tells them apart.
// The boats keep their order.
PuzzleModel ToModel(const Candidate& c, int sizeX, int sizeY) {
    PuzzleModel m;
    m.sizeX = sizeX;
    m.sizeY = sizeY;
    m.obstacles = c.rocks;
    m.obstacles.insert(m.obstacles.end(), c.wall.begin(), c.wall.end());
    std::map<int, int> named;
    for (const Boat& b : c.boats) {
        Block block;
        // The first boat of a colour has no number in its name and the next one gets 2, which
        // keeps the names distinct.
        const int n = ++named[b.colour];
        block.name = ColourName(b.colour) + " Boat" + (n > 1 ? " " + std::to_string(n) : "");
        block.axis = b.axis;
        block.colour = b.colour;
        block.seats = b.seats;
        for (int k = 0; k < b.length; ++k) {
            Tile t;
            t.cell = TileAt(b, k);
            for (int g = 0; g < b.gates; ++g)
                if (k == b.gateTile[g]) {
                    t.gate = true;
                    t.facing = b.facing[g];
                }
            // A tile without a gate takes the facing of the boat's first gate, so the field is set
            // on all tiles.
            if (!t.gate) t.facing = b.facing[0];
            block.tiles.push_back(t);
        }
        m.blocks.push_back(block);
    }
    m.queue = c.queue;
    return m;
}

// Lists a colour once per seat, then shuffles from the back by swapping each place with one at or
// before it. Any earlier queue order is lost, so this suits changes that redraw seats.
void RebuildQueue(Candidate& c, Random& rng) {
    c.queue.clear();
    for (const Boat& b : c.boats)
        for (int s = 0; s < b.seats; ++s) c.queue.push_back(b.colour);
    for (std::size_t i = c.queue.size(); i > 1; --i)
        std::swap(c.queue[i - 1], c.queue[std::size_t(rng.Below(int(i)))]);
}

// A boat's kind (its fixed length, its gates) stays; its place, length and gates are drawn.
void RandomPlace(Boat& b, const GeneratorSettings& s, Random& rng) {
    const int sizeX = s.sizeX, sizeY = s.sizeY;
    b.axis = rng.Below(2) ? Axis::X : Axis::Z;
    const int along = b.axis == Axis::X ? sizeX : sizeY;
    // A two-gated boat draws from 2 up to maxLength, because its gates need separate tiles: with
    // maxLength 4 that is 2 + 0..2. The result is then cut to the board's side.
    if (b.fixedLength)
        b.length = std::min(b.fixedLength, along);
    else if (b.gates == 2)
        b.length = std::min(2 + rng.Below(std::max(1, s.maxLength - 1)), along);
    else
        b.length = std::min(1 + rng.Below(s.maxLength), along);
    // The start is limited so that the boat fits: length 4 on a side of 6 starts at 0, 1 or 2. In
    // a braced list the language evaluates from left to right, so x is drawn before y.
    b.first = b.axis == Axis::X ? Vec2i{rng.Below(sizeX - b.length + 1), rng.Below(sizeY)}
                                : Vec2i{rng.Below(sizeX), rng.Below(sizeY - b.length + 1)};
    b.gateTile[0] = rng.Below(b.length);
    b.facing[0] = Direction(rng.Below(4));
    if (b.gates == 2) {
        // Adding 1 to length - 1 and wrapping lands on a tile other than the first gate's. With
        // length 3, first gate 2 and a draw of 1, (2 + 1 + 1) % 3 gives tile 1.
        b.gateTile[1] = (b.gateTile[0] + 1 + rng.Below(std::max(1, b.length - 1))) % b.length;
        b.facing[1] = Direction(rng.Below(4));
    }
}

// An ordinary boat gets its length or one more, brought within the limits. An odd one is drawn
// again until its seats differ from its length; when both limits are equal there is nothing else
// to draw, so that single value is returned.
int DrawSeats(const Boat& b, bool odd, const GeneratorSettings& s, Random& rng) {
    if (!odd) return std::clamp(b.length + rng.Below(2), s.minSeats, s.maxSeats);
    for (;;) {
        const int seats = s.minSeats + rng.Below(s.maxSeats - s.minSeats + 1);
        if (seats != b.length || s.minSeats == s.maxSeats) return seats;
    }
}

// Replaces the old wall with a straight line that fits on the board. It can still land on a boat,
// a rock or the entry cell, which the caller's call to Valid refuses.
void RandomWall(Candidate& c, const GeneratorSettings& s, Random& rng) {
    c.wall.clear();
    if (s.wall <= 0) return;
    const Axis axis = rng.Below(2) ? Axis::X : Axis::Z;
    const int along = axis == Axis::X ? s.sizeX : s.sizeY;
    const int n = std::min(s.wall, along);
    const Vec2i first = axis == Axis::X ? Vec2i{rng.Below(s.sizeX - n + 1), rng.Below(s.sizeY)}
                                        : Vec2i{rng.Below(s.sizeX), rng.Below(s.sizeY - n + 1)};
    const Vec2i step = Step(axis);
    for (int k = 0; k < n; ++k) c.wall.push_back({first.x + step.x * k, first.y + step.y * k});
}

// Builds from nothing until a whole candidate passes, with no limit on attempts, so the settings
// must allow at least one.
Candidate RandomCandidate(const GeneratorSettings& s, Random& rng) {
    for (;;) {
        Candidate c;
        const int rocks = rng.Below(s.rocks + 1);
        for (int r = 0; r < rocks; ++r) c.rocks.push_back({rng.Below(s.sizeX), rng.Below(s.sizeY)});
        RandomWall(c, s, rng);
        // The boats' kinds are fixed here: the first ones two-gated, the last ones long.
        GeneratorSettings partial = s;
        // While boats are still being added, too few of them may have odd seats yet. The count is
        // left out of the checks along the way and made on the full candidate afterwards.
        partial.oddSeats = 0;
        for (int i = 0; i < s.boats; ++i) {
            Boat b;
            // The first boats take one colour each, so each colour of the settings appears; later
            // boats draw theirs.
            b.colour = 1 + (i < s.colours ? i : rng.Below(s.colours));
            b.gates = i < s.twoGateBoats ? 2 : 1;
            // With 8 boats of which 2 are long, boats 6 and 7 get the fixed length.
            b.fixedLength = i >= s.boats - s.longBoats ? 4 : 0;
            // The boat has to be in the list for Valid to see it, so it is added first and taken
            // out again on failure. After fifty failures it stays out, and the count check below
            // drops the candidate.
            for (int tries = 0; tries < 50; ++tries) {
                RandomPlace(b, s, rng);
                b.seats = DrawSeats(b, i < s.oddSeats, s, rng);
                c.boats.push_back(b);
                if (Valid(c, partial)) break;
                c.boats.pop_back();
            }
        }
        if (!Valid(c, s)) continue;
        if (int(c.boats.size()) != s.boats) continue;
        // The queue depends on the seats, so it is drawn once the boats are final.
        RebuildQueue(c, rng);
        return c;
    }
}

// Makes one change to a copy. If the result is not valid, the next attempt starts again from the
// untouched original with new draws, so refused changes do not pile up.
Candidate Mutate(const Candidate& from, const GeneratorSettings& s, Random& rng) {
    for (;;) {
        Candidate c = from;
        const int nb = int(c.boats.size());
        Boat& b = c.boats[std::size_t(rng.Below(nb))];
        // Two of the nine outcomes swap passengers, which makes that change twice as likely as any
        // other kind.
        switch (rng.Below(9)) {
            case 0:
            case 1: {  // two passengers change places
                const int n = int(c.queue.size());
                const auto i = std::size_t(rng.Below(n));
                const auto j = std::size_t(rng.Below(n));
                std::swap(c.queue[i], c.queue[j]);
                break;
            }
            case 2: {  // a boat shifts by a cell
                const Direction d = Direction(rng.Below(4));
                const Vec2i step = StepOf(d);
                // The step may leave the board or run into something; Valid then refuses it and
                // another change is drawn.
                b.first = {b.first.x + step.x, b.first.y + step.y};
                break;
            }
            case 3:  // a boat goes elsewhere
                RandomPlace(b, s, rng);
                // The new place may come with a new length, so seats are raised to it within the
                // limits: 2 seats on a boat now 4 long become 4. The queue is rebuilt because the
                // seats may have changed.
                b.seats = std::clamp(std::max(b.seats, b.length), s.minSeats, s.maxSeats);
                RebuildQueue(c, rng);
                break;
            case 4: {  // two boats swap places in the dispatch's order
                // Nothing moves on the board; what changes is the order of the blocks in the
                // model. Drawing the same boat twice changes nothing.
                std::swap(b, c.boats[std::size_t(rng.Below(nb))]);
                break;
            }
            case 5: {  // a gate turns or moves along its boat
                // Which gate to change is drawn just for two-gated boats. A move onto the other
                // gate's tile is refused by Valid.
                const int g = b.gates == 2 ? rng.Below(2) : 0;
                if (rng.Below(2))
                    b.facing[g] = Direction(rng.Below(4));
                else
                    b.gateTile[g] = rng.Below(b.length);
                break;
            }
            case 6: {  // two boats swap colours, their seats with them
                Boat& o = c.boats[std::size_t(rng.Below(nb))];
                // Seats travel with the colour, so the seats per colour stay the same and the
                // queue needs no change.
                std::swap(b.colour, o.colour);
                std::swap(b.seats, o.seats);
                std::swap(b.length, o.length);
                // The lengths were swapped but not the gates, so a gate past the new end is pulled
                // back: tile 3 on a boat now 2 long becomes tile 1. A boat of fixed length that
                // took another length is refused by Valid.
                for (Boat* x : {&b, &o})
                    for (int& t : x->gateTile) t = std::min(t, x->length - 1);
                break;
            }
            case 7: {  // a rock moves, appears or goes, or the wall moves
                // The tests run in order, and a draw in a condition happens only if the part
                // before it held. When no branch applies, the candidate goes on unchanged.
                if (s.wall > 0 && rng.Below(3) == 0)
                    RandomWall(c, s, rng);
                else if (!c.rocks.empty() && rng.Below(3) == 0)
                    c.rocks.erase(c.rocks.begin() + rng.Below(int(c.rocks.size())));
                else if (int(c.rocks.size()) < s.rocks && rng.Below(2))
                    c.rocks.push_back({rng.Below(s.sizeX), rng.Below(s.sizeY)});
                else if (!c.rocks.empty()) {
                    // One draw a statement: the order of the draws makes the level, and
                    // within one expression it is the compiler's to choose.
                    const auto at = std::size_t(rng.Below(int(c.rocks.size())));
                    const int x = rng.Below(s.sizeX);
                    const int y = rng.Below(s.sizeY);
                    c.rocks[at] = {x, y};
                }
                break;
            }
            default: {  // a seat more or fewer, the queue following
                const int was = b.seats;
                // At a limit the clamp undoes the step, so neither branch below runs and the queue
                // stays as it is.
                b.seats = std::clamp(b.seats + (rng.Below(2) ? 1 : -1), s.minSeats, s.maxSeats);
                if (b.seats > was) {
                    c.queue.insert(c.queue.begin() + rng.Below(int(c.queue.size()) + 1), b.colour);
                } else if (b.seats < was) {
                    // Collects the places of this colour and removes one of them at random. The
                    // list is not empty, because the boat had at least one seat above the minimum
                    // before the change.
                    std::vector<int> at;
                    for (std::size_t i = 0; i < c.queue.size(); ++i)
                        if (c.queue[i] == b.colour) at.push_back(int(i));
                    c.queue.erase(c.queue.begin() + at[std::size_t(rng.Below(int(at.size())))]);
                }
                break;
            }
        }
        if (Valid(c, s)) return c;
    }
}

struct Measured {
    bool ok = false;
    // Passengers set off before the first drag: they would board while the menu still shows.
    bool departsAtStart = false;
    LevelReport report;
    int netPar = 0;
    // Stays -1 when there is no solution or the level is won without a drag.
    long score = -1;
};

Measured Measure(const Candidate& c, const GeneratorSettings& s) {
    Measured m;
    const PuzzleModel model = ToModel(c, s.sizeX, s.sizeY);
    SearchBudget budget;
    // The count of positions is the limit meant to end the search; time and memory are set out of
    // reach so that a machine's speed does not decide which level comes out.
    budget.positions = s.positions;
    budget.seconds = 1e9;
    budget.bytes = std::size_t(-1);
    m.report = Solver(model).Check(budget);
    if (!m.report.solvable || m.report.par < 1) return m;
    m.ok = true;
    m.netPar = NetPar(m.report.moves);
    // Replaying no moves shows what departs before the first drag.
    m.departsAtStart = !Solver(model).Replay({}).departures.front().empty();
    // Net par decides, and drags beyond it break ties: par 14 with net par 12 scores 11998, above
    // 11000 for par 11 with net par 11.
    m.score = long(m.netPar) * 1000 - (m.report.par - m.netPar);
    return m;
}

}  // namespace

GeneratedLevel GenerateLevel(const GeneratorSettings& s) {
    GeneratedLevel out;
    Random rng(s.seed);
    // Refused settings return an untouched result. The limits keep later draws possible: as many
    // boats as colours, a side of 4 for a long boat, and a maxLength of 2 for two gates. A wall is
    // either absent or at least 2 long.
    if (s.sizeX < 2 || s.sizeY < 2 || s.boats < 1 || s.colours < 1 || s.colours > 8 ||
        s.boats < s.colours || s.maxLength < 1 || s.maxLength > 4 || s.longBoats < 0 ||
        s.longBoats > s.boats || (s.longBoats > 0 && std::max(s.sizeX, s.sizeY) < 4) ||
        s.twoGateBoats < 0 || s.twoGateBoats > s.boats || (s.twoGateBoats > 0 && s.maxLength < 2) ||
        s.minSeats < 1 || s.maxSeats < s.minSeats || s.maxSeats > 16 || s.oddSeats < 0 ||
        s.oddSeats > s.boats || s.wall < 0 || s.wall == 1)
        return out;
    long bestScore = -1;
    Candidate current;
    long currentScore = -1;
    int sinceBetter = 0;
    for (long e = 0; e < s.evaluations; ++e) {
        const bool restart = currentScore < 0 || sinceBetter >= s.stall;
        const Candidate next = restart ? RandomCandidate(s, rng) : Mutate(current, s, rng);
        // Clearing the score keeps the new candidate from being held against the climb that was
        // given up.
        if (restart) {
            sinceBetter = 0;
            currentScore = -1;
        }
        const Measured m = Measure(next, s);
        out.evaluations = e + 1;
        // A failed candidate also counts toward the stall.
        if (!m.ok) {
            ++sinceBetter;
            continue;
        }
        bool done = false;
        long score = m.score;
        // A negative setting means a third of the wanted net par, at least 1: 16 gives 5 and 2
        // gives 1.
        const int shuttles = s.shuttles >= 0 ? s.shuttles : std::max(1, s.netPar / 3);
        // A level that departs at the start is scored just below the target. With a wanted net par
        // of 16, par 18 and net par 16 give 15000 - 2 = 14998, so the climb can pass through it
        // without treating it as a success.
        if (m.netPar >= s.netPar && m.departsAtStart) {
            score = long(s.netPar - 1) * 1000 - (m.report.par - m.netPar);
        } else if (m.netPar >= s.netPar) {
            const PuzzleModel model = ToModel(next, s.sizeX, s.sizeY);
            // The sampled plays run only for candidates that reach the wanted net par.
            const PlayerChances chances = PlayerWinChances(model, m.report.par, s.samples);
            done = chances.greedy <= s.greedyMax && chances.random <= s.randomMax &&
                   m.report.par - m.netPar <= shuttles;
            // A level that is too easy to win or has too many extra drags is held under the target
            // in the same way, however high its net par.
            if (!done) score = long(s.netPar - 1) * 1000 - (m.report.par - m.netPar);
            if (done || score > bestScore) {
                out.greedy = chances.greedy;
                out.random = chances.random;
            }
        }
        if (score > currentScore)
            sinceBetter = 0;
        else
            ++sinceBetter;
        // An equal score is accepted too, which lets the climb drift across level ground, but it
        // still counts toward the stall above.
        if (score >= currentScore) {
            current = next;
            currentScore = score;
        }
        // A start that departs is climbed through but never kept.
        if ((score > bestScore || done) && !m.departsAtStart) {
            bestScore = score;
            out.model = ToModel(next, s.sizeX, s.sizeY);
            out.report = m.report;
            out.netPar = m.netPar;
        }
        if (done) {
            out.found = true;
            return out;
        }
    }
    return out;
}

// Adds 10 seconds per drag of par and 20 more to the play time, then rounds up to a multiple of 5:
// 12.5 seconds and par 4 make 72.5, so 75. Levels 1 to 3 get at least 60. Negative inputs count as
// 0.
int ThinkingLevelTime(double playSeconds, int par, int levelNumber) {
    const double wanted = std::max(0.0, playSeconds) + 10.0 * std::max(0, par) + 20.0;
    // The small subtraction absorbs floating-point error, so a sum a hair above 70 stays 70 and
    // does not become 75.
    const int seconds = int(std::ceil(wanted / 5.0 - 1e-9)) * 5;
    return levelNumber >= 1 && levelNumber <= 3 ? std::max(seconds, 60) : seconds;
}

// Writes the level as one line of JSON. A boat is given by its first tile, length and axis, so its
// tiles must be non-empty and run straight from the first, as ToModel lays them. Names are written
// as they stand and must hold no quotes or backslashes.
std::string LevelRecipe(const PuzzleModel& m, int par) {
    static const char* kWays[] = {"right", "left", "forward", "backward"};  // Direction order
    std::ostringstream o;
    o << "{\"size\": [" << m.sizeX << ", " << m.sizeY << "], \"par\": " << par << ", \"blocks\": [";
    for (std::size_t i = 0; i < m.blocks.size(); ++i) {
        const Block& b = m.blocks[i];
        o << (i ? ", " : "") << "{\"name\": \"" << b.name << "\", \"colour\": \""
          << ColourName(b.colour) << "\", \"first\": [" << b.tiles.front().cell.x << ", "
          << b.tiles.front().cell.y << "], \"length\": " << b.tiles.size() << ", \"axis\": \""
          << (b.axis == Axis::X ? "X" : "Z") << "\", \"gates\": {";
        bool firstGate = true;
        for (std::size_t k = 0; k < b.tiles.size(); ++k)
            if (b.tiles[k].gate) {
                // The key is the tile's index along the boat, and the value its way out.
                o << (firstGate ? "" : ", ") << "\"" << k << "\": \""
                  << kWays[int(b.tiles[k].facing)] << "\"";
                firstGate = false;
            }
        o << "}, \"seats\": " << b.seats << "}";
    }
    o << "], \"obstacles\": [";
    for (std::size_t i = 0; i < m.obstacles.size(); ++i)
        o << (i ? ", " : "") << "[" << m.obstacles[i].x << ", " << m.obstacles[i].y << "]";
    o << "], \"queue\": [";
    for (std::size_t i = 0; i < m.queue.size(); ++i)
        o << (i ? ", " : "") << "\"" << ColourName(m.queue[i]) << "\"";
    o << "]}";
    return o.str();
}

// GenerateLevel's loop, turned inside out: the same draws and decisions in the same order, a
// candidate's search advanced a slice at a time and its chances sampled in a slice of their own.
struct GeneratorRun::State {
    explicit State(std::uint64_t seed) : rng(seed) {}
    Random rng;
    // current is the point the climb stands on; next is the candidate being measured, which may
    // replace it.
    Candidate current, next;
    long currentScore = -1, bestScore = -1;
    int sinceBetter = 0;
    long e = 0;
    // The candidate being measured; the solver reads the model, the search the solver.
    std::unique_ptr<PuzzleModel> model;
    // Members are destroyed in reverse order, so the search goes before the solver and the solver
    // before the model it reads.
    std::unique_ptr<Solver> solver;
    // Null between candidates, which tells Advance to draw the next one.
    std::unique_ptr<Search> search;
    // Set when a search has ended and its report waits for the sampled plays. The model must live
    // until then, as Finish reads it.
    bool chancesPending = false;
    LevelReport report;
};

// Settings refused here end the run at once: Advance then returns true without drawing a
// candidate.
GeneratorRun::GeneratorRun(const GeneratorSettings& settings)
    : settings_(settings), state_(std::make_unique<State>(settings.seed)) {
    const GeneratorSettings& s = settings_;
    if (s.sizeX < 2 || s.sizeY < 2 || s.boats < 1 || s.colours < 1 || s.colours > 8 ||
        s.boats < s.colours)
        done_ = true;
}

// Defined here because destroying the state needs its full type.
GeneratorRun::~GeneratorRun() = default;

// Spends about the given number of positions and returns true once the run is over. It can stop in
// the middle of a search, which the next call takes up where it stood.
bool GeneratorRun::Advance(std::size_t positions) {
    State& st = *state_;
    const GeneratorSettings& s = settings_;
    // A request for 0 still does one position, so repeated calls make progress.
    std::size_t left = std::max<std::size_t>(positions, 1);
    while (!done_ && left > 0) {
        // If this call has already spent part of its slice, the sampling waits for the next call.
        // With 500 positions and a search that ends after 200, 300 are left, so this returns false
        // and the next call starts with the sampling.
        if (st.chancesPending) {
            // One candidate's sampled plays are a slice of their own.
            if (left < positions) return false;
            st.chancesPending = false;
            Finish(st.report);
            return done_;
        }
        if (!st.search) {
            if (st.e >= s.evaluations) {
                done_ = true;
                break;
            }
            const bool restart = st.currentScore < 0 || st.sinceBetter >= s.stall;
            st.next = restart ? RandomCandidate(s, st.rng) : Mutate(st.current, s, st.rng);
            if (restart) {
                st.sinceBetter = 0;
                st.currentScore = -1;
            }
            SearchBudget budget;
            budget.positions = s.positions;
            budget.seconds = 1e9;
            budget.bytes = std::size_t(-1);
            // Built in this order because each one refers to the one before it.
            st.model = std::make_unique<PuzzleModel>(ToModel(st.next, s.sizeX, s.sizeY));
            st.solver = std::make_unique<Solver>(*st.model);
            st.search = std::make_unique<Search>(*st.solver, budget);
        }
        const std::size_t before = st.search->Expanded();
        const bool searched = st.search->Advance(left);
        // A candidate found before expanding anything still costs the slice a position.
        const std::size_t used = std::max<std::size_t>(st.search->Expanded() - before, 1);
        // The charge is capped at what is left, since left is unsigned and would wrap to a huge
        // number if a search overran its share.
        spent_ += std::min(used, left);
        left -= std::min(used, left);
        if (!searched) continue;
        st.report = st.search->Report();
        // The search goes before the solver it reads. The model stays, because Finish samples and
        // copies it.
        st.search.reset();
        st.solver.reset();
        out_.evaluations = st.e + 1;
        const bool ok = st.report.solvable && st.report.par >= 1;
        // Reaching the wanted net par means sampled plays, so Finish is put off; other candidates
        // are finished within this slice.
        if (ok && NetPar(st.report.moves) >= s.netPar) {
            st.chancesPending = true;
            continue;
        }
        Finish(st.report);
    }
    return done_;
}

// Takes in one measured candidate: scores it, moves the climb, and keeps it in the result if it is
// the best so far or meets the goal.
void GeneratorRun::Finish(const LevelReport& report) {
    State& st = *state_;
    const GeneratorSettings& s = settings_;
    // Counted before the early return, so candidates without a solution also use up evaluations
    // and the run comes to an end.
    ++st.e;
    if (!report.solvable || report.par < 1) {
        ++st.sinceBetter;
        return;
    }
    const int netPar = NetPar(report.moves);
    bool found = false;
    long score = long(netPar) * 1000 - (report.par - netPar);
    const int shuttles = s.shuttles >= 0 ? s.shuttles : std::max(1, s.netPar / 3);
    if (netPar >= s.netPar) {
        const PlayerChances chances = PlayerWinChances(*st.model, report.par, s.samples);
        found = chances.greedy <= s.greedyMax && chances.random <= s.randomMax &&
                report.par - netPar <= shuttles;
        // Missing a goal on win chances or extra drags holds the score under the target: wanted
        // net par 16, par 20 and net par 17 give 15000 - 3 = 14997.
        if (!found) score = long(s.netPar - 1) * 1000 - (report.par - netPar);
        if (found || score > st.bestScore) {
            out_.greedy = chances.greedy;
            out_.random = chances.random;
        }
    }
    if (score > st.currentScore)
        st.sinceBetter = 0;
    else
        ++st.sinceBetter;
    if (score >= st.currentScore) {
        st.current = st.next;
        st.currentScore = score;
    }
    if (score > st.bestScore || found) {
        st.bestScore = score;
        // Copied, because the next candidate replaces the state's model.
        out_.model = *st.model;
        out_.report = report;
        out_.netPar = netPar;
    }
    if (found) {
        out_.found = true;
        // Ends the loop in Advance; further calls return true at once.
        done_ = true;
    }
}

}  // namespace dockyard::solver
