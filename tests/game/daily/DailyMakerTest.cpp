// The daily level of a date: made twice, in any slices, it is the same level file byte for
// byte; it can be won, and its par and net par measured afresh lie in the daily band. Its
// packed form for the preference store gives it back, and refuses words that are not one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"
#include "game/solver/LevelGenerator.h"
#include "game/solver/LevelMeasures.h"
#include "game/solver/Solver.h"
#include "platform/core/Calendar.h"

namespace {

using dockyard::DailyLevel;
using dockyard::DailyMaker;
using dockyard::DailyPuzzle;
using platform::Calendar;

int Day(const char* text) {
    const std::optional<int> day = Calendar::DayFromText(text);
    EXPECT_TRUE(day) << text;
    return day.value_or(0);
}

std::optional<DailyPuzzle> MadeInSlices(int day, std::size_t slice) {
    DailyMaker maker(day);
    long slices = 0;
    while (!maker.Advance(slice))
        if (++slices > 100'000'000) return std::nullopt;
    return maker.Puzzle();
}

// Made once for the tests that only read it.
const DailyPuzzle& Made() {
    static const std::optional<DailyPuzzle> made = DailyMaker::Make(Day("2027-01-03"));
    EXPECT_TRUE(made);
    static const DailyPuzzle none;
    return made ? *made : none;
}

// Any small level, for the tests of the packed form: making the day's level takes minutes
// under the sanitizers, and each test runs in a process of its own.
const DailyPuzzle& Small() {
    static const DailyPuzzle small = [] {
        dockyard::solver::GeneratorSettings s;
        s.sizeX = s.sizeY = 4;
        s.boats = 3;
        s.colours = 2;
        s.netPar = 2;
        s.rocks = 1;
        s.seed = 4;
        s.greedyMax = s.randomMax = 1;
        s.samples = 10;
        s.evaluations = 200;
        const dockyard::solver::GeneratedLevel g = dockyard::solver::GenerateLevel(s);
        EXPECT_TRUE(g.report.solvable);
        return DailyPuzzle{g.model, g.report.par, g.netPar};
    }();
    return small;
}

class DailyDateTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DailyDateTest, TwoRunsMakeTheSameBytesAndTheLevelIsWonInItsBand) {
    const int day = Day(GetParam());
    const std::optional<DailyPuzzle> whole = DailyMaker::Make(day);
    const std::optional<DailyPuzzle> sliced = MadeInSlices(day, 777);
    ASSERT_TRUE(whole && sliced);
    const std::string text = DailyLevel::LevelText(day, *whole);
    EXPECT_EQ(text, DailyLevel::LevelText(day, *sliced));

    const dockyard::solver::LevelReport report = dockyard::solver::Solver(whole->model).Check();
    ASSERT_TRUE(report.solvable) << text;
    EXPECT_EQ(report.par, whole->par);
    const int netPar = dockyard::solver::NetPar(report.moves);
    EXPECT_EQ(netPar, whole->netPar);
    EXPECT_GE(netPar, DailyMaker::kNetParMin);
    EXPECT_LE(netPar, DailyMaker::kNetParMax);
    EXPECT_TRUE(dockyard::solver::AuthoringFaults(whole->model, report).empty())
        << dockyard::solver::AuthoringFaults(whole->model, report).front();
    // The countdown leaves at least 10 s a drag of par and 20 s over.
    EXPECT_GE(DailyMaker::LevelTime(whole->model, whole->par), 10 * whole->par + 20);
}

// Three dates apart (a leap day among them): each has its level, and no two are the same.
INSTANTIATE_TEST_SUITE_P(Dates, DailyDateTest,
                         ::testing::Values("2027-01-03", "2027-06-15", "2028-02-29"));

TEST(DailyMakerTest, AnotherDayMakesAnotherLevel) {
    const std::optional<DailyPuzzle> a = Made();
    const std::optional<DailyPuzzle> b = DailyMaker::Make(Day("2027-01-04"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(dockyard::solver::LevelRecipe(a->model, a->par),
              dockyard::solver::LevelRecipe(b->model, b->par));
}

TEST(DailyMakerTest, TheDaysSettingsStayWithinTheBudget) {
    for (int day = 20000; day < 20100; ++day) {
        const auto s = DailyMaker::Settings(day, 0, DailyMaker::kCandidateBudget);
        EXPECT_GE(s.sizeX, 5);
        EXPECT_LE(s.sizeY, 7);
        EXPECT_GE(s.boats, s.colours);
        EXPECT_LE(s.evaluations, DailyMaker::kCandidateBudget);
        EXPECT_EQ(DailyMaker::Settings(day, 0, 10).evaluations, 10);
    }
}

TEST(DailyPuzzleTest, PackedWordsGiveThePuzzleBack) {
    const DailyPuzzle& made = Small();
    std::string error;
    const std::optional<DailyPuzzle> back = DailyPuzzle::Unpack(made.Pack(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(dockyard::solver::LevelRecipe(back->model, back->par),
              dockyard::solver::LevelRecipe(made.model, made.par));
    EXPECT_EQ(back->netPar, made.netPar);
    EXPECT_EQ(DailyLevel::LevelText(20821, *back), DailyLevel::LevelText(20821, made));
}

struct Damage {
    const char* name;
    void (*apply)(std::vector<std::int32_t>&);
    const char* says;
};

class DamagedWordsTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedWordsTest, AreRefusedWithAReason) {
    std::vector<std::int32_t> words = Small().Pack();
    GetParam().apply(words);
    std::string error;
    EXPECT_FALSE(DailyPuzzle::Unpack(words, error));
    EXPECT_NE(error.find(GetParam().says), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedWordsTest,
    ::testing::Values(
        Damage{"AFlippedBit", [](std::vector<std::int32_t>& w) { w[2] ^= 1 << 5; }, "check word"},
        Damage{"CutShort", [](std::vector<std::int32_t>& w) { w.resize(w.size() / 2); },
               "check word"},
        Damage{"Empty", [](std::vector<std::int32_t>& w) { w.clear(); }, "check word"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
