// Plays a puzzle model under the game's rules and searches it for the fewest drags.
//
// The rules, as the game applies them once a board change has settled and the player waits:
// - A drag pushes one block whole cells along its axis; every cell on the way must be on the
//   board and hold neither an obstacle nor another block's tile (a completed block still holds
//   its cells). A block with a tile that is linked to no cell never settles, so it never moves.
// - After the start and after every drag the dispatch runs until it sends nobody: the front
//   passenger waits while the entry cell holds an obstacle or a tile that is not a gate of its
//   colour; otherwise it takes the first gate tile of its colour, in block order then tile
//   order, whose block has a seat left, whose gate is open (the cell in front is on the board
//   and free; a gate looking past the edge stays as authored until its block is first
//   dragged, then closed) and whose cell a path of free cells reaches from the entry cell. A gate
//   on the entry cell itself gives an empty path, which does not count.
// - The level is won when the queue empties after a departure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/solver/PuzzleModel.h"

namespace dockyard::solver {

struct TileRef {
    int block = 0;
    int tile = 0;
    friend bool operator==(const TileRef&, const TileRef&) = default;
};

struct Departure {
    int passenger = 0;  // place in the original queue
    int block = 0;
    int tile = 0;
    friend bool operator==(const Departure&, const Departure&) = default;
};

// What a search may spend. Every limit is checked as the search goes; the first one met stops
// it and is named in the report. The memory is the search's own tables (positions, their
// parents and the membership table), which is nearly all it allocates.
struct SearchBudget {
    std::size_t positions = 4'000'000;
    double seconds = 20;  // wall time
    std::size_t bytes = std::size_t(512) << 20;
};

enum class SearchLimit : std::uint8_t { None, Positions, Time, Memory };
// "positions", "time" or "memory" ("none" for None).
const char* SearchLimitName(SearchLimit limit);

// A drag as the players below choose them.
enum class Player : std::uint8_t {
    Random,  // any legal drag, each as likely
    Greedy,  // a drag that seats the most passengers now, ties drawn at random
};

struct ColourCount {
    int colour = 0;
    int passengers = 0;
    int seats = 0;
};

struct LevelReport {
    std::string name;
    bool boardRead = false;     // the board's size was taken and its blocks read
    bool searched = false;      // the search ran (the model is one the rules can play)
    bool solvable = false;      // a sequence of drags empties the queue
    bool limitReached = false;  // the search stopped at a limit of its budget without an answer
    SearchLimit stoppedBy = SearchLimit::None;  // which one, when limitReached
    std::size_t bytes = 0;                      // the search's tables at their largest
    // Distinct first drags that begin some fewest-drag solution; counted only when asked for.
    int optimalFirstDrags = -1;
    int par = -1;             // fewest drags, when solvable
    std::vector<Move> moves;  // one solution with `par` drags
    std::size_t states = 0;   // distinct positions met
    std::vector<ColourCount> colours;
    std::vector<TileRef> tilesOffBoard;  // on no cell of the board
    std::vector<TileRef> tilesUnlinked;  // on an obstacle or a cell another tile took first
    // Looking past the board's edge at the start. Such a gate keeps its authored state until
    // its boat is first grabbed (nothing answers its ray), and is closed from then on.
    std::vector<TileRef> gatesOffBoard;
    std::vector<int> blocksWithoutGate;
    std::vector<std::string> problems;  // why the level cannot be won or was not searched

    // What the level checker demands of an authored level.
    bool Passes() const {
        return solvable && tilesOffBoard.empty() && tilesUnlinked.empty() && gatesOffBoard.empty();
    }
};

// One report as lines of text, the first naming the level.
std::vector<std::string> FormatReport(const LevelReport& report, const PuzzleModel& model);

struct ReplayResult {
    bool legal = true;    // every drag could be made
    int failedMove = -1;  // index of the first drag that could not, when not legal
    bool won = false;
    std::vector<std::vector<Departure>> departures;  // [0]: at the start; [k + 1]: after drag k
};

class Solver {
public:
    // The solver reads the model where it stands: keep the model alive while using the solver.
    explicit Solver(const PuzzleModel& model);

    // Breadth-first over block positions and seats taken; the first solution met is one of
    // the fewest drags. Stops after `stateLimit` distinct positions.
    LevelReport Check(std::size_t stateLimit = 4'000'000);
    // The same within a whole budget. With `countFirstDrags` the search finishes the layer of
    // the first solution and counts the distinct first drags that reach one (optimalFirstDrags).
    LevelReport Check(const SearchBudget& budget, bool countFirstDrags = false);

    // The chance that `player` wins within `maxDrags` drags, out of `samples` plays drawn from
    // `seed` (the same seed, the same plays). 0 for a model the search refuses.
    double WinChance(Player player, int maxDrags, int samples, std::uint64_t seed);

