// What an object shows in the world: one primitive mesh in its world transform, drawn with a
// material. Game code swaps materials (a tile's colour) and hides models (a boat's top); the
// renderer's draw-list pass reads this and nothing else of the object.
#pragma once

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Math.h"
#include "platform/media/Assets.h"

namespace platform {

// Unit-sized primitives centred on the object: a cube of side 1, a sphere of diameter 1, a
// cylinder and a capsule of diameter 1 and height 2 along local Y, a quad of side 1 facing -Z.
// The shapes after them are drawn at their own size (ShapeMeshes.h): boat hulls of 1 to 4
// cells along local X, a rock about 1 across, a wave crest and an arrow lying flat facing +Y,
// and a ball of diameter 1 with few faces, for small round things.
enum class MeshKind {
    None = 0,
    Box = 1,
    Sphere = 2,
    Cylinder = 3,
    Capsule = 4,
    Quad = 5,
    Hull1 = 6,
    Hull2 = 7,
    Hull3 = 8,
    Hull4 = 9,
    Rock = 10,
    Wave = 11,
    Arrow = 12,
    Ball = 13,
};
inline constexpr int kMeshKindCount = 14;

template <>
struct EnumNames<MeshKind> {
    static constexpr std::pair<const char*, int> values[] = {
        {"None", 0},  {"Box", 1},   {"Sphere", 2}, {"Cylinder", 3}, {"Capsule", 4},
        {"Quad", 5},  {"Hull1", 6}, {"Hull2", 7},  {"Hull3", 8},    {"Hull4", 9},
        {"Rock", 10}, {"Wave", 11}, {"Arrow", 12}, {"Ball", 13}};
};

class MeshRenderer : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    AssetRef<Material> material;
    // Drawn when true and the component is enabled on an active object.
    bool visible = true;
    // A shape for the colour-blind option: the game sets it from the colour it shows (same
    // colour, same symbol), and the renderer draws it over the mesh when the option is on.
    // -1: no symbol.
    int symbol = -1;

    // The material's colour, white without a material.
    Color DrawColor() const;
    bool IsDrawn() const { return visible && IsActiveAndEnabled() && mesh != MeshKind::None; }

    static void Describe(ClassBuilder<MeshRenderer>& c);
};

}  // namespace platform
