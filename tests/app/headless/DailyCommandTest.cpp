// The runner's date and its --daily-level: a date is a real day written YYYY-MM-DD, the daily
// level needs one, and what it writes is the level file the game makes for that day.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/headless/DailyCommand.h"
#include "app/session/RunnerOptions.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"

namespace {

using dockyard::ParseRunnerOptions;

struct DateArgs {
    std::vector<std::string> args;
    const char* names;  // in the message; empty: accepted
};

class RunnerDateTest : public ::testing::TestWithParam<DateArgs> {};

TEST_P(RunnerDateTest, TakesADayOrNamesTheOption) {
    // An empty `names` marks a command line that must be accepted; otherwise it is the text the
    // error has to contain.
    const DateArgs& c = GetParam();
    const dockyard::ParseResult r = ParseRunnerOptions(c.args);
    if (std::string(c.names).empty()) {
        ASSERT_TRUE(r.options) << r.error;
        // Days count from 1970-01-01 as 0: 57 years of 365 days plus 14 leap days give 20819 for
        // 2027-01-01, so the 3rd is 20821. Every accepted case must therefore use that date.
        EXPECT_EQ(r.options->day, 20821);
        return;
    }
    EXPECT_FALSE(r.options);
    EXPECT_NE(r.error.find(c.names), std::string::npos) << r.error;
}

// 2027-02-30 has the right shape but is no real day, and 1969-12-31 is real but falls one day
// before day 0. The last case must name --daily-level, the option left without its date.
INSTANTIATE_TEST_SUITE_P(Cases, RunnerDateTest,
                         ::testing::Values(DateArgs{{"--date", "2027-01-03"}, ""},
                                           DateArgs{{"--daily-level", "--date", "2027-01-03"}, ""},
                                           DateArgs{{"--date"}, "--date"},
                                           DateArgs{{"--date", "2027-02-30"}, "--date"},
                                           DateArgs{{"--date", "03.01.2027"}, "--date"},
                                           DateArgs{{"--date", "1969-12-31"}, "--date"},
                                           DateArgs{{"--daily-level"}, "--daily-level"}));

TEST(DailyCommandTest, WritesTheGamesLevelFileForTheDay) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(dockyard::RunDailyLevel(20828, out, err), 0);
    // The stream still stands at the end of what was written, so its position is the text's
    // length; rewinding first would give 0.
    std::string text(std::size_t(std::ftell(out)), '\0');
    std::rewind(out);
    ASSERT_EQ(std::fread(text.data(), 1, text.size(), out), text.size());
    std::string line(std::size_t(std::ftell(err)), '\0');
    std::rewind(err);
    ASSERT_EQ(std::fread(line.data(), 1, line.size(), err), line.size());
    std::fclose(out);
    std::fclose(err);
    // Making the puzzle a second time also requires the same day to give the same puzzle.
    const auto puzzle = dockyard::DailyMaker::Make(20828);
    ASSERT_TRUE(puzzle);
    EXPECT_EQ(text, dockyard::DailyLevel::LevelText(20828, *puzzle));
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(line.rfind("Daily 2027-01-10: ", 0), 0u) << line;
    EXPECT_NE(line.find("net par " + std::to_string(puzzle->netPar)), std::string::npos) << line;
}

}  // namespace
