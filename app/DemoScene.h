// A small scene built in code that shows the engine at work (routines, delayed calls,
// tweens, deferred destruction, the random source) until the game's scenes are authored.
#pragma once

namespace platform {
class Scene;
}

namespace dockyard {

void RegisterDemoComponents();
void BuildDemoScene(platform::Scene& scene);

}  // namespace dockyard
