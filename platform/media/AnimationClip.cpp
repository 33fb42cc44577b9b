/*
 * Turns JSON clip text into tracks of timed keys, then poses an object tree from them. Parse
 * checks structure, property names and key order up front, which lets Apply and ValueAt run
 * without error paths. Apply is given a time by its caller and keeps no playback state, so one
 * clip can drive several objects at once. For each track it walks the path to a child,
 * interpolates the keys and sets one local transform property.
 */
#include "platform/media/AnimationClip.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"

namespace platform {

// Times at or outside the first and last keys return early, so the search below only sees times
// strictly between them. A track without keys gives a default Vec3.
Vec3 AnimationClip::Track::ValueAt(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key strictly later than the time. The early returns guarantee that it exists
    // and has a predecessor. When keys share a time the last of them becomes the start: with keys
    // at 0, 0.5, 0.5 and 1, time 0.5 starts from the second 0.5 key.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.time - a.time;
    // Fraction of the way from a to b. With keys 0 at time 0 and 90 at time 0.5, time 0.25 gives
    // 0.5 and a value of 45. Each component is blended on its own, so Euler angles turn through
    // the authored numbers and not along the shortest arc.
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

namespace {

// Descends one child name per "/"-separated part, so "Door/Leaf" looks up Door, then Leaf below
// it. An empty path returns the root itself, and the walk ends with null at the first name not
// found.
SceneObject* FindPath(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    while (!path.empty() && at) {
        std::size_t slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

// Throws with the place in the message; Parse catches it and turns it into its error text.
Vec3 ReadVec3(const nlohmann::json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
        !v[2].is_number())
        throw std::runtime_error("expected [x, y, z] at " + where);
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

}  // namespace

void AnimationClip::Apply(SceneObject& root, float time) const {
    for (const Track& track : tracks) {
        SceneObject* target = FindPath(root, track.path);
        // Paths are resolved on each call, so a child that is missing now is picked up once it
        // exists.
        if (!target) continue;
        Vec3 v = track.ValueAt(time);
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                target->SetLocalPosition(v);
                break;
            case AnimatedProperty::LocalEulerAngles:
                target->SetLocalEulerAngles(v);
                break;
            case AnimatedProperty::LocalScale:
                target->SetLocalScale(v);
                break;
        }
    }
}

// Checks throw and the single catch turns them, along with the JSON library's own exceptions, into
// a false return and a message. Fields are written to out as they are read and tracks are
// appended, so pass a fresh clip and use it only after a true return.
bool AnimationClip::Parse(std::string_view text, AnimationClip& out, std::string& error) {
    try {
        auto doc = nlohmann::json::parse(text);
        if (!doc.is_object()) throw std::runtime_error("expected an object at the top");
        if (doc.contains("name")) {
            if (!doc["name"].is_string()) throw std::runtime_error("expected a string at /name");
            out.name = doc["name"].get<std::string>();
        }
        if (!doc.contains("length") || !doc["length"].is_number() ||
            doc["length"].get<double>() < 0)
            throw std::runtime_error("expected a length of 0 or more seconds at /length");
        out.length = doc["length"].get<float>();
        // A clip without tracks is valid: it has a length but poses nothing.
        const auto& tracks = doc.value("tracks", nlohmann::json::array());
        if (!tracks.is_array()) throw std::runtime_error("expected a list at /tracks");
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            std::string at = "/tracks/" + std::to_string(i);
            const auto& t = tracks[i];
            if (!t.is_object()) throw std::runtime_error("expected an object at " + at);
            Track track;
            if (t.contains("path")) {
                if (!t["path"].is_string())
                    throw std::runtime_error("expected a string at " + at + "/path");
                track.path = t["path"].get<std::string>();
            }
            std::string property = t.value("property", std::string());
            if (property == "localPosition")
                track.property = AnimatedProperty::LocalPosition;
            else if (property == "localEulerAngles")
                track.property = AnimatedProperty::LocalEulerAngles;
            else if (property == "localScale")
                track.property = AnimatedProperty::LocalScale;
            else
                throw std::runtime_error(
                    "expected \"localPosition\", \"localEulerAngles\" or "
                    "\"localScale\" at " +
                    at + "/property");
            const auto& keys = t.value("keys", nlohmann::json::array());
            if (!keys.is_array() || keys.empty())
                throw std::runtime_error("expected a non-empty list at " + at + "/keys");
            for (std::size_t k = 0; k < keys.size(); ++k) {
                std::string kat = at + "/keys/" + std::to_string(k);
                const auto& key = keys[k];
                if (!key.is_array() || key.size() != 2 || !key[0].is_number())
                    throw std::runtime_error("expected [time, [x, y, z]] at " + kat);
                Key parsed{key[0].get<float>(), ReadVec3(key[1], kat + "/1")};
                // ValueAt's binary search relies on this order. Equal times are allowed and make
                // the value jump at that moment.
                if (!track.keys.empty() && parsed.time < track.keys.back().time)
                    throw std::runtime_error("key times must not decrease, at " + kat);
                track.keys.push_back(parsed);
            }
            out.tracks.push_back(std::move(track));
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace platform
