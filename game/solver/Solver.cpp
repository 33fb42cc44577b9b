#include "game/solver/Solver.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>

namespace dockyard::solver {

namespace {

using platform::Vec2i;

Vec2i operator+(Vec2i a, Vec2i b) {
    return {a.x + b.x, a.y + b.y};
}
Vec2i operator*(Vec2i a, int s) {
    return {a.x * s, a.y * s};
}

// Positions are byte strings: one offset per block (biased by 128), then the seats taken per
// block. They live back to back in one arena; an open-addressing table of ids finds them.
class StateTable {
public:
    explicit StateTable(std::size_t width) : width_(width) { slots_.assign(1u << 12, kEmpty); }

    std::size_t Size() const { return count_; }
    const std::uint8_t* At(std::uint32_t id) const { return arena_.data() + id * width_; }

    // The id of the state, and whether it was new.
    std::pair<std::uint32_t, bool> Insert(const std::uint8_t* key) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        const std::uint64_t h = Hash(key);
        std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const std::uint32_t id = slots_[i];
            if (id == kEmpty) {
                const auto fresh = std::uint32_t(count_++);
                arena_.insert(arena_.end(), key, key + width_);
                hashes_.push_back(h);
                slots_[i] = fresh;
                return {fresh, true};
            }
            if (hashes_[id] == h && std::memcmp(At(id), key, width_) == 0) return {id, false};
        }
    }

private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

    std::uint64_t Hash(const std::uint8_t* key) const {
        std::uint64_t h = 0x9E3779B97F4A7C15ull ^ width_;
        std::size_t i = 0;
        for (; i + 8 <= width_; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, key + i, 8);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        for (; i < width_; ++i) h = (h ^ key[i]) * 0x100000001B3ull;
        h ^= h >> 29;
        return h * 0x94D049BB133111EBull;
    }

    void Grow() {
        std::vector<std::uint32_t> bigger(slots_.size() * 2, kEmpty);
        const std::size_t mask = bigger.size() - 1;
        for (std::uint32_t id = 0; id < count_; ++id) {
            std::size_t i = hashes_[id] & mask;
            while (bigger[i] != kEmpty) i = (i + 1) & mask;
            bigger[i] = id;
        }
        slots_.swap(bigger);
    }

    std::size_t width_;
    std::size_t count_ = 0;
    std::vector<std::uint8_t> arena_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> slots_;
};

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

Solver::Solver(const PuzzleModel& model) : model_(model) {
    sizeX_ = std::max(model.sizeX, 0);
    sizeY_ = std::max(model.sizeY, 0);
    findings_.name = model.name;
    LevelReport& f = findings_;
    if (sizeX_ < 1 || sizeY_ < 1 || sizeX_ > 127 || sizeY_ > 127) {
        f.problems.push_back("board size " + std::to_string(model.sizeX) + " x " +
                             std::to_string(model.sizeY) + " is outside 1 to 127");
        modelOk_ = false;
        return;
    }
    const int cells = sizeX_ * sizeY_;
    entry_ = CellIndex(model.EntryCell());
    base_.assign(std::size_t(cells), kFree);
    for (const Vec2i o : model.obstacles)
        if (OnBoard(o)) base_[std::size_t(CellIndex(o))] = kObstacle;
    reached_.assign(std::size_t(cells), 0);
    flood_.resize(std::size_t(cells));

    // Link the tiles the way the blocks' initialisation does: in block order, then tile order,
    // a tile takes its cell when the cell is free.
    std::vector<std::int16_t> taken = base_;
    std::map<int, ColourCount> colours;
    for (std::size_t bi = 0; bi < model.blocks.size(); ++bi) {
        const Block& b = model.blocks[bi];
        BlockInfo info;
        info.firstTile = int(tiles_.size());
        info.tileCount = int(b.tiles.size());
        info.colour = b.colour;
        info.seats = b.seats;
        info.axisStep = b.axis == Axis::X ? Vec2i{1, 0} : Vec2i{0, 1};
        info.movable = !b.tiles.empty();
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
            tile.gate = t.gate;
            tile.facing = StepOf(t.facing);
            tile.colour = t.gate ? b.colour : 0;
            hasGate = hasGate || t.gate;
            if (!OnBoard(t.cell)) {
                tile.onBoard = false;
                info.movable = false;
                f.tilesOffBoard.push_back(ref);
            } else {
                std::int16_t& cell = taken[std::size_t(CellIndex(t.cell))];
                if (cell == kFree) {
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
            if (t.gate && !model.OnBoard(t.cell + tile.facing)) f.gatesOffBoard.push_back(ref);
            tiles_.push_back(tile);
        }
        if (!hasGate) f.blocksWithoutGate.push_back(int(bi));
        ColourCount& c = colours[b.colour];
        c.colour = b.colour;
        c.seats += b.seats;
        blocks_.push_back(info);
    }
    if (blocks_.size() > 255) {
        f.problems.push_back("more than 255 blocks");
        modelOk_ = false;
    }
    for (const int colour : model.queue) {
        ColourCount& c = colours[colour];
        c.colour = colour;
        ++c.passengers;
    }
    for (const auto& [colour, c] : colours) {
        f.colours.push_back(c);
        if (c.passengers > c.seats)
            f.problems.push_back(std::to_string(c.passengers) + " " + ColourName(colour) +
                                 " passengers for " + std::to_string(c.seats) + " seats");
    }
    if (!f.tilesUnlinked.empty())
        f.problems.push_back("tiles share a cell with an obstacle or another tile");
    if (model.queue.empty())
        f.problems.push_back("no passengers: the win test runs only after a departure");
}

Vec2i Solver::TileCell(int tile, int offset) const {
    const TileInfo& t = tiles_[std::size_t(tile)];
    return t.base + blocks_[std::size_t(t.block)].axisStep * offset;
}

void Solver::Place(int block, int offset, bool on) {
    const BlockInfo& b = blocks_[std::size_t(block)];
    for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t) {
        if (!tiles_[std::size_t(t)].onBoard) continue;
        occ_[std::size_t(CellIndex(TileCell(t, offset)))] = on ? std::int16_t(t) : kFree;
    }
}

