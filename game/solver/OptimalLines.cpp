#include "game/solver/OptimalLines.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/solver/LevelMeasures.h"
#include "game/solver/Rows.h"
#include "game/solver/StateTable.h"

namespace dockyard::solver {

// The graph's build and the walks over it, with the solver's packing of positions and drags.
class OptimalLines {
public:
    OptimalLines(const PuzzleModel& model, const SearchBudget& budget)
        : solver_(model),
          budget_(budget),
          table_(solver_.keyWords_,
                 std::min({budget.positions, solver_.PositionBound(), std::size_t(1) << 16})) {}

    NetParMeasure Measure(std::size_t histories, std::span<const Move> known);

private:
    // Offsets are kept as bits of one word per boat, the start's offset 0 at this bit.
    static constexpr int kZeroBit = 16;
    static std::uint32_t Bit(int offset) { return std::uint32_t(1) << (offset + kZeroBit); }

    bool Build(NetParMeasure& m);
    void MarkLines();
    int FewestStartReturns();
    // The fewest returns over the lines, walking every history, or at most `keep` per layer
    // (the fewest returns first) when `keep` is not 0. Nothing when `cap` histories were
    // passed without `keep`.
    std::optional<int> Walk(std::size_t cap, std::size_t keep, std::size_t& walked);
    void OffsetsOf(std::uint32_t id) {
        solver_.Decode(table_.At(id), offsets_.data(), guests_.data());
    }
    // The moved boat and its offset after the drag.
    std::pair<int, int> After(std::uint32_t drag) const {
        const auto b = int(drag >> 16);
        const int sign = (drag & 1u << 15) != 0 ? 1 : -1;
        return {b, offsets_[std::size_t(b)] + sign * int(drag & 0x7FFF)};
    }

