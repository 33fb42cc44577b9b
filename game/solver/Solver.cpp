/*
 * Turns a level into compact tables and plays it drag by drag. The constructor links tiles to
 * cells, gathers the findings and lays out the bits of a packed position. Expand, Options, Replay
 * and WinChance then share one cycle: lift a block, slide it while CanShift allows, put it down,
 * and let Dispatch seat passengers from the front of the queue. Occupancy, the drag latches in
 * dragged_ and the flood from the entry are working state shared by these methods, so occupancy
 * and latches must match the offsets before Dispatch runs.
 */
#include "game/solver/Solver.h"

#include <algorithm>
#include <limits>
#include <map>
#include <sstream>

#include "game/solver/BoardLimit.h"

namespace dockyard::solver {

namespace {

using platform::Vec2i;

Vec2i operator+(Vec2i a, Vec2i b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2i operator*(Vec2i a, int s) {
    return {a.x * s, a.y * s};
}

// A small, fully specified generator, so that sampled plays are the same on every library.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state advances by a fixed odd step and wraps at 64 bits; the lines below only mix a
        // copy of it. One seed therefore gives one sequence.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n), n > 0.
    std::size_t Below(std::size_t n) { return std::size_t(Next() % n); }

private:
    std::uint64_t state_;
};

// Bits that hold the numbers 0 to values - 1: 5 values take 3 bits, 4 take 2, and a single value
// takes none, so a field that cannot vary costs no room in the key.
int BitsFor(int values) {
    int bits = 0;
    while ((1 << bits) < values) ++bits;
    return bits;
}

Direction DirectionAlong(Axis axis, int sign) {
    if (axis == Axis::X) return sign > 0 ? Direction::PlusX : Direction::MinusX;
    return sign > 0 ? Direction::PlusZ : Direction::MinusZ;
}

std::string TileName(const PuzzleModel& m, TileRef t) {
    const Block& b = m.blocks[std::size_t(t.block)];
    std::ostringstream out;
    out << "block " << t.block;
    if (!b.name.empty()) out << " \"" << b.name << "\"";
    out << " tile " << t.tile;
    return out.str();
}

}  // namespace

// Only a refused board size ends the work early, since the tables below are sized by the cells.
// Other faults clear modelOk_ and go on, so that the report lists them together.
Solver::Solver(const PuzzleModel& model) : model_(model) {
    sizeX_ = std::max(model.sizeX, 0);
    sizeY_ = std::max(model.sizeY, 0);
    findings_.name = model.name;
    LevelReport& f = findings_;
    if (!BoardSizeAllowed(model.sizeX, model.sizeY)) {
        f.problems.push_back(BoardSizeProblem(model.sizeX, model.sizeY));
        modelOk_ = false;
        return;
    }
    f.boardRead = true;
    const int cells = sizeX_ * sizeY_;
    // Cells are numbered down a column first: index = x * sizeY + y. On a 5 by 5 board the entry
    // cell {2, 4} is 14.
    entry_ = CellIndex(model.EntryCell());
    base_.assign(std::size_t(cells), kFree);
    for (const Vec2i o : model.obstacles)
        if (OnBoard(o)) base_[std::size_t(CellIndex(o))] = kObstacle;
    reached_.assign(std::size_t(cells), 0);
    flood_.resize(std::size_t(cells));
    // Up to 64 cells fit one word with a bit per cell, and occupancy tests become single
    // operations. Larger boards use an array with an entry per cell.
    useBits_ = cells <= 64;
    if (useBits_) {
        entryBit_ = std::uint64_t(1) << entry_;
        for (std::size_t c = 0; c < base_.size(); ++c)
            if (base_[c] == kFree) baseFreeBits_ |= std::uint64_t(1) << c;
        neighbourBits_.assign(std::size_t(cells), 0);
        for (int x = 0; x < sizeX_; ++x)
            for (int y = 0; y < sizeY_; ++y) {
                const std::uint64_t bit = std::uint64_t(1) << CellIndex({x, y});
                // These two masks keep a shift by one inside its column. With 5 rows, cell 4 is
                // the last of column 0 and cell 5 the first of column 1; without the mask a flood
                // would step from one to the other.
                if (y < sizeY_ - 1) belowTop_ |= bit;
                if (y > 0) aboveBottom_ |= bit;
                std::uint64_t& n = neighbourBits_[std::size_t(CellIndex({x, y}))];
                for (const Vec2i d : {Vec2i{0, -1}, Vec2i{0, 1}, Vec2i{-1, 0}, Vec2i{1, 0}})
                    if (OnBoard({x + d.x, y + d.y}))
                        n |= std::uint64_t(1) << CellIndex({x + d.x, y + d.y});
            }
    }

    // Link the tiles the way the blocks' initialisation does: in block order, then tile order,
    // a tile takes its cell when the cell is free.
    std::vector<std::int16_t> taken = base_;
    // Ordered by colour number, so the report lists colours the same way each time.
    std::map<int, ColourCount> colours;
    for (std::size_t bi = 0; bi < model.blocks.size(); ++bi) {
        const Block& b = model.blocks[bi];
        BlockInfo info;
        info.firstTile = int(tiles_.size());
        info.tileCount = int(b.tiles.size());
        info.colour = b.colour;
        info.seats = b.seats;
        info.axisStep = b.axis == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
        // One column on is sizeY_ cells further in the numbering, one row on is 1.
        info.indexStep = b.axis == Axis::X ? sizeY_ : 1;
        info.movable = !b.tiles.empty();
        // Guests are counted in a byte, so a count above 255 could not be held.
        if (b.seats > 255) {
            f.problems.push_back("block " + std::to_string(bi) + " has more than 255 seats");
            modelOk_ = false;
        }
        bool hasGate = false;
        for (std::size_t ti = 0; ti < b.tiles.size(); ++ti) {
            const Tile& t = b.tiles[ti];
            const TileRef ref{int(bi), int(ti)};
            TileInfo tile;
            tile.block = int(bi);
            tile.base = t.cell;
            tile.baseIndex = t.cell.x * sizeY_ + t.cell.y;
            tile.gate = t.gate;
            tile.facing = StepOf(t.facing);
            tile.colour = t.gate ? b.colour : 0;
            hasGate = hasGate || t.gate;
            // A tile off the board pins its whole block, yet the level can still be searched
            // around it. A tile on a taken cell, below, refuses the model instead.
            if (!OnBoard(t.cell)) {
                tile.onBoard = false;
                info.movable = false;
                f.tilesOffBoard.push_back(ref);
            } else {
                std::int16_t& cell = taken[std::size_t(CellIndex(t.cell))];
                if (cell == kFree) {
                    // The tile's own index marks the cell, so a later tile on it finds it taken.
                    cell = std::int16_t(tiles_.size());
                } else {
                    // The cell stays with its obstacle or first tile; this tile stays unlinked
                    // and its block can settle only once that changes, which is beyond this
                    // model.
                    tile.onBoard = false;
                    info.movable = false;
                    f.tilesUnlinked.push_back(ref);
                    modelOk_ = false;
                }
            }
            if (t.gate && !model.OnBoard(t.cell + tile.facing)) {
                f.gatesOffBoard.push_back(ref);
                // An open gate looking over the edge can board passengers only until its block is
                // first dragged. Whether that has happened then changes what follows, so the block
                // gets a latch, which becomes one more bit in the key.
                tile.openOffBoard = t.open && tile.onBoard;
                info.latch = info.latch || tile.openOffBoard;
            }
            tiles_.push_back(tile);
        }
        if (!hasGate) f.blocksWithoutGate.push_back(int(bi));
        ColourCount& c = colours[b.colour];
        c.colour = b.colour;
        c.seats += b.seats;
        blocks_.push_back(info);
    }
    // Tile indices are kept in 16 signed bits, which end at 32767.
    if (blocks_.size() > 255 || tiles_.size() > 32000) {
        f.problems.push_back("more than 255 blocks or 32000 tiles");
        modelOk_ = false;
    }
    if (modelOk_) LayOutPositions();
    // Gates are grouped by colour in block order, then tile order, which is the order Dispatch
    // tries them in. Each place in the queue then gets the number of its colour's list, or -1 when
    // no linked gate has that colour, so dispatching needs no lookup in a map.
    std::map<int, int> listOf;
    for (std::size_t t = 0; t < tiles_.size(); ++t) {
        const TileInfo& tile = tiles_[t];
        if (!tile.gate || !tile.onBoard) continue;
        const auto [at, isNew] = listOf.try_emplace(tile.colour, int(gatesOfColour_.size()));
        if (isNew) gatesOfColour_.emplace_back();
        gatesOfColour_[std::size_t(at->second)].push_back(int(t));
    }
    for (const int colour : model.queue) {
        const auto at = listOf.find(colour);
        queueGates_.push_back(at == listOf.end() ? -1 : at->second);
    }
    // A colour without a boat enters the table here with 0 seats, and the comparison below catches
    // it.
    for (const int colour : model.queue) {
        ColourCount& c = colours[colour];
        c.colour = colour;
        ++c.passengers;
    }
    // Only a boat with a gate on the board can take passengers.
    std::map<int, int> gatedSeats;
    for (std::size_t bi = 0; bi < model.blocks.size(); ++bi) {
        const BlockInfo& b = blocks_[bi];
        for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t)
            if (tiles_[std::size_t(t)].gate && tiles_[std::size_t(t)].onBoard) {
                gatedSeats[b.colour] += b.seats;
                // Leaves at the first gate, so a boat with two gates does not count its seats
                // twice.
                break;
            }
    }
    for (const auto& [colour, c] : colours) {
        f.colours.push_back(c);
        // The second test catches what the first lets through. With 6 passengers and two boats of
        // 4 seats, one without a gate, 6 is within 8 but above 4. Either way the level has no
        // solution and the search is skipped.
        if (c.passengers > c.seats) {
            f.problems.push_back(std::to_string(c.passengers) + " " + ColourName(colour) +
                                 " passengers for " + std::to_string(c.seats) + " seats");
            seatsShort_ = true;
        } else if (c.passengers > gatedSeats[colour]) {
            f.problems.push_back(std::to_string(c.passengers) + " " + ColourName(colour) +
                                 " passengers for " + std::to_string(gatedSeats[colour]) +
                                 " seats on boats with a gate");
            seatsShort_ = true;
        }
    }
    if (!f.tilesUnlinked.empty())
        f.problems.push_back("tiles share a cell with an obstacle or another tile");
    if (model.queue.empty())
        f.problems.push_back("no passengers: the win test runs only after a departure");
}

