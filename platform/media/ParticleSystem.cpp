/*
 * Simulates bursts of particles in one list that Play appends to and Update moves, ages and trims.
 * Positions are in world space and copied at emission, so particles do not follow the object
 * afterwards.
 */
#include "platform/media/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

namespace platform {

void ParticleSystem::Play() {
    Vec3 origin = Object().Position();
    // A negative count would become a huge size in the reserve below.
    int count = std::max(0, emitCount);
    particles_.reserve(particles_.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Uniform on the upper half sphere: a splash goes up and out, never into the ground.
        float z = Random::Range(0.0f, 1.0f);
        float angle = Random::Range(0.0f, 6.2831853f);
        // Radius of the unit sphere's horizontal slice at height z: 0.6 gives 0.8. Equal height
        // bands of a sphere have equal area, so a uniform z spreads directions evenly.
        float r = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 direction{r * std::cos(angle), z, r * std::sin(angle)};
        particles_.push_back({origin, direction * startSpeed, 0});
    }
}

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Update() {
    if (particles_.empty()) return;
    float dt = Engine::Current().GetClock().DeltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move uses the new speed: upward 2 with gravity
        // 9.81 and dt 0.1 becomes 1.019 and rises 0.1019.
        p.velocity.y -= gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Lifetime is read live, so changing it also affects particles already in flight.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
    c.Field("lifetime", &ParticleSystem::lifetime);
    c.Field("emitCount", &ParticleSystem::emitCount);
    c.Field("startSpeed", &ParticleSystem::startSpeed);
    c.Field("startSize", &ParticleSystem::startSize);
    c.Field("color", &ParticleSystem::color);
    c.Field("gravity", &ParticleSystem::gravity);
    c.Field("playOnEnable", &ParticleSystem::playOnEnable);
}

}  // namespace platform
