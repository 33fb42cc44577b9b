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
#include "game/solver/StateTable.h"

namespace dockyard::solver {

// The search for par in layers, the lines found backwards over it, the walks over the lines and
// the count of the rest, with the solver's packing of positions and drags.
class OptimalLines {
public:
    OptimalLines(const PuzzleModel& model, const SearchBudget& budget)
        : solver_(model),
          budget_(budget),
          words_(std::size_t(solver_.keyWords_)),
          table_(solver_.keyWords_,
                 std::min({budget.positions, solver_.PositionBound(), std::size_t(1) << 16})) {}

    // The search's report, with the net par measured when it found one.
    LevelReport Run(NetParMeasure& m, std::size_t histories);
    // Goes on from the par's layer until every reachable position is met or `cap` are.
    void CountReachable(std::size_t cap, LevelSurvey& survey);

private:
    static constexpr std::uint8_t kWon = 1, kOnLine = 2;
    // Offsets are kept as bits of one word per boat, the start's offset 0 at this bit.
    static constexpr int kZeroBit = 16;
    static std::uint32_t Bit(int offset) { return std::uint32_t(1) << (offset + kZeroBit); }

    struct Link {
        std::uint32_t from = 0, to = 0, drag = 0;
    };

    bool Build(NetParMeasure& m);
    void MarkLines();
    void AddLinks(std::uint32_t from, const std::vector<Link>& links);
    std::span<const Link> LinksOf(std::uint32_t id) const {
        const auto at = range_.find(id);
        if (at == range_.end()) return {};
        return {lines_.data() + at->second.first, at->second.second - at->second.first};
    }
    std::vector<Move> FirstLine();
    int FewestStartReturns();
    // The fewest returns over the lines, walking every history, or at most `keep` per layer
    // (the fewest returns first) when `keep` is not 0. Nothing when `cap` histories were
    // passed without `keep`.
    std::optional<int> Walk(std::size_t cap, std::size_t keep, std::size_t& walked);
    NetParMeasure Measure(std::size_t histories, std::span<const Move> known);
    void Expand(std::uint32_t id) {
        std::memcpy(key_.data(), table_.At(id), words_ * 8);
        solver_.Expand(key_.data(), children_);
    }
    void OffsetsOf(std::uint32_t id) {
        solver_.Decode(table_.At(id), offsets_.data(), guests_.data());
    }
    // The moved boat and its offset after the drag.
    std::pair<int, int> After(std::uint32_t drag) const {
        const auto b = int(drag >> 16);
        const int sign = (drag & 1u << 15) != 0 ? 1 : -1;
        return {b, offsets_[std::size_t(b)] + sign * int(drag & 0x7FFF)};
    }
    std::size_t Bytes() const {
        return table_.Bytes() + flags_.capacity() + won_.capacity() * sizeof(Link);
    }

