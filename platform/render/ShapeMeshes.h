// Shapes made in code beside the unit primitives, at the size they are drawn: boat hulls per
// length (a pointed bow at +X, a square stern, sides that slope in to the keel, a flat deck),
// a lumpy rock, a wave crest and an arrow lying flat. Faces are flat-shaded.
#pragma once

#include "platform/render/PrimitiveMeshes.h"

namespace platform {

// The hull's deck height and half its width; its length is the boat's cells (less a gap).
inline constexpr float kHullDeck = 0.1f;
inline constexpr float kHullHalfWidth = 0.43f;

// Empty for the unit primitives and None.
MeshData MakeShape(MeshKind kind);

// A hull `cells` long (at least 1), centred on the origin along X.
MeshData MakeHull(int cells);

}  // namespace platform
