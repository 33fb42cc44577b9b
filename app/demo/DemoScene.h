// The components of the demo scene (assets/Scenes/Demo.json), which shows the engine at work:
// routines, delayed calls, tweens, deferred destruction and the random source.
#pragma once

namespace dockyard {

void RegisterDemoComponents();

}  // namespace dockyard
