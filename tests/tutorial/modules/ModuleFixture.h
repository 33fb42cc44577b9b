// A harness for module tests: the tutorial fixture (fixed 1/60 s clock, framework messages in a
// journal) with helpers that write small scenes of objects carrying several components, a
// canvas to put UI modules on, and a frame counter for routines.
//
//   Build({Canvas({Ui("Panel", {0, 0}, {200, 80}, {Comp("Image")})})});
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../core/TutorialFixture.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

namespace moduletest {

using tutorialtest::Json;

inline Json Comp(const std::string& type, Json fields = nullptr, const std::string& id = "") {
    Json c = {{"type", type}};
    if (!id.empty()) c["id"] = id;
    if (!fields.is_null()) c["fields"] = std::move(fields);
    return c;
}

// An object with an id equal to its name.
inline Json Obj(const std::string& name, std::vector<Json> components = {},
                std::vector<Json> children = {}, Json transform = nullptr, bool active = true) {
    Json o = {{"name", name}, {"id", name}, {"components", components}};
    if (!transform.is_null()) o["transform"] = std::move(transform);
    if (!active) o["active"] = false;
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

inline Json At(platform::Vec3 p) {
    return {{"position", {p.x, p.y, p.z}}};
}

inline Json V(platform::Vec2 v) {
    return {v.x, v.y};
}

// A rectangle's fields: anchors and pivot at `anchor`, the given size and anchored position.
inline Json Rect(platform::Vec2 anchoredPosition, platform::Vec2 size,
                 platform::Vec2 anchor = {0.5f, 0.5f}, platform::Vec2 pivot = {0.5f, 0.5f}) {
    return {{"anchorMin", V(anchor)},
            {"anchorMax", V(anchor)},
            {"pivot", V(pivot)},
            {"sizeDelta", V(size)},
            {"anchoredPosition", V(anchoredPosition)}};
}

inline Json Stretched() {
    return {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}};
}

// A UI element: a RectTransform with `rect`, then `components`.
inline Json Ui(const std::string& name, Json rect, std::vector<Json> components = {},
               std::vector<Json> children = {}, bool active = true) {
    components.insert(components.begin(), Comp("RectTransform", std::move(rect)));
    return Obj(name, std::move(components), std::move(children), nullptr, active);
}

// A screen-space canvas over the whole screen.
inline Json Canvas(std::vector<Json> children) {
    return Obj("Canvas", {Comp("Canvas"), Comp("RectTransform", Stretched())}, std::move(children));
}

inline Json Camera(platform::Vec3 position, platform::Vec3 rotation, bool orthographic = false,
                   float size = 5) {
    return {{"name", "Main Camera"},
            {"tag", "MainCamera"},
            {"transform",
             {{"position", {position.x, position.y, position.z}},
              {"rotation", {rotation.x, rotation.y, rotation.z}}}},
            {"components",
             {Comp("Camera", {{"orthographic", orthographic}, {"orthographicSize", size}})}}};
}

class ModuleFixture : public tutorialtest::TutorialFixture {
protected:
    platform::SceneObject& Named(const std::string& name) {
        platform::SceneObject* o = GetScene().FindByName(name);
        EXPECT_TRUE(o) << "no object " << name;
        return *o;
    }
    // Steps frames until `done` holds, at most `limit`; returns the frames stepped, or -1.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (done()) return n;
        }
        return -1;
    }
    // Copies a shipped picture into the test's assets folder.
    void CopySprite(const std::string& from, const std::string& to) {
        std::ifstream in(std::string(DOCKYARD_SOURCE_DIR) + "/assets/Sprites/" + from,
                         std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << from;
        folder.Write("Sprites/" + to, bytes);
    }
};

}  // namespace moduletest
