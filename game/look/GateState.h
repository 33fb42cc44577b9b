// What the front passenger will do, worked out with the dispatch's own rule and read from the
// board without changing it: which open gates a path from the entry cell reaches, and the gate
// the front passenger will take (the first open gate of its colour, in block order then tile
// order, whose block has a free seat and a path from the entry cell), and likewise the gate the
// next passenger of each other waiting colour would take. The searches run only
// when something they depend on changes (a settled drag, a departure, a gate, a seat, the
// walkable cells), not every frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/base/ItemColor.h"
#include "game/passengers/PathSearch.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace dockyard {

class Grid;
class Item;
class LevelProperties;
class Node;
class PathFindManager;

class GateState : public platform::Component {
public:
    enum class Show { Shut, Open, Blocked };
    // Every ItemColor value, Default to Brown.
    static constexpr std::size_t kColors = 9;

    // Brings the answers up to date with the board; cheap when nothing changed.
    void Refresh();
    Show StateOf(const Item& gate);
    // The gate the front passenger will take, or nullptr when none would be taken now.
    Item* Target();
    // The gate the next passenger of `color` would take were it at the front now, for the
    // colours still waiting; nullptr otherwise.
    Item* TargetFor(ItemColor color);
    // The front passenger's colour, Default with an empty queue.
    ItemColor FrontColor();
    // Works everything out now, as after a change of the board (the cost a change adds).
    void WorkOut();
    // How many times the gates have been worked out since the level began.
    int Evaluations() const { return evaluations_; }

protected:
    void LateUpdate() override { Refresh(); }

private:
    struct Gate {
        platform::Ref<Item> tile;
        Show show = Show::Shut;
    };
    void Evaluate(LevelProperties& level);
    // Writes the numbers over the last ones, noting whether any differs.
    class Writer;
    void Signature(LevelProperties& level, Writer& out);
    // The path-finding cell under a board cell, as signature numbers, found once per cell.
    std::int64_t CellOf(std::size_t k, const platform::Ref<Grid>& cell);
    bool Reaches(LevelProperties& level, const Item& gate, ItemColor color);

    std::vector<Gate> gates_;
    std::array<platform::Ref<Item>, kColors> targets_;
    ItemColor front_ = ItemColor::Default;
    std::vector<std::int64_t> signature_;
    // Per tile, in signature order: the board cell last seen under it and its numbers. Any
    // component added or destroyed may change a cell's node, so the scene's count of such
    // changes keeps them.
    struct Cell {
        platform::SlotId grid;
        std::int64_t at = -1;
    };
    std::vector<Cell> cells_;
    std::uint64_t cellsChanges_ = 0;
    // The path finder's nodes, column-major, found once while the scene's components and the
    // grid's size stand; a node holds the place it was found at, which a rebuilt grid changes.
    const std::vector<const Node*>& Nodes(const PathFindManager& finder);
    std::vector<const Node*> nodes_;
    std::uint64_t nodesChanges_ = 0;
    int nodesX_ = -1, nodesY_ = -1;
    std::int64_t refreshedFrame_ = -1;
    int evaluations_ = 0;
    PathSearch search_;
    std::vector<platform::Vec2i> path_;
};

}  // namespace dockyard