// Gives each block a field for its offset, one for its guests and, if it has a latch, one bit. The
// fields follow block order, and Encode and Decode both rely on the places noted here.
void Solver::LayOutPositions() {
    int word = 0, shift = 0;
    const auto field = [&](int bits, int& w, int& sh) {
        // A field is not split over two words, so one shift and one mask read it. With 62 bits
        // used, a field of 3 starts at bit 0 of the next word and the last 2 bits stay empty.
        if (shift + bits > 64) {
            ++word;
            shift = 0;
        }
        w = word;
        sh = shift;
        shift += bits;
    };
    for (BlockInfo& b : blocks_) {
        // The offsets that keep every linked tile on the board; other tiles and obstacles are
        // tested move by move.
        b.minOffset = -127;
        b.maxOffset = 127;
        // Each linked tile narrows the range. On 5 columns, tiles in columns 1 and 2 allow -1 to 3
        // and -2 to 2, so the block gets -1 to 2: four offsets, 2 bits. The starting limits of 127
        // either way fit the signed byte that holds an offset.
        for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t) {
            const TileInfo& tile = tiles_[std::size_t(t)];
            if (!tile.onBoard) continue;
            const int along = b.axisStep.x != 0 ? tile.base.x : tile.base.y;
            const int side = b.axisStep.x != 0 ? sizeX_ : sizeY_;
            b.minOffset = std::max(b.minOffset, -along);
            b.maxOffset = std::min(b.maxOffset, side - 1 - along);
        }
        // A fixed block has offset 0 alone, which also replaces the wide limits left when no tile
        // narrowed them.
        if (!b.movable) b.minOffset = b.maxOffset = 0;
        b.offsetBits = BitsFor(b.maxOffset - b.minOffset + 1);
        b.guestBits = BitsFor(b.seats + 1);
        field(b.offsetBits, b.offsetWord, b.offsetShift);
        field(b.guestBits, b.guestWord, b.guestShift);
        if (b.latch) field(1, b.latchWord, b.latchShift);
        if (useBits_) {
            // One mask of covered cells per allowed offset, in a row from maskBase, so the mask
            // for off is at maskBase + off - minOffset.
            b.maskBase = int(cellMasks_.size());
            for (int off = b.minOffset; off <= b.maxOffset; ++off) {
                std::uint64_t m = 0;
                for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t)
                    if (tiles_[std::size_t(t)].onBoard)
                        m |= std::uint64_t(1)
                             << (tiles_[std::size_t(t)].baseIndex + off * b.indexStep);
                cellMasks_.push_back(m);
            }
        }
    }
    keyWords_ = word + 1;
}