void Solver::BuildOccupancy(const std::int8_t* offsets) {
    occ_ = base_;
    for (int b = 0; b < int(blocks_.size()); ++b) Place(b, offsets[b], true);
}

bool Solver::CanShift(int block, int offset) const {
    const BlockInfo& b = blocks_[std::size_t(block)];
    for (int t = b.firstTile; t < b.firstTile + b.tileCount; ++t) {
        const Vec2i c = TileCell(t, offset);
        if (!OnBoard(c) || occ_[std::size_t(CellIndex(c))] != kFree) return false;
    }
    return true;
}

bool Solver::Reachable(int cell) {
    if (!floodDone_) {
        floodDone_ = true;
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

int Solver::Dispatch(const std::int8_t* offsets, std::uint8_t* guests, int next,
                     std::vector<Departure>* log) {
    floodDone_ = false;
    const int queueSize = int(model_.queue.size());
    while (next < queueSize) {
        const int colour = model_.queue[std::size_t(next)];
        const std::int16_t atEntry = occ_[std::size_t(entry_)];
        if (atEntry == kObstacle) return next;
        if (atEntry != kFree && tiles_[std::size_t(atEntry)].colour != colour) return next;
        bool sent = false;
        for (int b = 0; b < int(blocks_.size()) && !sent; ++b) {
            const BlockInfo& block = blocks_[std::size_t(b)];
            if (block.colour != colour || guests[b] >= block.seats) continue;
            for (int t = block.firstTile; t < block.firstTile + block.tileCount; ++t) {
                const TileInfo& tile = tiles_[std::size_t(t)];
                if (!tile.gate || !tile.onBoard) continue;
                const Vec2i cell = TileCell(t, offsets[b]);
                const Vec2i front = cell + tile.facing;
                if (!OnBoard(front) || occ_[std::size_t(CellIndex(front))] != kFree) continue;
                if (!Reachable(CellIndex(cell))) continue;
                if (log) log->push_back({next, b, t - block.firstTile});
                ++guests[b];
                ++next;
                sent = true;
                break;
            }
        }
        if (!sent) return next;
    }
    return next;
}

LevelReport Solver::Check(std::size_t stateLimit) {
    LevelReport report = findings_;
    if (!modelOk_) return report;
    report.searched = true;
    const int queueSize = int(model_.queue.size());
    for (const ColourCount& c : report.colours)
        if (c.passengers > c.seats) return report;  // some passenger can never sit
    if (queueSize == 0) return report;

    const int nb = int(blocks_.size());
    const std::size_t width = std::size_t(2 * nb);
    StateTable table(width);
    std::vector<std::uint32_t> parent;
    std::vector<Move> via;
    std::vector<std::uint8_t> key(width), child(width);
    const auto blockCount = static_cast<std::size_t>(nb);
    std::vector<std::int8_t> offsets(blockCount), childOffsets(blockCount);
    const auto encode = [nb](const std::int8_t* off, std::uint8_t* out) {
        for (int b = 0; b < nb; ++b) out[b] = std::uint8_t(off[b] + 128);
    };

    // The start: the dispatch runs once the level has settled, before any drag.
    BuildOccupancy(offsets.data());
    std::fill(key.begin(), key.end(), std::uint8_t(0));
    encode(offsets.data(), key.data());
    int front = Dispatch(offsets.data(), key.data() + nb, 0, nullptr);
    table.Insert(key.data());
    parent.push_back(0);
    via.push_back({});
    std::uint32_t goal = 0xFFFFFFFFu;
    if (front == queueSize) goal = 0;

    for (std::uint32_t id = 0; goal == 0xFFFFFFFFu && id < table.Size(); ++id) {
        std::memcpy(key.data(), table.At(id), width);
        int taken = 0;
        for (int b = 0; b < nb; ++b) {
            offsets[std::size_t(b)] = std::int8_t(int(key[std::size_t(b)]) - 128);
            taken += key[std::size_t(nb + b)];
        }
        BuildOccupancy(offsets.data());
        for (int b = 0; b < nb && goal == 0xFFFFFFFFu; ++b) {
            if (!blocks_[std::size_t(b)].movable) continue;
            Place(b, offsets[std::size_t(b)], false);
            for (const int sign : {1, -1}) {
                for (int steps = 1;; ++steps) {
                    const int off = offsets[std::size_t(b)] + sign * steps;
                    if (off < -127 || off > 127 || !CanShift(b, off)) break;
                    childOffsets = offsets;
                    childOffsets[std::size_t(b)] = std::int8_t(off);
                    std::memcpy(child.data(), key.data(), width);
                    child[std::size_t(b)] = std::uint8_t(off + 128);
                    Place(b, off, true);
                    front = Dispatch(childOffsets.data(), child.data() + nb, taken, nullptr);
                    Place(b, off, false);
                    const auto [cid, fresh] = table.Insert(child.data());
                    if (!fresh) continue;
                    parent.push_back(id);
                    via.push_back(
                        {b, DirectionAlong(model_.blocks[std::size_t(b)].axis, sign), steps});
                    if (front == queueSize) {
                        goal = cid;
                        break;
                    }
                }
                if (goal != 0xFFFFFFFFu) break;
            }
            Place(b, offsets[std::size_t(b)], true);
        }
        if (goal == 0xFFFFFFFFu && table.Size() >= stateLimit) {
            report.limitReached = true;
            break;
        }
    }
    report.states = table.Size();
    if (goal == 0xFFFFFFFFu) {
        report.problems.push_back(report.limitReached
                                      ? "search stopped at " + std::to_string(stateLimit) +
                                            " positions without a solution"
                                      : "no sequence of drags seats every passenger");
        return report;
    }
    report.solvable = true;
    for (std::uint32_t id = goal; id != 0; id = parent[id]) report.moves.push_back(via[id]);
    std::reverse(report.moves.begin(), report.moves.end());
    report.par = int(report.moves.size());
    return report;
}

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
    BuildOccupancy(offsets.data());
    int front = Dispatch(offsets.data(), guests.data(), 0, &result.departures.back());
    for (std::size_t k = 0; k < moves.size(); ++k) {
        const Move& m = moves[k];
        result.departures.emplace_back();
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
        for (int s = 1; s <= m.steps; ++s) {
            const int off = from + sign * s;
            if (off < -127 || off > 127 || !CanShift(m.block, off)) {
                Place(m.block, from, true);
                result.legal = false;
                result.failedMove = int(k);
                return result;
            }
        }
        offsets[std::size_t(m.block)] = std::int8_t(from + sign * m.steps);
        Place(m.block, offsets[std::size_t(m.block)], true);
        front = Dispatch(offsets.data(), guests.data(), front, &result.departures.back());
    }
    result.won = front > 0 && front == int(model_.queue.size());
    return result;
}

std::vector<std::string> FormatReport(const LevelReport& r, const PuzzleModel& model) {
    std::vector<std::string> lines;
    std::ostringstream head;
    head << (r.name.empty() ? std::string("(unnamed level)") : r.name) << ": ";
    if (r.solvable)
        head << "solvable, par " << r.par;
    else if (!r.searched)
        head << "not searched";
    else if (r.limitReached)
        head << "unknown (search limit)";
    else
        head << "NOT SOLVABLE";
    head << " (" << r.states << " positions)";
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
    std::ostringstream colours;
    colours << "  passengers/seats:";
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
    for (const std::string& p : r.problems) lines.push_back("  problem: " + p);
    return lines;
}

}  // namespace dockyard::solver
