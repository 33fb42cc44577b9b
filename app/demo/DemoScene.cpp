/*
 * Two components that report their progress through the log. The bell is a single routine; the
 * boat is a chain in which each step starts the next: a delayed call, a move, a jump home and the
 * delayed destruction of the buoy, which Update then notices by polling its reference.
 */
#include "app/demo/DemoScene.h"

#include <cstdio>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/TweenSystem.h"

namespace dockyard {
namespace {

using namespace platform;

std::string Fixed(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return buffer;
}

std::string Format(Vec3 v) {
    return "(" + Fixed(v.x) + ", " + Fixed(v.y) + ", " + Fixed(v.z) + ")";
}

// Rings a bell a few times, each half a second apart.
class DemoBell : public Component {
public:
    int rings = 3;

    static void Describe(ClassBuilder<DemoBell>& c) { c.Field("rings", &DemoBell::rings); }

protected:
    void Start() override { StartRoutine(Ring()); }

private:
    // With 3 rings the waits put the lines about 0, 0.5 and 1 s after the start and the quiet line
    // near 1.5 s, since the last ring is waited out too. Zero or fewer rings go straight to the
    // end-of-frame wait.
    Routine Ring() {
        for (int i = 1; i <= rings; ++i) {
            Log::Info("bell rings " + std::to_string(i), &Object());
            co_await WaitSeconds(0.5);
        }
        co_await EndOfFrame();
        Log::Info("bell is quiet", &Object());
    }
};

// Sails out on a delayed call by name, jumps back, then sinks the buoy.
class DemoBoat : public Component {
public:
    Ref<SceneObject> buoy;

    static void Describe(ClassBuilder<DemoBoat>& c) {
        c.Field("buoy", &DemoBoat::buoy);
        // Start passes this same name to Invoke, so the two strings must change together.
        c.Operation("Sail", &DemoBoat::Sail);
    }

    void Sail() {
        float wind = Random::Range(0.5f, 1.5f);
        Log::Info("boat sails with wind " + Fixed(wind), &Object());
        // The callbacks run after Sail has returned, when the boat may be gone. They hold a
        // reference they can test, where a bare this pointer could dangle.
        Ref<DemoBoat> self(this);
        tween::Move(Object(), {3, 0, 0}, wind).SetEase(Ease::Linear).OnComplete([self] {
            if (!self) return;
            Log::Info("boat arrived at " + Format(self->Object().Position()), &self->Object());
            tween::Jump(self->Object(), {0, 0, 0}, 1.0f, 2, 1.0f).OnComplete([self] {
                if (!self) return;
                Log::Info("boat is home at " + Format(self->Object().Position()), &self->Object());
                if (SceneObject* b = self->buoy.Get()) self->Object().GetScene()->Destroy(*b, 0.5);
            });
        });
    }

protected:
    void Start() override { Invoke("Sail", 0.25f); }
    void Update() override {
        // The flag limits the message to one frame. A buoy that was never assigned reads as gone
        // too, and is reported on the first update.
        if (!buoySeenGone_ && !buoy) {
            buoySeenGone_ = true;
            Log::Info("the buoy has sunk", &Object());
        }
    }

private:
    bool buoySeenGone_ = false;
};

}  // namespace

void RegisterDemoComponents() {
    ClassRegistry::Global().Register<DemoBell>("DemoBell");
    ClassRegistry::Global().Register<DemoBoat>("DemoBoat");
}

}  // namespace dockyard