// The product of what each block's fields can hold, whether or not play can reach it. A block with
// 4 offsets, 2 seats and a latch gives 4 * 3 * 2 = 24.
std::size_t Solver::PositionBound() const {
    std::size_t bound = 1;
    for (const BlockInfo& b : blocks_) {
        const auto values = std::size_t(std::max(b.maxOffset - b.minOffset + 1, 1)) *
                            std::size_t(b.seats + 1) * (b.latch ? 2 : 1);
        // Divides before multiplying, so the product cannot wrap; a bound too large for the type
        // becomes its maximum.
        if (bound > std::numeric_limits<std::size_t>::max() / values)
            return std::numeric_limits<std::size_t>::max();
        bound *= values;
    }
    return bound;
}

void Solver::Encode(const std::int8_t* offsets, const std::uint8_t* guests,
                    std::uint64_t* key) const {
    // The fields are joined with OR, so the words must start at zero. Unused bits stay zero as
    // well, and equal positions give equal keys.
    std::fill(key, key + keyWords_, std::uint64_t(0));
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const BlockInfo& b = blocks_[i];
        // Stored as the distance from the lowest offset, which is not negative: offset 1 in a
        // range from -1 is kept as 2.
        key[b.offsetWord] |= std::uint64_t(offsets[i] - b.minOffset) << b.offsetShift;
        key[b.guestWord] |= std::uint64_t(guests[i]) << b.guestShift;
        // The latch comes from dragged_, not from an argument, so the caller must have it set for
        // this position.
        if (b.latch) key[b.latchWord] |= std::uint64_t(dragged_[i] != 0) << b.latchShift;
    }
}