    Solver solver_;
    SearchBudget budget_;
    StateTable table_;
    int par_ = -1;
    std::vector<std::uint32_t> layerStart_;  // ids of layer d are [layerStart_[d], [d + 1])
    std::vector<std::uint8_t> won_;
    // Per position short of the par's layer, its drags into the next layer.
    std::vector<std::uint32_t> firstLink_;
    // Per link, its target and its drag; in chunks, so that growing copies nothing.
    Rows<std::uint32_t> links_{2};
    std::vector<std::uint8_t> onLine_;
    std::vector<std::int8_t> offsets_;
    std::vector<std::uint8_t> guests_;
};

bool OptimalLines::Build(NetParMeasure& m) {
    const int queue = int(solver_.model_.queue.size());
    if (!solver_.modelOk_ || solver_.seatsShort_) return false;
    const std::size_t blocks = solver_.blocks_.size();
    const auto words = std::size_t(solver_.keyWords_);
    offsets_.assign(blocks, 0);
    guests_.assign(blocks, 0);
    std::vector<std::uint64_t> key(words);
    solver_.dragged_.assign(blocks, 0);
    solver_.BuildOccupancy(offsets_.data());
    const int front =
        queue == 0 ? 0 : solver_.Dispatch(offsets_.data(), guests_.data(), 0, nullptr);
    solver_.Encode(offsets_.data(), guests_.data(), key.data());
    table_.Insert(key.data());
    won_.push_back(front == queue);
    layerStart_ = {0, 1};
    const auto began = std::chrono::steady_clock::now();
    Solver::Children children;
    bool goal = won_[0] != 0;
    while (!goal) {
        const std::uint32_t from = layerStart_[layerStart_.size() - 2];
        const std::uint32_t end = layerStart_.back();
        if (from == end) return false;  // no win anywhere
        for (std::uint32_t id = from; id < end; ++id) {
            if ((id & 1023) == 1023) {
                const std::size_t bytes =
                    table_.Bytes() + links_.Bytes() + firstLink_.capacity() * 4;
                const std::chrono::duration<double> spent =
                    std::chrono::steady_clock::now() - began;
                m.stoppedBy = bytes > budget_.bytes             ? SearchLimit::Memory
                              : spent.count() > budget_.seconds ? SearchLimit::Time
                                                                : SearchLimit::None;
                if (m.stoppedBy != SearchLimit::None) return false;
            }
            firstLink_.push_back(std::uint32_t(links_.Size()));
            std::memcpy(key.data(), table_.At(id), words * 8);
            solver_.Expand(key.data(), children);
            for (std::size_t c = 0; c < children.Size(); ++c) {
                const auto [child, isNew] = table_.Insert(children.keys.data() + c * words);
                if (isNew) {
                    won_.push_back(children.fronts[c] == queue);
                    goal = goal || won_.back() != 0;
                }
                if (child < end) continue;  // no nearer the win than this layer
                std::uint32_t* link = links_.Append();
                link[0] = child;
                link[1] = children.drags[c];
            }
            if (table_.Size() >= budget_.positions && !goal) {
                m.stoppedBy = SearchLimit::Positions;
                return false;
            }
        }
        layerStart_.push_back(std::uint32_t(table_.Size()));
    }
    firstLink_.push_back(std::uint32_t(links_.Size()));
    par_ = int(layerStart_.size()) - 2;
    m.positions = table_.Size();
    return true;
}

void OptimalLines::MarkLines() {
    onLine_.assign(table_.Size(), 0);
    const std::uint32_t last = layerStart_[std::size_t(par_)];
    for (std::uint32_t id = last; id < table_.Size(); ++id) onLine_[id] = won_[id];
    for (std::uint32_t id = last; id-- > 0;)
        for (std::uint32_t l = firstLink_[id]; l < firstLink_[id + 1]; ++l)
            if (onLine_[links_[l][0]]) {
                onLine_[id] = 1;
                break;
            }
}

int OptimalLines::FewestStartReturns() {
    constexpr int kFar = 1 << 20;
    std::vector<int> fewest(table_.Size(), kFar);
    const std::uint32_t last = layerStart_[std::size_t(par_)];
    for (std::uint32_t id = last; id < table_.Size(); ++id)
        if (onLine_[id]) fewest[id] = 0;
    for (std::uint32_t id = last; id-- > 0;) {
        if (!onLine_[id]) continue;
        OffsetsOf(id);
        for (std::uint32_t l = firstLink_[id]; l < firstLink_[id + 1]; ++l) {
            const std::uint32_t to = links_[l][0];
            if (!onLine_[to]) continue;
            const int back = After(links_[l][1]).second == 0 ? 1 : 0;
            fewest[id] = std::min(fewest[id], fewest[to] + back);
        }
    }
    return fewest[0];
}

std::optional<int> OptimalLines::Walk(std::size_t cap, std::size_t keep, std::size_t& walked) {
    const std::size_t blocks = solver_.blocks_.size();
    // A history: the position's id, then each boat's offsets seen.
    using History = std::vector<std::uint32_t>;
    struct Hash {
        std::size_t operator()(const History& h) const {
            std::uint64_t v = 0x9E3779B97F4A7C15ull;
            for (const std::uint32_t w : h) v = (v ^ w) * 0xBF58476D1CE4E5B9ull, v ^= v >> 29;
            return std::size_t(v);
        }
    };
    using Layer = std::unordered_map<History, int, Hash>;
    Layer layer;
    History start(blocks + 1, Bit(0));
    start[0] = 0;
    layer.emplace(std::move(start), 0);
    walked = 1;
    for (int d = 0; d < par_; ++d) {
        // In a fixed order, so that the same level keeps the same histories.
        std::vector<std::pair<History, int>> states(layer.begin(), layer.end());
        std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        if (keep != 0 && states.size() > keep) states.resize(keep);
        Layer next;
        for (const auto& [h, returns] : states) {
            const std::uint32_t id = h[0];
            OffsetsOf(id);
            for (std::uint32_t l = firstLink_[id]; l < firstLink_[id + 1]; ++l) {
                const std::uint32_t to = links_[l][0];
                if (!onLine_[to]) continue;
                const auto [b, offset] = After(links_[l][1]);
                History n = h;
                n[0] = to;
                std::uint32_t& seen = n[std::size_t(b) + 1];
                const bool back = (seen & Bit(offset)) != 0;
                seen |= Bit(offset);
                const auto [at, isNew] = next.emplace(std::move(n), returns + (back ? 1 : 0));
                if (!isNew) at->second = std::min(at->second, returns + (back ? 1 : 0));
                if (keep == 0 && walked + next.size() > cap) return std::nullopt;
            }
        }
        walked += next.size();
        layer = std::move(next);
    }
    int fewest = par_;
    for (const auto& [h, returns] : layer) fewest = std::min(fewest, returns);
    return fewest;
}

NetParMeasure OptimalLines::Measure(std::size_t histories, std::span<const Move> known) {
    NetParMeasure m;
    if (!Build(m)) return m;
    m.measured = true;
    m.par = par_;
    if (par_ == 0) {
        m.atLeast = m.atMost = 0;
        m.onLines = 1;
        return m;
    }
    MarkLines();
    m.onLines = std::size_t(std::count(onLine_.begin(), onLine_.end(), std::uint8_t(1)));
    std::size_t walked = 0;
    if (const std::optional<int> fewest = Walk(histories, 0, walked)) {
        m.histories = walked;
        m.atLeast = m.atMost = par_ - *fewest;
        return m;
    }
    m.histories = walked;
    m.atMost = par_ - FewestStartReturns();
    // Every layer's best histories, as many as fit the budget over the whole walk.
    const std::size_t keep = std::max<std::size_t>(1, histories / std::size_t(par_ * 8));
    std::size_t beam = 0;
    m.atLeast = par_ - Walk(histories, keep, beam).value_or(par_);
    m.histories += beam;
    if (int(known.size()) == par_) m.atLeast = std::max(m.atLeast, NetPar(known));
    return m;
}

NetParMeasure MeasureNetPar(const PuzzleModel& model, const SearchBudget& budget,
                            std::size_t histories, std::span<const Move> known) {
    return OptimalLines(model, budget).Measure(histories, known);
}

std::string NetParText(const NetParMeasure& m) {
    if (!m.measured) return "unknown";
    if (m.Exact()) return std::to_string(m.atLeast);
    return ">= " + std::to_string(m.atLeast) + " (at most " + std::to_string(m.atMost) + ")";
}

}  // namespace dockyard::solver
