// Plays authored clips by name on its object and its children (a gate's opening and closing).
// Sampled on the engine's clock in the after-updates pass, so a clip's value wins over a tween
// of the same property in that frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/Assets.h"

namespace platform {

class Animation : public Component {
public:
    std::vector<AssetRef<AnimationClip>> clips;

    // Restarts the named clip from its beginning and samples that moment at once. Returns
    // false, changing nothing, when no clip has that name.
    bool Play(std::string_view clipName);
    bool HasClip(std::string_view clipName) const;
    bool IsPlaying() const { return playing_ != nullptr; }
    // The clip playing or last played; empty before the first Play.
    const std::string& CurrentClip() const { return current_; }
    // Stops where the clip is; nothing is written.
    void Stop() { playing_ = nullptr; }

    static void Describe(ClassBuilder<Animation>& c);

protected:
    void LateUpdate() override;

private:
    const AnimationClip* Find(std::string_view clipName) const;

    const AnimationClip* playing_ = nullptr;
    std::string current_;
    double time_ = 0;
};

}  // namespace platform