// The reverse of Encode. It also overwrites dragged_, which readies the latches for a Dispatch
// from this position.
void Solver::Decode(const std::uint64_t* key, std::int8_t* offsets, std::uint8_t* guests) {
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        const BlockInfo& b = blocks_[i];
        const auto bits = [&](int word, int shift, int count) {
            return int((key[word] >> shift) & ((std::uint64_t(1) << count) - 1));
        };
        offsets[i] = std::int8_t(b.minOffset + bits(b.offsetWord, b.offsetShift, b.offsetBits));
        guests[i] = std::uint8_t(bits(b.guestWord, b.guestShift, b.guestBits));
        dragged_[i] = b.latch ? std::uint8_t(bits(b.latchWord, b.latchShift, 1)) : 0;
    }
}

Vec2i Solver::TileCell(int tile, int offset) const {
    const TileInfo& t = tiles_[std::size_t(tile)];
    return t.base + blocks_[std::size_t(t.block)].axisStep * offset;
}

// On a bit board only the free-cell bits are kept; the tile on a cell is looked up when asked.
void Solver::Place(int block, int offset, bool on) {
    const BlockInfo& b = blocks_[std::size_t(block)];
    if (useBits_) {
        // Lifting frees every cell of the mask without asking who held it, so a block must be
        // lifted at the offset where it was put down.
        const std::uint64_t m = cellMasks_[std::size_t(b.maskBase + offset - b.minOffset)];
        freeBits_ = on ? freeBits_ & ~m : freeBits_ | m;
        return;
    }
    for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t) {
        const TileInfo& tile = tiles_[std::size_t(t)];
        if (!tile.onBoard) continue;
        occ_[std::size_t(tile.baseIndex + offset * b.indexStep)] = on ? std::int16_t(t) : kFree;
    }
}

// Starts again from the obstacles alone and puts each block down, so whatever an earlier position
// left behind is gone.
void Solver::BuildOccupancy(const std::int8_t* offsets) {
    if (useBits_) {
        freeBits_ = baseFreeBits_;
    } else {
        occ_ = base_;
    }
    for (int b = 0; b < int(blocks_.size()); ++b) Place(b, offsets[b], true);
}

bool Solver::CellFree(int cell) const {
    if (useBits_) return (freeBits_ >> cell & 1) != 0;
    return occ_[std::size_t(cell)] == kFree;
}

// Gives a tile's index, kFree or kObstacle. The offsets must be those the occupancy was built
// from: on a bit board the bits say only that a cell is taken, and the offsets say by whom.
std::int16_t Solver::Occupant(int cell, const std::int8_t* offsets) const {
    if (!useBits_) return occ_[std::size_t(cell)];
    if (CellFree(cell)) return kFree;
    if (base_[std::size_t(cell)] == kObstacle) return kObstacle;
    const std::uint64_t bit = std::uint64_t(1) << cell;
    for (int b = 0; b < int(blocks_.size()); ++b) {
        const BlockInfo& block = blocks_[std::size_t(b)];
        // The block's cells at its offset, as a word: only the block on the cell is looked into.
        if ((cellMasks_[std::size_t(block.maskBase + offsets[b] - block.minOffset)] & bit) == 0)
            continue;
        for (int t = block.firstTile; t < block.firstTile + block.tileCount; ++t) {
            const TileInfo& tile = tiles_[std::size_t(t)];
            if (tile.onBoard && tile.baseIndex + offsets[b] * block.indexStep == cell)
                return std::int16_t(t);
        }
    }
    return kFree;
}

// The block must be lifted first, or its own tiles would stand in its way. Only the target cells
// are tested, so callers try one step after another and stop at the first refusal; otherwise a
// block could jump over another.
bool Solver::CanShift(int block, int offset) const {
    const BlockInfo& b = blocks_[std::size_t(block)];
    if (!b.movable || offset < b.minOffset || offset > b.maxOffset) return false;
    if (useBits_)
        return (cellMasks_[std::size_t(b.maskBase + offset - b.minOffset)] & ~freeBits_) == 0;
    for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t)
        if (tiles_[std::size_t(t)].onBoard &&
            occ_[std::size_t(tiles_[std::size_t(t)].baseIndex + offset * b.indexStep)] != kFree)
            return false;
    return true;
}

