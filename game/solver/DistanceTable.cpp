/*
 * Builds the fewest-drags table in three phases that Advance moves through, and answers lookups
 * from it. Explore numbers the positions in order of discovery and records their successors;
 * Invert turns those links into predecessor lists; Backward spreads distances from the won
 * positions. An id indexes the table, the distances and the link starts alike, so these must grow
 * in step. Lookups answer only once the build has finished whole, and they share the scratch key
 * with the build.
 */
#include "game/solver/DistanceTable.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace dockyard::solver {

DistanceTable::DistanceTable(const PuzzleModel& root, const SearchBudget& budget)
    : root_(root),
      solver_(root_),
      budget_(budget),
      // Built between frames: small at first, grown a little per position, so that no slice
      // stops to clear or rehash a large table.
      table_(solver_.keyWords_, 0, /*gradual=*/true) {
    queueSize_ = static_cast<int>(root_.queue.size());
    key_.resize(std::size_t(std::max(solver_.keyWords_, 1)));
    // With nothing to search the build is over at once, but searchable_ keeps Whole() false, so
    // lookups return nothing instead of reading an empty table.
    if (!solver_.modelOk_ || solver_.seatsShort_ || queueSize_ == 0) {
        searchable_ = false;
        phase_ = Phase::Done;
        return;
    }
    const std::size_t nb = solver_.blocks_.size();
    std::vector<std::int8_t> offsets(nb, 0);
    std::vector<std::uint8_t> guests(nb, 0);
    solver_.dragged_.assign(nb, 0);
    solver_.BuildOccupancy(offsets.data());
    // The root is stored after its departures are made, with its blocks at offset zero. It takes
    // id 0, and if its queue is already through it also seeds the backward walk.
    const int front = solver_.Dispatch(offsets.data(), guests.data(), 0, nullptr);
    solver_.Encode(offsets.data(), guests.data(), key_.data());
    table_.Insert(key_.data());
    distance_.push_back(front == queueSize_ ? 0 : kNoWin);
    if (front == queueSize_) order_.push_back(0);
}

// Once a limit is recorded here, Whole() can no longer become true, so the partly filled distances
// are never given out. The peak is noted before the tables are cleared, or their size would be
// missed.
void DistanceTable::Stop(SearchLimit limit) {
    stoppedBy_ = limit;
    phase_ = Phase::Done;
    NoteBytes();
    // What is left answers nothing: give the memory back.
    links_.Clear();
    firstLink_ = {};
    back_.Clear();
    firstBack_.Clear();
    fill_.Clear();
    order_ = {};
}

void DistanceTable::NoteBytes() {
    // Capacity is counted rather than size, as that is what the vectors hold; the factors are the
    // bytes per element, 2 for a distance and 4 for an id or index.
    const std::size_t bytes = table_.Bytes() + distance_.capacity() * 2 + links_.Bytes() +
                              back_.Bytes() + firstBack_.Bytes() + fill_.Bytes() +
                              (firstLink_.capacity() + order_.capacity()) * 4;
    peakBytes_ = std::max(peakBytes_, bytes);
}

