// The engine: one scene, the clock and the schedulers that hang off the frame. Front ends
// drive it through Step ("advance one frame with this delta") and draw in between.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/TweenSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

struct ScreenSize {
    int width = 1080;
    int height = 1920;
};

// Pixels at the screen's edges that a notch, rounded corners or a system bar may cover (a
// phone's safe-area insets); zero where the front end has none.
struct ScreenInsets {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    bool operator==(const ScreenInsets&) const = default;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that static services (tweens, lookups by class) act on: the most recently
    // constructed one that is still alive (see Runtime).
    static Engine& Current();
    static Engine* CurrentOrNull();

    Scene& GetScene() { return *scene_; }
    Clock& GetClock() { return clock_; }
    RoutineScheduler& Routines() { return routines_; }
    DelayedCalls& Delayed() { return delayed_; }
    TweenSystem& Tweens() { return tweens_; }
    PhysicsWorld& Physics() { return physics_; }
    ScreenSize& Screen() { return screen_; }
    // The screen-space interface keeps inside these (see Canvas).
    ScreenInsets& SafeInsets() { return safeInsets_; }
    Input& GetInput() { return input_; }

    // Runs `build` at the start of the next frame. It replaces the scene's content: it calls
    // Scene::Clear (every object disabled and destroyed) once it knows the new content can be
    // built, so a scene that fails to load leaves the old one running.
    void RequestSceneLoad(std::function<void(Scene&)> build);

    // One frame, in this order:
    //   1 time                      8 routines waiting seconds or the next frame
    //   2 pending scene load        9 tweens
    //   3 start pass               10 after-updates pass
    //   4 input (hook + Input)     11 draw (hook)
    //   5 physics contacts         12 routines waiting for the end of the frame
    //   6 update pass              13 destruction of what was requested
    //   7 delayed calls due
    void Step(double delta);

    // Front ends and later engine services plug in here.
    std::function<void()> onInput;
    std::function<void()> onContacts;
    std::function<void()> onDraw;

private:
    Clock clock_;
    RoutineScheduler routines_{clock_};
    DelayedCalls delayed_;
    TweenSystem tweens_{clock_};
    ScreenSize screen_;
    ScreenInsets safeInsets_;
    Input input_;
    // Before the scene: colliders leave the world while the scene is torn down.
    PhysicsWorld physics_;
    std::unique_ptr<Scene> scene_;
    std::function<void(Scene&)> pendingLoad_;
};

}  // namespace platform