// Tells whether a walk from the entry over free cells gets next to the cell. The flood runs at the
// first question after Dispatch resets floodDone_ and serves the later ones, which holds as long
// as no block moves in between.
bool Solver::Reachable(int cell) {
    if (useBits_) {
        if (!floodDone_) {
            floodDone_ = true;
            std::uint64_t r = entryBit_;
            for (;;) {
                // Each round grows the reached set by one step in four directions and keeps the
                // free cells. From the entry at 14 on a 5 by 5 board it looks at 13, 9 and 19,
                // while 15 is masked off as another column. The entry stays in the set even when a
                // tile covers it.
                const std::uint64_t grown = (((r & belowTop_) << 1) | ((r & aboveBottom_) >> 1) |
                                             (r << sizeY_) | (r >> sizeY_)) &
                                            freeBits_;
                if ((grown & ~r) == 0) break;
                r |= grown;
            }
            reachedBits_ = r;
        }
        // The target holds a tile and is not free, so its neighbours are asked instead of the cell
        // itself.
        return cell != entry_ && (neighbourBits_[std::size_t(cell)] & reachedBits_) != 0;
    }
    if (!floodDone_) {
        floodDone_ = true;
        // A new stamp makes all old marks stale without clearing the array. When the counter wraps
        // to 0 the array is cleared once, as very old marks could match again.
        if (++stamp_ == 0) {
            std::fill(reached_.begin(), reached_.end(), 0u);
            stamp_ = 1;
        }
        // The search starts on the entry cell whatever lies there and then walks free cells.
        std::size_t head = 0, tail = 0;
        reached_[std::size_t(entry_)] = stamp_;
        flood_[tail++] = entry_;
        while (head < tail) {
            const int c = flood_[head++];
            const int x = c / sizeY_, y = c % sizeY_;
            const Vec2i around[4] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
            for (const Vec2i n : around) {
                if (!OnBoard(n)) continue;
                const std::size_t i = std::size_t(CellIndex(n));
                if (occ_[i] != kFree || reached_[i] == stamp_) continue;
                reached_[i] = stamp_;
                flood_[tail++] = int(i);
            }
        }
    }
    // The target cell is opened for its own search only, so it is reached from a reached
    // neighbour; the start itself would give an empty path.
    if (cell == entry_) return false;
    const int x = cell / sizeY_, y = cell % sizeY_;
    const Vec2i around[4] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
    for (const Vec2i n : around)
        if (OnBoard(n) && reached_[std::size_t(CellIndex(n))] == stamp_) return true;
    return false;
}

// Seats passengers from number `next` on until one cannot go, adding them to guests, and returns
// the number of the first still waiting; a return equal to the queue's length is a win. The
// occupancy must already match the offsets.
int Solver::Dispatch(const std::int8_t* offsets, std::uint8_t* guests, int next,
                     std::vector<Departure>* log) {
    // Blocks may have moved since the last dispatch. Within this one they stand still, as seating
    // changes only guests, so one flood serves the whole loop.
    floodDone_ = false;
    const int queueSize = int(model_.queue.size());
    while (next < queueSize) {
        const int colour = model_.queue[std::size_t(next)];
        const std::int16_t atEntry = Occupant(entry_, offsets);
        if (atEntry == kObstacle) return next;
        // A tile over the entry holds the queue back unless its colour is that of the passenger in
        // front.
        if (atEntry != kFree && tiles_[std::size_t(atEntry)].colour != colour) return next;
        const int list = queueGates_[std::size_t(next)];
        if (list < 0) return next;
        bool sent = false;
        // The first gate that passes all the tests takes the passenger, so the order of the list
        // decides which boat fills first when several could.
        for (const int t : gatesOfColour_[std::size_t(list)]) {
            const TileInfo& tile = tiles_[std::size_t(t)];
            const int b = tile.block;
            const BlockInfo& block = blocks_[std::size_t(b)];
            if (guests[b] >= block.seats) continue;
            const Vec2i cell = TileCell(t, offsets[b]);
            const Vec2i front = cell + tile.facing;
            if (!OnBoard(front)) {
                // Over the edge there is no cell to test. Such a gate serves only if it was open
                // at the start and its block has not been dragged.
                if (!tile.openOffBoard || dragged_[std::size_t(b)]) continue;
            } else if (!CellFree(CellIndex(front))) {
                continue;
            }
            if (!Reachable(CellIndex(cell))) continue;
            if (log) log->push_back({next, b, t - block.firstTile});
            ++guests[b];
            ++next;
            sent = true;
            break;
        }
        // The queue is strict: a passenger who cannot board holds up everyone behind, whatever
        // their colour.
        if (!sent) return next;
    }
    return next;
}