bool DistanceTable::Advance(std::size_t work) {
    const auto began = std::chrono::steady_clock::now();
    const auto words = std::size_t(solver_.keyWords_);
    // A position explored costs about as much as this many links inverted or walked back.
    constexpr std::size_t kExploreCost = 16;
    // Work is counted in links, so one call does far more steps once exploring is over:
    // Advance(64) has 1024 units, enough for 64 explored positions or 1024 steps of the later
    // phases.
    const std::size_t units = work * kExploreCost;
    std::size_t used = 0;
    for (std::size_t step = 1; phase_ != Phase::Done && used < units; ++step) {
        if ((step & 1023) == 0) {
            NoteBytes();
            if (peakBytes_ > budget_.bytes) {
                Stop(SearchLimit::Memory);
                break;
            }
            const std::chrono::duration<double> now = std::chrono::steady_clock::now() - began;
            if (spent_ + now.count() > budget_.seconds) {
                Stop(SearchLimit::Time);
                break;
            }
        }
        switch (phase_) {
            case Phase::Explore: {
                const auto id = static_cast<std::uint32_t>(cursor_);
                if (id == table_.Size()) {
                    // The closing entry lets the links of position `id` be read as firstLink_[id]
                    // up to firstLink_[id + 1], the last position included. The extra rows of
                    // firstBack_ and fill_ serve the same purpose for predecessors.
                    firstLink_.push_back(static_cast<std::uint32_t>(links_.Size()));
                    linkCount_ = links_.Size();
                    NoteBytes();
                    phase_ = Phase::Invert;
                    cursor_ = 0;
                    summed_ = 0;
                    firstBack_.Append();
                    fill_.Append();
                    break;
                }
                ++cursor_;
                used += kExploreCost;
                firstBack_.Append();
                fill_.Append();
                // Pushed before the test for a won position, so that such a position gets an empty
                // range and the later ids keep their places.
                firstLink_.push_back(static_cast<std::uint32_t>(links_.Size()));
                if (distance_[id] == 0) break;  // won: the level ends there
                std::memcpy(key_.data(), table_.At(id), words * 8);
                solver_.Expand(key_.data(), children_);
                for (std::size_t c = 0; c < children_.Size(); ++c) {
                    // A child met before still gets its link, since the backward walk needs each
                    // way into a position. Only a new one gets a distance entry, and a won one
                    // joins the queue at distance 0.
                    const auto [child, isNew] = table_.Insert(children_.keys.data() + c * words);
                    if (isNew) {
                        const bool won = children_.fronts[c] == queueSize_;
                        distance_.push_back(won ? 0 : kNoWin);
                        if (won) order_.push_back(child);
                    }
                    *links_.Append() = child;
                }
                // Tested after a whole expansion, so the table can pass the budget by the children
                // of one position. Reaching the budget with no position left to explore is not a
                // stop: the table is whole.
                if (table_.Size() >= budget_.positions && cursor_ < table_.Size())
                    Stop(SearchLimit::Positions);
                break;
            }
            case Phase::Invert: {
                // Counting sort of the links by their target, a source at a time: first the
                // counts (the room for the predecessors made as they are counted), then (past
                // the last source) the starts, a piece at a time, then the sources filled in.
                // No step does more than a source's links or a piece's sums, so that a slice
                // between frames stays short.
                constexpr std::size_t kSumPiece = 4096;
                // The cursor runs through all three passes: 0 to n - 1 counts, n sums, and n + 1
                // to 2n fills. With links 0->1, 0->2 and 1->2, the counts 0 0 1 2 sum to 0 0 1 3,
                // and back_ becomes 0 0 1: position 1 is reached from 0, position 2 from 0 and 1.
                const std::size_t n = table_.Size();
                ++used;
                if (cursor_ < n) {
                    for (std::uint32_t l = firstLink_[cursor_]; l < firstLink_[cursor_ + 1]; ++l) {
                        // Counted one row past the target, so that after summing, row t holds the
                        // start of t's predecessors and row t + 1 their end.
                        ++*firstBack_[*links_[l] + 1];
                        back_.Append();
                    }
                } else if (cursor_ == n) {
                    const std::size_t end = std::min(summed_ + kSumPiece, n + 1);
                    // Row 0 has nothing before it; a later piece carries on from the last sum of
                    // the piece before.
                    for (std::size_t i = std::max<std::size_t>(summed_, 1); i < end; ++i)
                        *firstBack_[i] += *firstBack_[i - 1];
                    // Filling moves these copies forward, while firstBack_ keeps the starts for
                    // the backward walk.
                    for (std::size_t i = summed_; i < end; ++i) *fill_[i] = *firstBack_[i];
                    summed_ = end;
                    if (summed_ <= n) break;  // more to sum: the cursor stays
                } else {
                    const std::size_t source = cursor_ - n - 1;
                    for (std::uint32_t l = firstLink_[source]; l < firstLink_[source + 1]; ++l)
                        *back_[(*fill_[*links_[l]])++] = static_cast<std::uint32_t>(source);
                    if (source + 1 == n) {
                        NoteBytes();
                        links_.Clear();
                        firstLink_ = {};
                        fill_.Clear();
                        phase_ = Phase::Backward;
                        cursor_ = 0;
                        break;
                    }
                }
                ++cursor_;
                break;
            }
            case Phase::Backward: {
                if (cursor_ == order_.size()) {
                    NoteBytes();
                    back_.Clear();
                    firstBack_.Clear();
                    order_ = {};
                    phase_ = Phase::Done;
                    break;
                }
                const std::uint32_t id = order_[cursor_++];
                ++used;
                // The queue holds positions in order of distance, so the first time one is reached
                // gives its fewest drags, and later links to it are skipped. Positions never
                // reached keep kNoWin.
                const int next = distance_[id] + 1;
                if (next >= kNoWin) {
                    Stop(SearchLimit::Positions);  // beyond what a distance can hold
                    break;
                }
                for (std::uint32_t b = *firstBack_[id]; b < *firstBack_[id + 1]; ++b) {
                    const std::uint32_t from = *back_[b];
                    if (distance_[from] != kNoWin) continue;
                    distance_[from] = static_cast<std::uint16_t>(next);
                    order_.push_back(from);
                }
                break;
            }
            case Phase::Done:
                break;
        }
    }
    spent_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    return phase_ == Phase::Done;
}

void DistanceTable::Finish() {
    while (!Advance(std::size_t(1) << 20)) {
    }
}

// Tells whether the position can be packed for this level, not whether it was explored, so it can
// be asked while the build is still running. It overwrites key_, which Explore refills before each
// use.
bool DistanceTable::Holds(const PuzzleModel& position) {
    return solver_.Pack(position, key_.data());
}

// On success the packed position stays in key_, and Next relies on that.
std::optional<std::uint32_t> DistanceTable::Find(const PuzzleModel& position) {
    if (!Whole()) return std::nullopt;
    if (!solver_.Pack(position, key_.data())) return std::nullopt;
    return table_.Find(key_.data());
}

std::optional<int> DistanceTable::Distance(const PuzzleModel& position) {
    const std::optional<std::uint32_t> id = Find(position);
    if (!id) return std::nullopt;
    return distance_[*id];
}

std::optional<DistanceTable::Step> DistanceTable::Next(const PuzzleModel& position) {
    const std::optional<std::uint32_t> id = Find(position);
    if (!id) return std::nullopt;
    const int d = distance_[*id];
    if (d == 0 || d == kNoWin) return std::nullopt;
    // Expands the key that Find left behind. A position at distance 3 takes the first child at
    // distance 2 and reports 3 remaining; children farther off or without a win are passed over.
    solver_.Expand(key_.data(), children_);
    const auto words = std::size_t(solver_.keyWords_);
    for (std::size_t c = 0; c < children_.Size(); ++c) {
        const std::optional<std::uint32_t> child = table_.Find(children_.keys.data() + c * words);
        if (child && distance_[*child] == d - 1) return Step{solver_.Unpack(children_.drags[c]), d};
    }
    return std::nullopt;
}

}  // namespace dockyard::solver
