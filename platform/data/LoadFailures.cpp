/*
 * Keeps the failure count, the first message and the current scene failure in one Runtime part.
 */
#include "platform/data/LoadFailures.h"

#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct Failures {
    int count = 0;
    std::string first;
    std::string scene;
};

Failures& State() {
    return Runtime::Part<Failures>();
}

}  // namespace

void LoadFailures::Record(std::string_view message) {
    Failures& state = State();
    // The count is compared before it goes up, so later messages add to it without replacing the
    // first.
    if (state.count++ == 0) state.first = std::string(message);
}

int LoadFailures::Count() {
    return State().count;
}

const std::string& LoadFailures::First() {
    return State().first;
}

void LoadFailures::RecordScene(std::string_view message) {
    Record(message);
    State().scene = std::string(message);
}

void LoadFailures::SceneLoaded() {
    // The count and first message stay.
    State().scene.clear();
}

const std::string& LoadFailures::SceneFailure() {
    return State().scene;
}

}  // namespace platform
