// An authored animation clip: key-frame tracks on the local transforms of an object and its
// children. Loaded from JSON files under assets/ (see Resources::LoadAnimationClip):
//   {"name": "Gate", "length": 0.5,
//    "tracks": [{"path": "Door/Leaf", "property": "localEulerAngles",
//                "keys": [[0, [0, 0, 0]], [0.5, [0, 90, 0]]]}]}
// Values are linear between keys and held before the first and after the last.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

class SceneObject;

enum class AnimatedProperty { LocalPosition, LocalEulerAngles, LocalScale };

struct AnimationClip {
    struct Key {
        float time = 0;
        Vec3 value;
    };
    struct Track {
        std::string path;  // child names below the animated object, "/"-separated; "" = itself
        AnimatedProperty property = AnimatedProperty::LocalPosition;
        std::vector<Key> keys;  // ascending time
        Vec3 ValueAt(float time) const;
    };

    std::string name;  // what Play names; the file's stem unless the file says otherwise
    std::string path;
    float length = 0;
    std::vector<Track> tracks;

    // Writes every track's value at `time` onto `root` and its children. Tracks whose path
    // names no child are skipped.
    void Apply(SceneObject& root, float time) const;

    // Parses a clip file's text; on failure returns false with a message naming the place.
    static bool Parse(std::string_view text, AnimationClip& out, std::string& error);
};

}  // namespace platform
