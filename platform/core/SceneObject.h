// A scene object: name, tag, layer, active flag, place in the hierarchy, transform and
// ordered components. The scene owns it; everything else holds a Ref<SceneObject>.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {

class Scene;

class SceneObject final : public Referable {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    // The scene that owns this object; nullptr for a template kept outside any scene.
    Scene* GetScene() const { return scene_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    // --- activity
    bool ActiveSelf() const { return activeSelf_; }
    // Own flag and every ancestor's. Always false outside a scene.
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyRequested() const { return destroyRequested_; }

    // --- hierarchy
    SceneObject* Parent() const { return parent_; }
    const std::vector<SceneObject*>& Children() const { return children_; }
    // With `keepWorld` the world placement stays and the local values are recomputed.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    // Direct child by name, or nullptr.
    SceneObject* FindChild(std::string_view childName) const;
    SceneObject& Root();

    // --- transform
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        Moved();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }
    Vec3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

    Vec3 Position() const;
    Quat Rotation() const;
    // World scale as the product of local scales (exact without skew, which rotated
    // non-uniform parents would introduce).
    Vec3 LossyScale() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 Forward() const { return Rotation() * Vec3::Forward(); }
    Vec3 Up() const { return Rotation() * Vec3::Up(); }
    Vec3 Right() const { return Rotation() * Vec3::Right(); }

    // --- placement watchers
    // A spatial index (the physics world) holds `delta` more (or fewer) components of this
    // object. Only a subtree that holds one has its moves queued for the index (Scene::
    // TakeMovedObjects); the rest move at no cost to it.
    void AddPlacementWatchers(int delta);
    // Components held by a spatial index in this object's subtree.
    std::uint32_t PlacementWatchersBelow() const { return watchersBelow_; }

    // --- components
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    template <class T>
    T* AddComponent();
    // Takes a component made elsewhere (the scene-file loader, the class registry).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first in hierarchy order; inactive objects
    // (and their subtrees) are skipped unless `includeInactive`.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // This object, then its parent, up to the root.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Scene;
    friend class Component;

    explicit SceneObject(Scene* scene) : scene_(scene) {}
    // Tells the scene that this subtree's world placement changed (spatial indexes listen).
    void Moved();
    // Sends a notice step to every live component, each guarded like a step.
    void Notify(void (Component::*notice)(), const char* step);

    template <class T>
    static void CollectInChildren(const SceneObject& o, bool includeInactive,
                                  std::vector<T*>& out) {
        if (!includeInactive && o.scene_ && !o.activeInHierarchy_) return;
        for (T* t : o.GetComponents<T>()) out.push_back(t);
        for (const SceneObject* child : o.children_)
            CollectInChildren(*child, includeInactive, out);
    }

    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    bool moved_ = false;  // queued in the scene's list of moved objects
    std::uint32_t watchersBelow_ = 0;
    std::size_t sceneIndex_ = 0;
};

template <class T>
T* SceneObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(AddComponent(Component::Make<T>()));
}

}  // namespace platform
