// The searches' table of positions met: ids in the order met, every key found again across
// the table's growth (a key of zeros included), and the memory a position costs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/solver/StateTable.h"

namespace {

using dockyard::solver::StateTable;

// Distinct keys of `words` words, the first all zeros; later words vary too, so that a key
// equal in its first word only is a different key.
std::vector<std::uint64_t> Keys(std::size_t count, std::size_t words) {
    std::vector<std::uint64_t> keys(count * words);
    for (std::size_t k = 0; k < count; ++k)
        for (std::size_t w = 0; w < words; ++w)
            keys[k * words + w] =
                w == 0 ? (words == 1 ? k : k / 3) : (k % 3) * (w + 1) * 0x100000001ull;
    return keys;
}

struct Case {
    int words;
    std::size_t count, expected;
    bool gradual;
};

class StateTableCases : public ::testing::TestWithParam<Case> {};

TEST_P(StateTableCases, KeepsIdsInOrderAndFindsEveryKeyAfterGrowing) {
    const Case c = GetParam();
    const auto words = std::size_t(c.words);
    const std::vector<std::uint64_t> keys = Keys(c.count, words);
    StateTable table(c.words, c.expected, c.gradual);
    for (std::size_t k = 0; k < c.count; ++k) {
        const auto [id, isNew] = table.Insert(&keys[k * words]);
        ASSERT_TRUE(isNew) << "key " << k;
        ASSERT_EQ(id, k);
        // An old key met again while the table grows, as a search meets most positions.
        const std::size_t old = k / 2;
        const auto [again, alsoNew] = table.Insert(&keys[old * words]);
        ASSERT_FALSE(alsoNew) << "key " << old << " after " << k;
        ASSERT_EQ(again, old);
        ASSERT_EQ(table.Find(&keys[old * words]), std::optional<std::uint32_t>(std::uint32_t(old)));
    }
    ASSERT_EQ(table.Size(), c.count);
    for (std::size_t k = 0; k < c.count; ++k) {
        const auto [id, isNew] = table.Insert(&keys[k * words]);
        ASSERT_FALSE(isNew) << "key " << k;
        ASSERT_EQ(id, k);
        ASSERT_EQ(table.Find(&keys[k * words]), std::optional<std::uint32_t>(std::uint32_t(k)));
        for (std::size_t w = 0; w < words; ++w)
            ASSERT_EQ(table.At(std::uint32_t(k))[w], keys[k * words + w]);
    }
    EXPECT_EQ(table.Size(), c.count);
    std::vector<std::uint64_t> absent(words, 0);
    absent[0] = c.count;  // past every first word used
    EXPECT_FALSE(table.Find(absent.data()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StateTableCases,
                         ::testing::Values(Case{1, 1, 0, false}, Case{1, 50'000, 0, false},
                                           Case{1, 50'000, 0, true}, Case{1, 50'000, 50'000, false},
                                           Case{3, 30'000, 0, false}, Case{3, 30'000, 0, true},
                                           Case{2, 20'000, 1'000'000, false}));

// A one-word position costs its key, 8 bytes, and its slot, 4 bytes at most 70 % and at least
// 35 % full: under 21 bytes with the last chunk of keys, once past a hundred thousand. Grown
// gradually, the next slots are made from half full on and the old ones live on while their
// keys move: under 33 bytes.
TEST(StateTableMemory, APositionCostsItsKeyAndAFewSlots) {
    const std::vector<std::uint64_t> keys = Keys(300'000, 1);
    for (const bool gradual : {false, true}) {
        SCOPED_TRACE(gradual ? "gradual" : "whole");
        StateTable table(1, 0, gradual);
        std::size_t most = 0;
        for (std::size_t k = 0; k < 300'000; ++k) {
            table.Insert(&keys[k]);
            if (k > 100'000) most = std::max(most, table.Bytes() * 10 / table.Size());
        }
        EXPECT_LT(most, gradual ? 330u : 210u) << "tenths of a byte per position";
    }
}

}  // namespace
