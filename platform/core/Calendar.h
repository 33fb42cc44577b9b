// Today's date as the number of days since 1970-01-01 UTC. A front end with a real clock
// turns the system clock on; a headless run has no date unless its command line fixes one,
// so that nothing outside the command line changes what it does.
#pragma once

#include <optional>
#include <string>

namespace platform {

class Calendar {
public:
    // Nothing when this run has no date.
    static std::optional<int> Today();
    // A fixed day wins over the system clock; neither: no date.
    static void Configure(std::optional<int> fixedDay, bool systemClock);

    // "2027-01-03" for day 20821, and back (nothing for text that is no such date); the
    // civil calendar, in integers only.
    static std::string DayText(int day);
    static std::optional<int> DayFromText(const std::string& text);
};

}  // namespace platform