    Solver solver_;
    SearchBudget budget_;
    std::size_t words_;
    StateTable table_;
    int queue_ = 0;
    int par_ = -1;
    std::vector<std::uint32_t> layerStart_;  // ids of layer d are [layerStart_[d], [d + 1])
    std::vector<std::uint8_t> flags_;        // kWon, kOnLine per position
    // The drags into won positions, met as the last layer was made: the only links kept.
    std::vector<Link> won_;
    // The links between positions on lines, grouped by their source, and each group's place.
    std::vector<Link> lines_;
    std::unordered_map<std::uint32_t, std::pair<std::size_t, std::size_t>> range_;
    // Positions on lines, each layer's after the next one's.
    std::vector<std::uint32_t> order_;
    // Per position on a line, the position and drag the search first met it from.
    std::unordered_map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> parent_;
    std::vector<std::uint64_t> key_;
    Solver::Children children_;
    std::vector<std::int8_t> offsets_;
    std::vector<std::uint8_t> guests_;
};

bool OptimalLines::Build(NetParMeasure& m) {
    queue_ = int(solver_.model_.queue.size());
    const std::size_t blocks = solver_.blocks_.size();
    offsets_.assign(blocks, 0);
    guests_.assign(blocks, 0);
    key_.assign(words_, 0);
    solver_.dragged_.assign(blocks, 0);
    solver_.BuildOccupancy(offsets_.data());
    const int front =
        queue_ == 0 ? 0 : solver_.Dispatch(offsets_.data(), guests_.data(), 0, nullptr);
    solver_.Encode(offsets_.data(), guests_.data(), key_.data());
    table_.Insert(key_.data());
    flags_.push_back(front == queue_ ? kWon : 0);
    layerStart_ = {0, 1};
    const auto began = std::chrono::steady_clock::now();
    bool goal = flags_[0] != 0;
    while (!goal) {
        const std::uint32_t from = layerStart_[layerStart_.size() - 2];
        const std::uint32_t end = layerStart_.back();
        if (from == end) return false;  // no win anywhere
        for (std::uint32_t id = from; id < end; ++id) {
            if ((id & 1023) == 1023) {
                const std::chrono::duration<double> spent =
                    std::chrono::steady_clock::now() - began;
                m.stoppedBy = Bytes() > budget_.bytes           ? SearchLimit::Memory
                              : spent.count() > budget_.seconds ? SearchLimit::Time
                                                                : SearchLimit::None;
                if (m.stoppedBy != SearchLimit::None) return false;
            }
            Expand(id);
            for (std::size_t c = 0; c < children_.Size(); ++c)
                table_.Prefetch(children_.keys.data() + c * words_);
            for (std::size_t c = 0; c < children_.Size(); ++c) {
                const auto [child, isNew] = table_.Insert(children_.keys.data() + c * words_);
                const bool won = children_.fronts[c] == queue_;
                if (isNew) {
                    flags_.push_back(won ? kWon : 0);
                    goal = goal || won;
                }
                if (won && child >= end) won_.push_back({id, child, children_.drags[c]});
            }
            if (table_.Size() >= budget_.positions && !goal) {
                m.stoppedBy = SearchLimit::Positions;
                return false;
            }
        }
        layerStart_.push_back(std::uint32_t(table_.Size()));
    }
    par_ = int(layerStart_.size()) - 2;
    m.positions = table_.Size();
    return true;
}

void OptimalLines::AddLinks(std::uint32_t from, const std::vector<Link>& links) {
    if (links.empty()) return;
    range_[from] = {lines_.size(), lines_.size() + links.size()};
    lines_.insert(lines_.end(), links.begin(), links.end());
    flags_[from] |= kOnLine;
    order_.push_back(from);
    for (const Link& l : links) parent_.try_emplace(l.to, from, l.drag);
}

void OptimalLines::MarkLines() {
    const std::uint32_t last = layerStart_[std::size_t(par_)];
    for (std::uint32_t id = last; id < table_.Size(); ++id)
        if (flags_[id] & kWon) {
            flags_[id] |= kOnLine;
            order_.push_back(id);
        }
    // The layer before the wins: its links to them were kept, in the order they were met.
    std::vector<Link> links;
    for (std::size_t i = 0; i < won_.size(); ++i) {
        links.push_back(won_[i]);
        if (i + 1 == won_.size() || won_[i + 1].from != won_[i].from) {
            AddLinks(won_[i].from, links);
            links.clear();
        }
    }
    won_ = {};
    // A drag moves one boat and seats passengers: a position and one a drag leads to differ
    // only in that boat's offset and latch and in the seats taken. Per boat, the words of a
    // position without those bits.
    const std::size_t blocks = solver_.blocks_.size();
    std::vector<std::uint64_t> masks(blocks * words_, ~std::uint64_t(0));
    const auto clear = [&](int word, int shift, int bits) {
        for (std::size_t b = 0; b < blocks; ++b)
            masks[b * words_ + std::size_t(word)] &= ~(((std::uint64_t(1) << bits) - 1) << shift);
    };
    for (const Solver::BlockInfo& info : solver_.blocks_)
        clear(info.guestWord, info.guestShift, info.guestBits);
    for (std::size_t b = 0; b < blocks; ++b) {
        const Solver::BlockInfo& info = solver_.blocks_[b];
        std::uint64_t* m = masks.data() + b * words_;
        m[info.offsetWord] &= ~(((std::uint64_t(1) << info.offsetBits) - 1) << info.offsetShift);
        if (info.latch) m[info.latchWord] &= ~(std::uint64_t(1) << info.latchShift);
    }
    std::vector<std::uint64_t> masked(words_);
    const auto mask = [&](const std::uint64_t* key, std::size_t b) {
        for (std::size_t w = 0; w < words_; ++w) masked[w] = key[w] & masks[b * words_ + w];
        return masked.data();
    };
    // Each earlier layer played again against the positions on lines in the next one, which
    // are few: a small table of them answers where the search's whole table would not, and
    // a position that differs from all of them in more than one boat is not played at all.
    for (int d = par_ - 2; d >= 0; --d) {
        const std::uint32_t next = layerStart_[std::size_t(d + 1)];
        const std::uint32_t after = layerStart_[std::size_t(d + 2)];
        StateTable near(solver_.keyWords_), shapes(solver_.keyWords_);
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = next; id < after; ++id)
            if (flags_[id] & kOnLine) {
                near.Insert(table_.At(id));
                ids.push_back(id);
                for (std::size_t b = 0; b < blocks; ++b) shapes.Insert(mask(table_.At(id), b));
            }
        for (std::uint32_t id = layerStart_[std::size_t(d)]; id < next; ++id) {
            bool close = false;
            for (std::size_t b = 0; b < blocks && !close; ++b)
                close = shapes.Find(mask(table_.At(id), b)).has_value();
            if (!close) continue;
            Expand(id);
            links.clear();
            for (std::size_t c = 0; c < children_.Size(); ++c)
                if (const std::optional<std::uint32_t> at =
                        near.Find(children_.keys.data() + c * words_))
                    links.push_back({id, ids[*at], children_.drags[c]});
            AddLinks(id, links);
        }
    }
}

