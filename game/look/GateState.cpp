/*
 * Answers, for the current level, which gate tiles are open and reachable from the entry cell and
 * which gate the next passenger of each waiting colour would take. The queries first call Refresh,
 * which at most once per frame rewrites a signature of board numbers and calls Evaluate when a
 * number differs. Evaluate copies the walkable cells into search_, then visits the blocks in order
 * and asks Reaches about each open gate. The results stay in gates_, targets_ and front_ until the
 * next evaluation, so a board change made after the frame's first Refresh is seen in the next
 * frame.
 */
#include "game/look/GateState.h"

#include "game/board/Grid.h"
#include "game/board/Item.h"
#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/Node.h"
#include "game/passengers/PathFindManager.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace dockyard {
namespace {

LevelProperties* CurrentLevel() {
    GameLoop* loop = GameLoop::Instance().Get();
    return loop ? loop->GetCurrentLevel().Get() : nullptr;
}

const Node* NodeOn(const Grid* cell) {
    return cell ? cell->Object().GetComponent<Node>() : nullptr;
}

// The count must be strictly below the number of seats: with 4 seats, 3 guests leave one free and
// 4 leave none. A block with no seats has no free one either.
bool HasFreeSeat(const ItemMover& block) {
    return block.guestCount < static_cast<int>(block.seatPoses.size());
}

}  // namespace

// No second list to fill and compare: each number is checked against the last signature's as
// it is written.
class GateState::Writer {
public:
    explicit Writer(std::vector<std::int64_t>& kept) : kept_(kept) {}
    void push_back(std::int64_t v) {
        if (at_ < kept_.size()) {
            if (kept_[at_] != v) kept_[at_] = v, changed_ = true;
        } else {
            kept_.push_back(v);
            changed_ = true;
        }
        ++at_;
    }
    // Whether the signature differs from the last one.
    bool Finish() {
        // A shorter run can match the old numbers as far as it goes. With 12 kept and 10 written,
        // the last two are cut off, and that alone counts as a change.
        if (at_ != kept_.size()) kept_.resize(at_), changed_ = true;
        return changed_;
    }

private:
    std::vector<std::int64_t>& kept_;
    std::size_t at_ = 0;
    bool changed_ = false;
};

void GateState::Refresh() {
    const std::int64_t frame = platform::Engine::Current().GetClock().FramesBegun();
    if (frame == refreshedFrame_) return;
    refreshedFrame_ = frame;
    LevelProperties* level = CurrentLevel();
    if (!level) return;
    Writer out(signature_);
    Signature(*level, out);
    // Finish also trims the list, so it stands first in the condition and runs on each pass. The
    // evaluation count forces a first evaluation whatever the signature says.
    if (!out.Finish() && evaluations_ > 0) return;
    Evaluate(*level);
}

// Skips both the frame stamp and the signature and leaves them as they were, so a later Refresh
// may evaluate the same change once more.
void GateState::WorkOut() {
    if (LevelProperties* level = CurrentLevel()) Evaluate(*level);
}

GateState::Show GateState::StateOf(const Item& gate) {
    Refresh();
    for (const Gate& g : gates_)
        if (g.tile.Get() == &gate) return g.show;
    // Tiles outside the level's blocks, and tiles that are not door parts, are not in the list.
    // Their own flag decides without a path search, so the answer here is not Blocked.
    return gate.isDoorOpen ? Show::Open : Show::Shut;
}

Item* GateState::Target() {
    Refresh();
    return front_ == ItemColor::Default ? nullptr : TargetFor(front_);
}

Item* GateState::TargetFor(ItemColor color) {
    Refresh();
    const std::size_t at = static_cast<std::size_t>(color);
    return at < targets_.size() ? targets_[at].Get() : nullptr;
}

ItemColor GateState::FrontColor() {
    Refresh();
    return front_;
}

