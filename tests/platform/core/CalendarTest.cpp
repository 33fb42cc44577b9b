// The run's date: none unless a front end turns the system clock on or a day is fixed, and a
// fixed day wins over the clock; the civil date as text, both ways, real days only.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Calendar.h"
#include "platform/core/Runtime.h"

namespace {

using platform::Calendar;

TEST(CalendarTest, ADateOnlyWhereTheRunGivesOne) {
    platform::Runtime::Reset();
    EXPECT_FALSE(Calendar::Today());
    Calendar::Configure(std::nullopt, true);
    ASSERT_TRUE(Calendar::Today());
    EXPECT_GE(*Calendar::Today(), 20800);  // this code was written in 2027
    Calendar::Configure(1234, true);
    EXPECT_EQ(Calendar::Today(), 1234);
    Calendar::Configure(std::nullopt, false);
    EXPECT_FALSE(Calendar::Today());
    platform::Runtime::Reset();
}

struct DateCase {
    const char* text;
    int day;  // -1: not a date
};

class CalendarTextTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(CalendarTextTest, ReadsAndWritesTheCivilDate) {
    const DateCase c = GetParam();
    const std::optional<int> day = Calendar::DayFromText(c.text);
    if (c.day < 0) {
        EXPECT_FALSE(day) << c.text;
        return;
    }
    ASSERT_TRUE(day) << c.text;
    EXPECT_EQ(*day, c.day);
    EXPECT_EQ(Calendar::DayText(c.day), c.text);
}

INSTANTIATE_TEST_SUITE_P(Dates, CalendarTextTest,
                         ::testing::Values(DateCase{"1970-01-01", 0}, DateCase{"2000-03-01", 11017},
                                           DateCase{"2027-01-03", 20821},
                                           DateCase{"2028-02-29", 21243},
                                           DateCase{"2100-03-01", 47541},
                                           DateCase{"2027-02-29", -1}, DateCase{"2100-02-29", -1},
                                           DateCase{"2027-13-01", -1}, DateCase{"2027-1-03", -1},
                                           DateCase{"1969-12-31", -1},
                                           DateCase{"2027-01-03x", -1}));

}  // namespace