// Fills three lists in step, one entry per drag: the key after it, the passengers seated by then
// and the packed drag. Different drags may give the same key; telling new positions from known
// ones is left to the caller.
void Solver::Expand(const std::uint64_t* key, Children& out) {
    out.keys.clear();
    out.fronts.clear();
    out.drags.clear();
    const auto words = std::size_t(keyWords_);
    const int nb = int(blocks_.size());
    offsets_.resize(std::size_t(nb));
    guests_.resize(std::size_t(nb));
    Decode(key, offsets_.data(), guests_.data());
    // Passengers leave strictly from the front, so the guests added up give the place in the
    // queue. That is why the key needs no field for it.
    int taken = 0;
    for (const std::uint8_t g : guests_) taken += g;
    BuildOccupancy(offsets_.data());
    for (int b = 0; b < nb; ++b) {
        const BlockInfo& block = blocks_[std::size_t(b)];
        if (!block.movable) continue;
        const int from = offsets_[std::size_t(b)];
        Place(b, from, false);
        for (const int sign : {1, -1}) {
            // Each cell along the way is a stop of its own: three free cells ahead give three
            // children. The loop ends at the latest when the offset leaves its range.
            for (int steps = 1;; ++steps) {
                const int off = from + sign * steps;
                if (!CanShift(b, off)) break;
                offsets_[std::size_t(b)] = std::int8_t(off);
                // A fresh copy for each stop, as Dispatch adds to it and the next stop starts from
                // the same guests.
                childGuests_ = guests_;
                Place(b, off, true);
                const std::uint8_t wasDragged = dragged_[std::size_t(b)];
                // Set before the dispatch, because the drag itself shuts a gate that looked over
                // the edge.
                dragged_[std::size_t(b)] = 1;
                const int front = Dispatch(offsets_.data(), childGuests_.data(), taken, nullptr);
                Place(b, off, false);
                // Only the block's offset and its latch change unless somebody left.
                const std::size_t at = out.keys.size();
                // A child differs from its parent in few bits, so the parent's key is copied and
                // patched.
                out.keys.insert(out.keys.end(), key, key + words);
                std::uint64_t* child = out.keys.data() + at;
                // The old offset is cleared first; an OR over it would mix both values.
                child[std::size_t(block.offsetWord)] &=
                    ~(((std::uint64_t(1) << block.offsetBits) - 1) << block.offsetShift);
                child[std::size_t(block.offsetWord)] |= std::uint64_t(off - block.minOffset)
                                                        << block.offsetShift;
                if (block.latch)
                    child[std::size_t(block.latchWord)] |= std::uint64_t(1) << block.latchShift;
                // Someone left, so guest fields changed too and the key is written anew. This
                // reads dragged_, so the latch may be put back only afterwards.
                if (front != taken) Encode(offsets_.data(), childGuests_.data(), child);
                dragged_[std::size_t(b)] = wasDragged;
                out.fronts.push_back(front);
                // Block from bit 16 up, the sign in bit 15, the steps below. Block 2 pushed 3
                // steps the plus way is 131072 + 32768 + 3 = 163843.
                out.drags.push_back(std::uint32_t(b) << 16 | (sign > 0 ? 1u << 15 : 0u) |
                                    std::uint32_t(steps));
            }
        }
        // Back to where the block stood, so the next block slides over the position the key
        // describes.
        offsets_[std::size_t(b)] = std::int8_t(from);
        Place(b, from, true);
    }
}

// Undoes the packing of Expand: 163843 gives block 2, the plus way, 3 steps. The axis is not in
// the number and comes from the model.
Move Solver::Unpack(std::uint32_t drag) const {
    const auto b = int(drag >> 16);
    const int sign = (drag & 1u << 15) != 0 ? 1 : -1;
    return {b, DirectionAlong(model_.blocks[std::size_t(b)].axis, sign), int(drag & 0x7FFF)};
}

// Writes the key of a position in the middle of play, given as a model of its own whose seats are
// those left and whose queue is those waiting. Returns false, leaving the key unwritten, when it
// does not fit the level this solver was made for.
bool Solver::Pack(const PuzzleModel& position, std::uint64_t* key) {
    if (!modelOk_ || position.blocks.size() != model_.blocks.size()) return false;
    if (position.sizeX != model_.sizeX || position.sizeY != model_.sizeY ||
        position.obstacles != model_.obstacles)
        return false;
    const std::size_t nb = blocks_.size();
    offsets_.assign(nb, 0);
    guests_.assign(nb, 0);
    dragged_.assign(nb, 0);
    std::size_t taken = 0;
    for (std::size_t b = 0; b < nb; ++b) {
        const Block& now = position.blocks[b];
        const Block& was = model_.blocks[b];
        const BlockInfo& info = blocks_[b];
        if (now.tiles.size() != was.tiles.size() || now.axis != was.axis ||
            now.colour != was.colour || now.seats < 0 || now.seats > was.seats)
            return false;
        int offset = 0;
        bool first = true;
        for (int t = 0; t < info.tileCount; ++t) {
            const TileInfo& tile = tiles_[std::size_t(info.firstTile + t)];
            const Tile& at = now.tiles[std::size_t(t)];
            if (!tile.onBoard) {
                // A tile that holds no cell pins its block, so it must stand where the level put
                // it.
                if (at.cell != tile.base) return false;
                continue;
            }
            const Vec2i d{at.cell.x - tile.base.x, at.cell.y - tile.base.y};
            const int along = d.x * info.axisStep.x + d.y * info.axisStep.y;
            // Rejects a tile moved sideways and tiles of one block moved by different amounts. On
            // the X axis, going from {1, 2} to {3, 2} is an offset of 2; {3, 3} is refused.
            if (tile.base + info.axisStep * along != at.cell || (!first && along != offset))
                return false;
            offset = along;
            first = false;
            // A gate that looked past the edge, open, is shut for good by its first drag.
            if (tile.openOffBoard && !at.open) dragged_[b] = 1;
        }
        if (offset < info.minOffset || offset > info.maxOffset) return false;
        // A block away from its start must have been dragged.
        if (offset != 0) dragged_[b] = 1;
        offsets_[b] = std::int8_t(offset);
        // Seats filled are those gone since the start: 4 then and 1 now make 3 guests.
        guests_[b] = std::uint8_t(was.seats - now.seats);
        taken += guests_[b];
    }
    // The waiting passengers must be the level's queue with as many taken off the front as are
    // seated. The sizes are compared first, so the range compared after them stays within both
    // queues.
    if (taken > model_.queue.size() || position.queue.size() != model_.queue.size() - taken ||
        !std::equal(position.queue.begin(), position.queue.end(),
                    model_.queue.begin() + std::ptrdiff_t(taken)))
        return false;
    // Blocks without a latch have no bit in the key. Clearing theirs leaves dragged_ as Decode
    // would set it.
    for (std::size_t b = 0; b < nb; ++b)
        if (!blocks_[b].latch) dragged_[b] = 0;
    Encode(offsets_.data(), guests_.data(), key);
    return true;
}

