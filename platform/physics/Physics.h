// Physics queries on the current engine's world (Engine::Current().Physics()). Without a
// running engine they find nothing. The forms that take an output vector fill it instead of
// allocating, for code that queries every frame.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

namespace Physics {

constexpr float kInfinity = PhysicsWorld::kInfinity;

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
             LayerMask mask = {});
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity, LayerMask mask = {});
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                   LayerMask mask = {});
std::size_t RaycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                       float maxDistance = kInfinity, LayerMask mask = {});
std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = {});
std::size_t OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                          LayerMask mask = {});
bool CheckSphere(Vec3 center, float radius, LayerMask mask = {});

}  // namespace Physics

namespace Physics2D {

constexpr float kInfinity = PhysicsWorld::kInfinity;

RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity, LayerMask mask = {});
std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                     LayerMask mask = {});
std::size_t RaycastAll(Vec2 origin, Vec2 direction, std::vector<RaycastHit2D>& out,
                       float distance = kInfinity, LayerMask mask = {});
// The first collider in creation order touching the axis-aligned box.
Collider2D* OverlapBox(Vec2 center, Vec2 size, LayerMask mask = {});

}  // namespace Physics2D

}  // namespace platform
