// Named animation states (a passenger's "Dive", "Sitting"). Playing a state restarts it; a
// state may carry a clip that is sampled on its object, looping or held at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Record.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/Assets.h"

namespace platform {

struct AnimatorState {
    std::string name;
    AssetRef<AnimationClip> clip;
    bool loop = false;

    static void Describe(RecordBuilder<AnimatorState>& r);
};

class Animator : public Component {
public:
    std::vector<AnimatorState> states;
    // Entered on the first enable when not empty.
    std::string defaultState;

    // Enters the state from its start. An unknown state logs one warning naming the object
    // and the state, and changes nothing.
    bool Play(std::string_view state);
    // Empty before the first state.
    const std::string& CurrentState() const { return current_; }
    // Seconds since the current state was entered.
    float StateTime() const { return static_cast<float>(time_); }

    static void Describe(ClassBuilder<Animator>& c);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    const AnimatorState* Find(std::string_view state) const;

    std::string current_;
    double time_ = 0;
    bool enteredDefault_ = false;
};

}  // namespace platform
