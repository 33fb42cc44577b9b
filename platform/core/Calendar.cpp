/*
 * Supplies the current day as a count of days since 1970-01-01 and converts such counts to and
 * from year-month-day text. The day's source is state held by Runtime, which Configure replaces
 * and Today reads on each call. The text conversions use no state, and parsing formats its result
 * again to prove that the date exists.
 */
#include "platform/core/Calendar.h"

#include <chrono>
#include <cstdio>

#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct CalendarState {
    bool systemClock = false;
    std::optional<int> fixed;
};

}  // namespace

// A fixed day wins over the system clock; with neither set there is no day. Clock days change at
// midnight UTC, not local midnight.
std::optional<int> Calendar::Today() {
    const CalendarState& s = Runtime::Part<CalendarState>();
    if (s.fixed) return s.fixed;
    if (!s.systemClock) return std::nullopt;
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
    // Floor division: a clock before 1970 still gives the day it is in.
    const long long day = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    return int(day);
}

void Calendar::Configure(std::optional<int> fixedDay, bool systemClock) {
    CalendarState& s = Runtime::Part<CalendarState>();
    s.fixed = fixedDay;
    s.systemClock = systemClock;
}

std::string Calendar::DayText(int day) {
    // Days to the civil date (after H. Hinnant), in integers only.
    const long z = long(day) + 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years here start on 1 March, so a leap day falls last: day 0 has doy 306 and mp 10, hence 1
    // January, and y moves up to 1970.
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    const long y = yoe + era * 400 + (m <= 2);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld", y, m, d);
    return text;
}

std::optional<int> Calendar::DayFromText(const std::string& text) {
    int y = 0, m = 0, d = 0;
    char tail = 0;
    // The final %c catches leftovers: 2027-02-1x converts four items and is refused.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return std::nullopt;
    if (y < 1970 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const long yy = y - (m <= 2);
    const long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long yoe = yy - era * 400;
    const long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long day = era * 146097 + doe - 719468;
    if (DayText(int(day)) != text) return std::nullopt;  // 2027-02-30 and the like
    return int(day);
}

}  // namespace platform
