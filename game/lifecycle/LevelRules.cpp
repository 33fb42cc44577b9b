/*
 * Walks a level's object tree before play and gathers a message for each fault instead of stopping
 * at the first. AuthoredLevelProblems checks what the root alone must have, then hands the tree to
 * CheckObject, which tests one object and calls itself on the children. Both append to one vector,
 * a parent's faults before its children's.
 */
#include "game/lifecycle/LevelRules.h"

#include <cmath>
#include <cstdio>

#include "game/lifecycle/LevelProperties.h"
#include "game/solver/BoardLimit.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"

namespace dockyard {
namespace {

using platform::SceneObject;
using platform::Vec3;

// %g drops trailing zeros, so a bound reads "1000" where std::to_string would give "1000.000000".
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

// The game's own readers would take these values and misbehave later: a cell index that
// wraps, a countdown text past the range of int, a camera that sees nothing.
void CheckObject(const SceneObject& o, const std::string& where, std::vector<std::string>& out) {
    // An empty `where` starts the path at this object; each level below adds its own name after "
    // > ".
    const std::string at = where.empty() ? "\"" + o.name + "\"" : where + " > \"" + o.name + "\"";
    const auto vec = [&](const char* field, Vec3 v, float low, float high) {
        // The return leaves the lambda at the first bad component, so a vector gives one message,
        // showing all three values. The isfinite test is needed because NaN compares false with
        // both bounds and would pass.
        for (const float c : {v.x, v.y, v.z})
            if (!std::isfinite(c) || c < low || c > high) {
                char text[160];
                std::snprintf(text, sizeof text, "%s %g %g %g is outside %g to %g", field,
                              double(v.x), double(v.y), double(v.z), double(low), double(high));
                out.push_back(at + ": " + text);
                return;
            }
    };
    vec("position", o.LocalPosition(), -kMaxCoordinate, kMaxCoordinate);
    // Zero and negative scales pass; only the size is bounded.
    vec("scale", o.LocalScale(), -kMaxCoordinate, kMaxCoordinate);
    const platform::Quat q = o.LocalRotation();
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        out.push_back(at + ": rotation is not finite");
    for (const platform::BoxCollider* box : o.GetComponents<platform::BoxCollider>()) {
        vec("BoxCollider center", box->Center(), -kMaxCoordinate, kMaxCoordinate);
        vec("BoxCollider size", box->Size(), -kMaxCoordinate, kMaxCoordinate);
    }
    // Applies to a LevelProperties on any object in the tree, not just the root's.
    if (const LevelProperties* level = o.GetComponent<LevelProperties>()) {
        if (!LevelTimeAllowed(level->LevelTime))
            out.push_back(at + ": " + LevelTimeProblem(level->LevelTime));
        if (!BoardSizeAllowed(level->GridSize.x, level->GridSize.y))
            out.push_back(at + ": " + BoardSizeProblem(level->GridSize.x, level->GridSize.y));
        vec("camPos", level->camPos, -kMaxCoordinate, kMaxCoordinate);
        if (!std::isfinite(level->camPov) || level->camPov <= 0 || level->camPov > kMaxCoordinate)
            out.push_back(at + ": camPov " + Number(level->camPov) +
                          " is outside 0 (excluded) to " + Number(kMaxCoordinate));
        if (level->Par < 0)
            out.push_back(at + ": Par " + std::to_string(level->Par) + " is below 0");
    }
    for (const SceneObject* child : o.Children()) CheckObject(*child, at, out);
}

}  // namespace

std::vector<std::string> AuthoredLevelProblems(const SceneObject& root) {
    std::vector<std::string> out;
    const std::string at = "\"" + root.name + "\"";
    // The board is built from these two; without them there is nothing to play.
    if (const LevelProperties* level = root.GetComponent<LevelProperties>()) {
        if (!level->GridSpawnPoint) out.push_back(at + ": LevelProperties has no GridSpawnPoint");
    } else {
        out.push_back(at + ": the root object has no LevelProperties");
    }
    // Runs even when the root has no LevelProperties, so the remaining faults are listed along
    // with that one.
    CheckObject(root, "", out);
    return out;
}

}  // namespace dockyard
