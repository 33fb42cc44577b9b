// Loads that failed during a run: a scene asked for by name, or a resource game code asked for
// (a level by number). The scene goes on without it, as a player's build must, but a headless
// run that lost what it was asked to play reports the first failure and fails.
#pragma once

#include <string>
#include <string_view>

namespace platform {

class LoadFailures {
public:
    static void Record(std::string_view message);
    static int Count();
    // The first failure's message; empty when none.
    static const std::string& First();
};

}  // namespace platform
