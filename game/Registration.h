// Registers the game's component classes with the engine's class registry, so that scene
// files can name them and delayed calls and buttons can reach their operations.
#pragma once

namespace dockyard {

void RegisterGameComponents();

}  // namespace dockyard
