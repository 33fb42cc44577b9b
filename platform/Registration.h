// Registers every component class of the engine (physics, UI, media) for scene files and
// calls by name.
#pragma once

namespace platform {

void RegisterEngineComponents();

}  // namespace platform