// Tries the same drags in the same order as Expand but gives moves and queue places without keys.
// The offsets are changed on the way and restored, guests are only copied, and the latches must be
// set by the caller.
void Solver::Options(std::int8_t* offsets, const std::uint8_t* guests, int front,
                     std::vector<Option>& out, std::vector<std::uint8_t>& scratch) {
    out.clear();
    const int nb = int(blocks_.size());
    BuildOccupancy(offsets);
    for (int b = 0; b < nb; ++b) {
        const BlockInfo& block = blocks_[std::size_t(b)];
        if (!block.movable) continue;
        const int from = offsets[b];
        Place(b, from, false);
        for (const int sign : {1, -1}) {
            for (int steps = 1;; ++steps) {
                const int off = from + sign * steps;
                if (!CanShift(b, off)) break;
                offsets[b] = std::int8_t(off);
                scratch.assign(guests, guests + nb);
                Place(b, off, true);
                const std::uint8_t wasDragged = dragged_[std::size_t(b)];
                dragged_[std::size_t(b)] = 1;
                const int after = Dispatch(offsets, scratch.data(), front, nullptr);
                dragged_[std::size_t(b)] = wasDragged;
                Place(b, off, false);
                out.push_back(
                    {{b, DirectionAlong(model_.blocks[std::size_t(b)].axis, sign), steps}, after});
            }
        }
        offsets[b] = std::int8_t(from);
        Place(b, from, true);
    }
}

// Plays the level `samples` times from the start and returns the share won within maxDrags. The
// same arguments give the same result, as the random choices come from the seed alone.
double Solver::WinChance(Player player, int maxDrags, int samples, std::uint64_t seed) {
    if (!modelOk_ || samples <= 0) return 0;
    const int queueSize = int(model_.queue.size());
    const auto nb = blocks_.size();
    SplitMix rng(seed);
    std::vector<std::int8_t> offsets(nb);
    std::vector<std::uint8_t> guests(nb), scratch;
    std::vector<Option> options;
    std::vector<std::size_t> best;
    int wins = 0;
    for (int s = 0; s < samples; ++s) {
        // Each play begins from the level's start, while the generator runs on, so the plays
        // differ.
        std::fill(offsets.begin(), offsets.end(), std::int8_t(0));
        std::fill(guests.begin(), guests.end(), std::uint8_t(0));
        dragged_.assign(nb, 0);
        BuildOccupancy(offsets.data());
        int front = Dispatch(offsets.data(), guests.data(), 0, nullptr);
        for (int d = 0; d < maxDrags && front < queueSize; ++d) {
            Options(offsets.data(), guests.data(), front, options, scratch);
            if (options.empty()) break;
            std::size_t pick = 0;
            if (player == Player::Random) {
                pick = rng.Below(options.size());
            } else {
                // This player takes a drag that seats the most passengers, with ties drawn by lot.
                // Queue places 3, 5, 5 leave drags 1 and 2 to draw from.
                best.clear();
                int most = -1;
                for (std::size_t i = 0; i < options.size(); ++i) {
                    if (options[i].front > most) {
                        most = options[i].front;
                        best.clear();
                    }
                    if (options[i].front == most) best.push_back(i);
                }
                pick = best[rng.Below(best.size())];
            }
            const Move& m = options[pick].move;
            const int sign =
                m.direction == Direction::PlusX || m.direction == Direction::PlusZ ? 1 : -1;
            offsets[std::size_t(m.block)] =
                std::int8_t(offsets[std::size_t(m.block)] + sign * m.steps);
            dragged_[std::size_t(m.block)] = 1;
            // Options left the blocks where they stood before the drag, so the occupancy is
            // rebuilt before anyone is sent.
            BuildOccupancy(offsets.data());
            front = Dispatch(offsets.data(), guests.data(), front, nullptr);
        }
        // An empty queue has front equal to its size from the start, yet is not counted as a win.
        wins += front == queueSize && queueSize > 0;
    }
    return double(wins) / samples;
}