// Everything the answers depend on, as numbers: when these stay equal, so do the answers.
std::int64_t GateState::CellOf(std::size_t k, const platform::Ref<Grid>& cell) {
    if (k >= cells_.size()) cells_.resize(k + 1);
    Cell& seen = cells_[k];
    // The same handle as last time names the same live cell: a destroyed one would have moved
    // the scene's count, which empties this list.
    if (seen.grid == cell.Id() && seen.grid.generation != 0) return seen.at;
    const Grid* grid = cell.Get();
    if (!grid) return -1;
    const Node* node = NodeOn(grid);
    // Packs a node's column and row into one number: (3, 5) gives 3 * 4096 + 5 = 12293. Two nodes
    // cannot share a number while rows stay between 0 and 4095, and -1 stands for a cell without a
    // node.
    seen = {cell.Id(), node ? node->gridX * 4096 + node->gridY : -1};
    return seen.at;
}

const std::vector<const Node*>& GateState::Nodes(const PathFindManager& finder) {
    const int sx = finder.GridSizeX(), sy = finder.GridSizeY();
    const std::uint64_t changes = Object().GetScene() ? Object().GetScene()->Changes() : 0;
    // The scene's count is compared before the nodes are read: if it moved, a kept pointer may
    // belong to a destroyed node, and with same already false the loop below reads none of them.
    bool same = changes == nodesChanges_ && sx == nodesX_ && sy == nodesY_;
    const Node* const* at = nodes_.data();
    for (int x = 0; same && x < sx; ++x)
        for (int y = 0; same && y < sy; ++y, ++at)
            same = !*at || ((*at)->gridX == x && (*at)->gridY == y);
    if (same) return nodes_;
    // A rebuilt grid may put other nodes under the board's cells too.
    cells_.clear();
    nodesChanges_ = changes;
    nodesX_ = sx;
    nodesY_ = sy;
    nodes_.clear();
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y) nodes_.push_back(finder.GridAt(x, y));
    return nodes_;
}

void GateState::Signature(LevelProperties& level, Writer& out) {
    const std::uint64_t changes = Object().GetScene() ? Object().GetScene()->Changes() : 0;
    if (changes != cellsChanges_) cells_.clear();
    cellsChanges_ = changes;
    std::size_t tiles = 0;
    out.push_back(static_cast<std::int64_t>(level.LevelWaterDrops.size()));
    const WaterDrop* front =
        level.LevelWaterDrops.empty() ? nullptr : level.LevelWaterDrops.front().Get();
    out.push_back(front ? static_cast<int>(front->Color) : -1);
    const Grid* entry = level.EnterGrid.Get();
    out.push_back(entry ? (entry->IsFull() ? 1 : 0) : -1);
    out.push_back(entry && entry->MyItem ? static_cast<int>(entry->MyItem->ItemColor) : -1);
    if (const PathFindManager* finder = PathFindManager::Instance().Get()) {
        out.push_back(finder->GridSizeX() * 4096 + finder->GridSizeY());
        // 1 is walkable, 0 is not, and 2 is a place without a node, matching the three states
        // Evaluate hands to the search.
        for (const Node* node : Nodes(*finder))
            out.push_back(node ? (node->walkable() ? 1 : 0) : 2);
    }
    for (const platform::Ref<ItemMover>& blockRef : level.LevelBuckets) {
        const ItemMover* block = blockRef.Get();
        if (!block) {
            out.push_back(-1);
            continue;
        }
        // 2 guests on 4 seats give 2 * 4096 + 4 = 8196, so a change in either alters the number.
        out.push_back(block->guestCount * 4096 + static_cast<int>(block->seatPoses.size()));
        out.push_back(block->IsHeld() ? 1 : 0);
        for (const platform::Ref<Item>& tileRef : block->Items) {
            const Item* tile = tileRef.Get();
            if (!tile) {
                out.push_back(-1);
                continue;
            }
            // Two flag bits with the colour above them: an open door part of colour value 3 gives
            // 1 + 2 + 12 = 15.
            out.push_back((tile->isDoorPart ? 1 : 0) + (tile->isDoorOpen ? 2 : 0) +
                          4 * static_cast<int>(tile->ItemColor));
            out.push_back(CellOf(tiles++, tile->MyGrid));
        }
    }
}

