/*
 * Holds one owning pointer per service in a state object obtained from Runtime. The accessors
 * dereference these pointers without a check, which works because Install and Reset both go
 * through Replace, and Replace never leaves a slot null.
 */
#include "platform/services/Services.h"

#include <utility>

#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct Installed {
    std::unique_ptr<AnalyticsService> analytics = std::make_unique<AnalyticsService>();
    std::unique_ptr<platform::LevelEvents> levelEvents = std::make_unique<platform::LevelEvents>();
    std::unique_ptr<SocialSdk> social = std::make_unique<SocialSdk>();
};

Installed& State() {
    return Runtime::Part<Installed>();
}

// The old implementation is destroyed only after the new one is in place, so a destructor
// that reaches Services finds the new one.
template <class T>
void Replace(std::unique_ptr<T>& slot, std::unique_ptr<T> service) {
    // Must come before the swap, or the slot would be null for the next accessor call.
    if (!service) service = std::make_unique<T>();
    std::swap(slot, service);
}

}  // namespace

AnalyticsService& Services::Analytics() {
    return *State().analytics;
}
platform::LevelEvents& Services::LevelEvents() {
    return *State().levelEvents;
}
SocialSdk& Services::Social() {
    return *State().social;
}

void Services::Install(std::unique_ptr<AnalyticsService> service) {
    Replace(State().analytics, std::move(service));
}
// In a member's parameter list the bare name LevelEvents would find the accessor, hence the
// namespace.
void Services::Install(std::unique_ptr<platform::LevelEvents> service) {
    Replace(State().levelEvents, std::move(service));
}
void Services::Install(std::unique_ptr<SocialSdk> service) {
    Replace(State().social, std::move(service));
}

void Services::Reset() {
    // The typed empty pointer selects the overload; a bare nullptr would fit all three.
    Install(std::unique_ptr<AnalyticsService>());
    Install(std::unique_ptr<platform::LevelEvents>());
    Install(std::unique_ptr<SocialSdk>());
}

}  // namespace platform