// departures[0] lists who leaves before any drag and departures[k + 1] who leaves after drag k. An
// illegal drag ends the replay with its index in failedMove and an empty last list.
ReplayResult Solver::Replay(std::span<const Move> moves) {
    ReplayResult result;
    result.departures.emplace_back();
    if (!modelOk_) {
        result.legal = false;
        return result;
    }
    const int nb = int(blocks_.size());
    std::vector<std::int8_t> offsets(static_cast<std::size_t>(nb), 0);
    std::vector<std::uint8_t> guests(static_cast<std::size_t>(nb), 0);
    dragged_.assign(static_cast<std::size_t>(nb), 0);
    BuildOccupancy(offsets.data());
    int front = Dispatch(offsets.data(), guests.data(), 0, &result.departures.back());
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& m = moves[k];
        result.departures.emplace_back();
        // Checked before the block number is used as an index; an unknown block falls through to
        // the refusal below.
        const bool known = m.block >= 0 && m.block < nb && m.steps >= 1;
        const Axis axis = known ? model_.blocks[std::size_t(m.block)].axis : Axis::X;
        const bool alongAxis = known && (m.direction == DirectionAlong(axis, 1) ||
                                         m.direction == DirectionAlong(axis, -1));
        if (!alongAxis || !blocks_[std::size_t(m.block)].movable) {
            result.legal = false;
            result.failedMove = int(k);
            return result;
        }
        const int sign = m.direction == DirectionAlong(axis, 1) ? 1 : -1;
        const int from = offsets[std::size_t(m.block)];
        Place(m.block, from, false);
        // Every cell on the way is tested, not just the last, so a drag through another block is
        // refused.
        for (int s = 1; s <= m.steps; ++s) {
            const int off = from + sign * s;
            if (!CanShift(m.block, off)) {
                Place(m.block, from, true);
                result.legal = false;
                result.failedMove = int(k);
                return result;
            }
        }
        offsets[std::size_t(m.block)] = std::int8_t(from + sign * m.steps);
        dragged_[std::size_t(m.block)] = 1;
        Place(m.block, offsets[std::size_t(m.block)], true);
        front = Dispatch(offsets.data(), guests.data(), front, &result.departures.back());
    }
    // front > 0 keeps a level without passengers from counting as won.
    result.won = front > 0 && front == int(model_.queue.size());
    return result;
}

const char* SearchLimitName(SearchLimit limit) {
    switch (limit) {
        case SearchLimit::Positions:
            return "positions";
        case SearchLimit::Time:
            return "time";
        case SearchLimit::Memory:
            return "memory";
        case SearchLimit::None:
            break;
    }
    return "none";
}

// The first line is the verdict; the lines after it appear only when they have something to tell.
std::vector<std::string> FormatReport(const LevelReport& r, const PuzzleModel& model) {
    std::vector<std::string> lines;
    std::ostringstream head;
    head << (r.name.empty() ? std::string("(unnamed level)") : r.name) << ": ";
    // The order matters: a level that was not searched has no limit to blame, and "NOT SOLVABLE"
    // is left for a search that ended without meeting one.
    if (r.solvable)
        head << "solvable, par " << r.par;
    else if (!r.searched)
        head << "not searched";
    else if (r.limitReached)
        head << "unknown (stopped by its " << SearchLimitName(r.stoppedBy) << " limit)";
    else
        head << "NOT SOLVABLE";
    head << " (" << r.states << " positions searched)";
    lines.push_back(head.str());
    if (r.solvable) {
        std::ostringstream moves;
        moves << "  moves:";
        if (r.moves.empty()) moves << " none";
        for (const Move& m : r.moves)
            moves << " [block " << m.block << " " << DirectionName(m.direction) << " " << m.steps
                  << "]";
        lines.push_back(moves.str());
    }
    // A board the solver refused is not read: nothing of it is shown.
    if (r.boardRead) {
        std::ostringstream colours;
        colours << "  passengers/seats:";
        // Prints, for example, "Blue 6/8" for 6 passengers and 8 seats. Seats on boats without a
        // gate are included.
        for (const ColourCount& c : r.colours)
            colours << " " << ColourName(c.colour) << " " << c.passengers << "/" << c.seats;
        lines.push_back(colours.str());
        const auto list = [&](const char* what, const std::vector<TileRef>& tiles) {
            if (tiles.empty()) return;
            std::ostringstream out;
            out << "  " << what << ":";
            for (std::size_t i = 0; i < tiles.size(); ++i)
                out << (i ? "," : "") << " " << TileName(model, tiles[i]);
            lines.push_back(out.str());
        };
        list("tiles on no cell (off the board)", r.tilesOffBoard);
        list("tiles on no cell (cell already taken)", r.tilesUnlinked);
        list("gates facing off the board", r.gatesOffBoard);
        if (!r.blocksWithoutGate.empty()) {
            std::ostringstream out;
            out << "  blocks without a gate:";
            for (const int b : r.blocksWithoutGate) out << " " << b;
            lines.push_back(out.str());
        }
    }
    for (const std::string& p : r.problems) lines.push_back("  problem: " + p);
    return lines;
}

}  // namespace dockyard::solver