    // Plays the drags in order, with the dispatch after the start and after each drag. A model
    // the search refuses (tiles sharing a cell) replays as not legal.
    ReplayResult Replay(std::span<const Move> moves);

private:
    struct BlockInfo {
        int firstTile = 0, tileCount = 0;
        int colour = 0, seats = 0;
        platform::Vec2i axisStep;
        int indexStep = 0;  // node-number change per step along the axis
        bool movable = true;
        int minOffset = 0, maxOffset = 0;  // every linked tile on the board in between
        int maskBase = 0;                  // into cellMasks_, by offset - minOffset
        // Where the block's offset and seats taken sit in a packed position.
        int offsetWord = 0, offsetShift = 0, offsetBits = 0;
        int guestWord = 0, guestShift = 0, guestBits = 0;
        // A block with an authored-open gate looking past the edge remembers in one bit of the
        // position whether it has been dragged.
        bool latch = false;
        int latchWord = 0, latchShift = 0;
    };
    struct TileInfo {
        int block = 0;
        platform::Vec2i base;  // cell at offset 0
        int baseIndex = 0;
        bool onBoard = true;  // linked at the start; a tile off the board stays off it
        bool gate = false;
        platform::Vec2i facing;
        int colour = 0;             // the block's colour for a gate, 0 otherwise
        bool openOffBoard = false;  // authored open, looking past the edge from its base cell
    };

    static constexpr std::int16_t kFree = -1;
    static constexpr std::int16_t kObstacle = -2;

    int CellIndex(platform::Vec2i c) const { return c.x * sizeY_ + c.y; }
    bool OnBoard(platform::Vec2i c) const {
        return c.x >= 0 && c.x < sizeX_ && c.y >= 0 && c.y < sizeY_;
    }
    platform::Vec2i TileCell(int tile, int offset) const;
    void Place(int block, int offset, bool on);
    void BuildOccupancy(const std::int8_t* offsets);
    bool CanShift(int block, int offset) const;
    bool CellFree(int cell) const;
    std::int16_t Occupant(int cell, const std::int8_t* offsets) const;
    // Sends passengers until nobody leaves; `guests` are the seats taken per block, `next` the
    // queue's front. Returns the new front. Records departures when `log` is given.
    int Dispatch(const std::int8_t* offsets, std::uint8_t* guests, int next,
                 std::vector<Departure>* log);
    bool Reachable(int cell);
    void LayOutPositions();
    // More positions than the level can have (each block anywhere on its range with any
    // seats taken), saturating: an estimate that sizes a search's tables.
    std::size_t PositionBound() const;
    void Encode(const std::int8_t* offsets, const std::uint8_t* guests, std::uint64_t* key) const;
    void Decode(const std::uint64_t* key, std::int8_t* offsets, std::uint8_t* guests);
    // Every legal drag from the position `offsets` and `guests` with the queue's front at
    // `front`, and the front after it, into `out`. Leaves the occupancy built for the position.
    struct Option {
        Move move;
        int front = 0;
    };
    void Options(std::int8_t* offsets, const std::uint8_t* guests, int front,
                 std::vector<Option>& out, std::vector<std::uint8_t>& scratch);

    friend class DistanceTable;
    friend class Search;
    friend class OptimalLines;
    // The positions one drag leads to from a packed position, each after its dispatch: its
    // packed words (keyWords_ per child), the queue's front after it, and the drag packed as
    // block << 16, a bit for the plus direction (1 << 15) and the steps.
    struct Children {
        std::vector<std::uint64_t> keys;
        std::vector<int> fronts;
        std::vector<std::uint32_t> drags;
        std::size_t Size() const { return fronts.size(); }
    };
    void Expand(const std::uint64_t* key, Children& out);
    Move Unpack(std::uint32_t drag) const;
    // The packed words of `position`, this model played on with its departures made: false
    // when it cannot be one (other blocks, a tile off its axis, a queue that is not the rest
    // of this one).
    bool Pack(const PuzzleModel& position, std::uint64_t* key);

    const PuzzleModel& model_;
    int sizeX_ = 0, sizeY_ = 0;
    int entry_ = -1;
    std::vector<BlockInfo> blocks_;
    std::vector<TileInfo> tiles_;
    std::vector<std::int16_t> base_, occ_;
    std::vector<std::uint64_t> cellMasks_;  // a block's cells per offset, on small boards
    int keyWords_ = 1;
    // Flood from the entry cell, computed at most once per dispatch (the board stands still
    // while passengers leave). Boards of up to 64 cells flood as one word of bits, one bit per
    // cell in node order, so that a column step is a shift by one and a row step by sizeY.
    bool useBits_ = false;
    std::uint64_t freeBits_ = 0, reachedBits_ = 0, entryBit_ = 0;
    std::uint64_t baseFreeBits_ = 0;  // the cells without an obstacle
    std::uint64_t belowTop_ = 0, aboveBottom_ = 0;
    std::vector<std::uint64_t> neighbourBits_;
    std::vector<std::uint32_t> reached_;
    std::vector<int> flood_;
    std::uint32_t stamp_ = 0;
    bool floodDone_ = false;
    std::vector<std::uint8_t> dragged_;  // per block, for the latch: read by the dispatch
    // The gate tiles on the board per colour, in block order then tile order, and per place in
    // the queue the list of its passenger's colour (-1: none): the dispatch looks at no other.
    std::vector<std::vector<int>> gatesOfColour_;
    std::vector<int> queueGates_;
    std::vector<std::int8_t> offsets_;  // Expand's and Pack's own
    std::vector<std::uint8_t> guests_, childGuests_;
    bool modelOk_ = true;
    bool seatsShort_ = false;
    LevelReport findings_;
};

// The fewest drags that win from the model's position within `budget`: report.moves when
// solvable, else report.stoppedBy says which limit ended the search (None: no solution). For a
// hint from a live position, read the position as a model and give it a small budget.
LevelReport Solve(const PuzzleModel& model, const SearchBudget& budget = {});

}  // namespace dockyard::solver
