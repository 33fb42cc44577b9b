// The runner's --daily-level: makes the daily level of a day as the game does and writes its
// level file, byte for byte what the game loads, so that another build (the page) can be
// checked against it.
#pragma once

#include <cstdio>

namespace dockyard {

// The level file to `out`, one line on what it took to `err`; 0, or 1 when the day's budget
// made no level.
int RunDailyLevel(int day, std::FILE* out, std::FILE* err);

}  // namespace dockyard