void GateState::Evaluate(LevelProperties& level) {
    ++evaluations_;
    gates_.clear();
    targets_.fill({});
    const WaterDrop* front =
        level.LevelWaterDrops.empty() ? nullptr : level.LevelWaterDrops.front().Get();
    front_ = front ? front->Color : ItemColor::Default;
    std::array<bool, kColors> waiting{};
    for (const platform::Ref<WaterDrop>& p : level.LevelWaterDrops)
        if (p && static_cast<std::size_t>(p->Color) < waiting.size())
            waiting[static_cast<std::size_t>(p->Color)] = true;

    // The walkable cells as the dispatch will see them.
    const PathFindManager* finder = PathFindManager::Instance().Get();
    const int sx = finder ? finder->GridSizeX() : 0, sy = finder ? finder->GridSizeY() : 0;
    if (search_.SizeX() != sx || search_.SizeY() != sy) search_.Resize(sx, sy);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y) {
            const Node* node = finder->GridAt(x, y);
            search_.SetNode(x, y,
                            !node              ? PathSearch::NodeState::Missing
                            : node->walkable() ? PathSearch::NodeState::Walkable
                                               : PathSearch::NodeState::Unwalkable);
        }

    for (const platform::Ref<ItemMover>& blockRef : level.LevelBuckets) {
        ItemMover* block = blockRef.Get();
        if (!block) continue;
        for (const platform::Ref<Item>& tileRef : block->Items) {
            Item* tile = tileRef.Get();
            if (!tile || !tile->isDoorPart) continue;
            Gate gate{platform::Ref<Item>(tile), Show::Shut};
            if (tile->isDoorOpen) {
                const bool reached = Reaches(level, *tile, tile->ItemColor);
                gate.show = reached ? Show::Open : Show::Blocked;
                // The dispatch's candidate test, in its order: the first reachable gate of a
                // colour whose boat has a free seat and is not in the player's hand.
                const ItemMover* owner = tile->ItemMover.Get();
                const std::size_t c = static_cast<std::size_t>(tile->ItemColor);
                // The range test comes before the reads of waiting and targets_ because it guards
                // their index. A reachable gate whose boat is full leaves the slot empty, so a
                // later gate of that colour can still take it.
                if (reached && c < targets_.size() && waiting[c] && !targets_[c] && owner &&
                    HasFreeSeat(*owner) && !owner->IsHeld())
                    targets_[c] = platform::Ref<Item>(tile);
            }
            gates_.push_back(gate);
        }
    }
}

// Relies on search_ as Evaluate has just filled it and uses path_ as scratch. Without an entry
// cell, or without a node under either end, the gate counts as unreachable.
bool GateState::Reaches(LevelProperties& level, const Item& gate, ItemColor color) {
    const Grid* entry = level.EnterGrid.Get();
    if (!entry) return false;
    // No passenger sets off while the entry cell holds anything but a tile of its colour.
    if (entry->IsFull() && !(entry->MyItem && entry->MyItem->ItemColor == color)) return false;
    const Node* start = NodeOn(entry);
    const Node* goal = NodeOn(gate.MyGrid.Get());
    if (!start || !goal) return false;
    const platform::Vec2i from{start->gridX, start->gridY}, to{goal->gridX, goal->gridY};
    if (!search_.OnGrid(from) || !search_.OnGrid(to)) return false;
    // The gate's own cell is entered for the search alone, as the dispatch does.
    const PathSearch::NodeState was = search_.Node(to.x, to.y);
    if (was != PathSearch::NodeState::Missing)
        search_.SetNode(to.x, to.y, PathSearch::NodeState::Walkable);
    const PathSearch::Outcome outcome = search_.FindPath(from, to, path_);
    // Put back before the next gate is tried, or that search could run through this gate's cell as
    // if it were walkable.
    search_.SetNode(to.x, to.y, was);
    return outcome.found && !path_.empty();
}

}  // namespace dockyard
