/*
 * Keeps a tree of objects that store local transforms, and works out world values by walking the
 * parent chain each time they are asked for, so no world value can go stale. Setters change the
 * object first and then report it: Moved queues the object with the scene, while SetActive and
 * SetParent have the scene update activation before components hear of it through Notify. Objects
 * without a scene, or already destroyed, still change but report nothing. The count in
 * watchersBelow_ decides whether a move is worth queueing.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace platform {

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_ || destroyed_) return;
    scene_->ActivationChanged(*this);
    Notify(&Component::OnActiveSelfChanged, "OnActiveSelfChanged");
}

void SceneObject::Notify(void (Component::*notice)(), const char* step) {
    // A notice may destroy this object; the weak reference then turns false and ends the loop
    // before components_ is read again.
    Ref<SceneObject> live(this);
    // Index loop: the notice may add components.
    for (std::size_t i = 0; live && i < components_.size(); ++i) {
        // Refers to the component itself, not to its slot in the vector, so it stays valid if the
        // notice adds components and the vector reallocates.
        Component& c = *components_[i];
        if (!c.destroyed_) Scene::Guarded(c, step, [&] { (c.*notice)(); });
    }
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object would mean a cycle, and every later walk
    // to the root would never end.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("cannot parent an object under itself or its own descendant", this);
            return;
        }
    }
    if (parent && parent->scene_ != scene_) {
        Log::Error("cannot parent an object under an object of another scene", this);
        return;
    }
    // World values must be read while the old parent is still linked, since they are computed
    // through it.
    Vec3 worldPosition = Position();
    Quat worldRotation = Rotation();
    Vec3 worldScale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The subtree's watchers leave the old ancestors' counts for the new ones'.
    for (SceneObject* o = parent_; o && watchersBelow_; o = o->parent_)
        o->watchersBelow_ -= std::min(o->watchersBelow_, watchersBelow_);
    // From here the world setters below compute against the new parent.
    parent_ = parent;
    for (SceneObject* o = parent_; o && watchersBelow_; o = o->parent_)
        o->watchersBelow_ += watchersBelow_;
    if (parent) parent->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        localScale_ = parent ? DivideSafe(worldScale, parent->LossyScale()) : worldScale;
    }
    // Needed when keepWorld is false; otherwise SetPosition may have queued the object already and
    // moved_ makes this a no-op.
    Moved();
    if (!scene_ || destroyed_) return;
    scene_->ActivationChanged(*this);
    Notify(&Component::OnParentChanged, "OnParentChanged");
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
    for (SceneObject* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

SceneObject& SceneObject::Root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Vec3 SceneObject::Position() const {
    Vec3 p = localPosition_;
    // Each level scales, rotates, then shifts. With no rotation, local x 1 under a parent at x 5
    // with scale 2 gives 1 * 2 + 5 = 7.
    for (const SceneObject* o = parent_; o; o = o->parent_)
        p = o->localRotation_ * Scale(o->localScale_, p) + o->localPosition_;
    return p;
}

Quat SceneObject::Rotation() const {
    Quat q = localRotation_;
    for (const SceneObject* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
    return q;
}

Vec3 SceneObject::LossyScale() const {
    Vec3 s = localScale_;
    for (const SceneObject* o = parent_; o; o = o->parent_) s = Scale(o->localScale_, s);
    return s;
}

void SceneObject::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Moved();
}

void SceneObject::SetRotation(Quat world) {
    localRotation_ = (parent_ ? parent_->Rotation().Inverse() * world : world).Normalized();
    Moved();
}

// Updates this object and all its ancestors. A decrease stops at zero, as the count is unsigned: 2
// with delta -3 becomes 0, not a huge number.
void SceneObject::AddPlacementWatchers(int delta) {
    for (SceneObject* o = this; o; o = o->parent_) {
        if (delta < 0)
            o->watchersBelow_ -= std::min(o->watchersBelow_, static_cast<std::uint32_t>(-delta));
        else
            o->watchersBelow_ += static_cast<std::uint32_t>(delta);
    }
}

void SceneObject::Moved() {
    if (moved_ || !scene_ || destroyed_ || watchersBelow_ == 0) return;
    moved_ = true;
    scene_->QueueMoved(*this);
}

Vec3 SceneObject::TransformPoint(Vec3 local) const {
    Vec3 p = local;
    for (const SceneObject* o = this; o; o = o->parent_)
        p = o->localRotation_ * Scale(o->localScale_, p) + o->localPosition_;
    return p;
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
    // Undo each level from the root down; recursion instead of a list of the chain, so that
    // moving a child (SetPosition, a tween) allocates nothing.
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Reverses TransformPoint's steps in opposite order: unshift, unrotate, unscale. World x 7
    // gives (7 - 5) / 2 = 1.
    return DivideSafe(localRotation_.Inverse() * (p - localPosition_), localScale_);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner is set before the scene hears of the component, so code run from OnAddComponent
    // can reach its object.
    c->object_ = this;
    c->KnowOwnClass();
    components_.push_back(std::move(component));
    if (scene_ && !destroyed_) scene_->OnAddComponent(*c);
    return c;
}

}  // namespace platform
