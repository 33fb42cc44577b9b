// The small pieces the board's look is built from: a plain material, a child object, a mesh
// shown on it, a quarter turn towards a direction. Shared by the look's components, which
// make their scene objects in code from the level as loaded.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/media/Assets.h"
#include "platform/render/MeshRenderer.h"

namespace platform {
class SceneObject;
}

namespace dockyard::look {

// A material of one colour, made for the look rather than loaded.
platform::AssetRef<platform::Material> MaterialOf(platform::Color color, std::string name);
// A new object under `parent`, in its scene.
platform::SceneObject& Child(platform::SceneObject& parent, std::string name);
// `o` draws `mesh` in material `m`.
platform::MeshRenderer& Show(platform::SceneObject& o, platform::MeshKind mesh,
                             platform::AssetRef<platform::Material> m);
// The quarter turn about Y that takes local +X nearest to `direction`.
platform::Quat YawTowards(platform::Vec3 direction);

}  // namespace dockyard::look