std::vector<Move> OptimalLines::FirstLine() {
    // The first won position met, and the positions each was first met from: the line a
    // breadth-first search gives.
    std::uint32_t id = layerStart_[std::size_t(par_)];
    while (!(flags_[id] & kWon)) ++id;
    std::vector<Move> moves;
    while (id != 0) {
        const auto [from, drag] = parent_.at(id);
        moves.push_back(solver_.Unpack(drag));
        id = from;
    }
    std::reverse(moves.begin(), moves.end());
    return moves;
}

int OptimalLines::FewestStartReturns() {
    std::unordered_map<std::uint32_t, int> fewest;
    // Children before their sources: order_ holds the layers from the last one back.
    for (const std::uint32_t id : order_) {
        const std::span<const Link> links = LinksOf(id);
        if (links.empty()) {
            fewest[id] = 0;
            continue;
        }
        OffsetsOf(id);
        int best = 1 << 20;
        for (const Link& l : links) {
            const int back = After(l.drag).second == 0 ? 1 : 0;
            best = std::min(best, fewest.at(l.to) + back);
        }
        fewest[id] = best;
    }
    return fewest.at(0);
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
            for (const Link& l : LinksOf(id)) {
                const auto [b, offset] = After(l.drag);
                History n = h;
                n[0] = l.to;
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
    m.measured = true;
    m.par = par_;
    m.positions = table_.Size();
    if (par_ == 0) {
        m.atLeast = m.atMost = 0;
        m.onLines = 1;
        return m;
    }
    m.onLines = order_.size();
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

LevelReport OptimalLines::Run(NetParMeasure& m, std::size_t histories) {
    LevelReport report = solver_.findings_;
    if (!solver_.modelOk_) return report;
    report.searched = true;
    // Some passenger can never sit, or nobody waits: nothing to search.
    if (solver_.seatsShort_ || solver_.model_.queue.empty()) return report;
    const bool found = Build(m);
    report.states = table_.Size();
    report.bytes = Bytes();
    if (!found) {
        report.stoppedBy = m.stoppedBy;
        report.limitReached = m.stoppedBy != SearchLimit::None;
        report.problems.push_back(
            report.limitReached
                ? std::string("search stopped by its ") + SearchLimitName(m.stoppedBy) +
                      " limit (" + std::to_string(table_.Size()) + " positions) without a solution"
                : "no sequence of drags seats every passenger");
        return report;
    }
    report.solvable = true;
    report.par = par_;
    if (par_ > 0) MarkLines();
    report.bytes = std::max(report.bytes, Bytes());
    report.moves = par_ > 0 ? FirstLine() : std::vector<Move>{};
    report.optimalFirstDrags = par_ > 0 ? int(LinksOf(0).size()) : 0;
    m = Measure(histories, report.moves);
    return report;
}

void OptimalLines::CountReachable(std::size_t cap, LevelSurvey& survey) {
    if (table_.Size() > cap) return;
    survey.reachableCounted = true;
    // Every position before the par's layer is played on already; a won one is not played on.
    std::uint32_t cursor = layerStart_[std::size_t(par_)];
    for (;;) {
        if (cursor >= table_.Size()) {
            survey.reachableWhole = true;
            break;
        }
        if (table_.Size() >= cap) break;
        const std::uint32_t id = cursor++;
        if (flags_[id] & kWon) continue;
        Expand(id);
        for (std::size_t c = 0; c < children_.Size(); ++c)
            if (table_.Insert(children_.keys.data() + c * words_).second)
                flags_.push_back(children_.fronts[c] == queue_ ? kWon : 0);
    }
    survey.reachable = table_.Size();
}

NetParMeasure MeasureNetPar(const PuzzleModel& model, const SearchBudget& budget,
                            std::size_t histories, std::span<const Move> known) {
    OptimalLines lines(model, budget);
    NetParMeasure m;
    const LevelReport report = lines.Run(m, histories);
    if (!report.solvable) {
        NetParMeasure none;
        none.stoppedBy = m.stoppedBy;
        return none;
    }
    // A line given, of the fewest drags, counts towards the lower bound as well.
    if (!m.Exact() && int(known.size()) == m.par) m.atLeast = std::max(m.atLeast, NetPar(known));
    return m;
}

LevelSurvey SurveyLevel(const PuzzleModel& model, const SearchBudget& budget, std::size_t histories,
                        std::size_t reachableCap) {
    OptimalLines lines(model, budget);
    LevelSurvey survey;
    survey.report = lines.Run(survey.net, histories);
    if (!survey.report.solvable) {
        survey.net = NetParMeasure{};
        survey.net.stoppedBy = survey.report.stoppedBy;
        return survey;
    }
    lines.CountReachable(reachableCap, survey);
    return survey;
}

std::string NetParText(const NetParMeasure& m) {
    if (!m.measured) return "unknown";
    if (m.Exact()) return std::to_string(m.atLeast);
    return ">= " + std::to_string(m.atLeast) + " (at most " + std::to_string(m.atMost) + ")";
}

}  // namespace dockyard::solver
