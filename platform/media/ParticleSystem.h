// A burst of particles (a splash): emitted at the object's world position in random
// directions, moving under gravity, each living `lifetime` seconds. The renderer draws
// Particles(); nothing else reads them.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class ParticleSystem : public Component {
public:
    float lifetime = 1;
    int emitCount = 12;
    float startSpeed = 2;
    float startSize = 0.1f;
    Color color;
    float gravity = 9.81f;
    bool playOnEnable = true;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
    };

    // Emits a new burst; particles of an earlier burst live on.
    void Play();
    // Removes every particle.
    void Stop() { particles_.clear(); }
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    static void Describe(ClassBuilder<ParticleSystem>& c);

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::vector<Particle> particles_;
};

}  // namespace platform
