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

    // A scene asked for by name that could not be loaded (recorded as above too): the scene
    // before it stays, but what the player expected is not there, so a front end shows this
    // message until a later scene loads. Empty when the last scene asked for loaded.
    static void RecordScene(std::string_view message);
    static void SceneLoaded();
    static const std::string& SceneFailure();
};

}  // namespace platform
