// Base of every component. The steps are all optional; the scene calls them in the order the
// frame loop (Engine::Step) lays down:
//   OnCreate  once, when the object is first active in the hierarchy
//   OnEnable  after OnCreate and on every later activation / enabling
//   Start     once, in the first start pass after creation, while active and enabled
//   Update    every frame after Start, while active and enabled
//   LateUpdate after the tweens, while active and enabled
//   OnDisable on every deactivation / disabling, and before destruction
//   OnDestroy once, when the object or component is destroyed (only if it was created)
// and two notices: OnParentChanged (SetParent) and OnActiveSelfChanged (SetActive).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Scene;
class ClassInfo;
template <class T>
class ClassBuilder;
class Collider;
class Collider2D;

namespace detail {
// A small number per class that lookups ask about, handed out at the first question.
std::uint32_t NewClassId();
template <class T>
std::uint32_t ClassId() {
    static const std::uint32_t id = NewClassId();
    return id;
}
// What is known of one component class: its own small number (dense, from 0, handed out as
// classes are first met) and the answers of IsA by class id: 1 yes, -1 no, 0 not asked yet.
struct ClassTable {
    std::uint32_t index = 0;
    std::vector<std::int8_t> answers;
};
// The table of a class by its type, found once per class (a hash lookup).
ClassTable& TableOf(const std::type_info& type);
template <class T>
ClassTable& TableFor() {
    static ClassTable& table = TableOf(typeid(T));
    return table;
}
}  // namespace detail

class Component : public Referable {
public:
    Component() = default;
    // Copies carry no identity, owner or lifecycle state; Instantiate copies authored fields
    // through the class registry instead.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& Object() const { return *object_; }
    // Shorthand for the owner's name, for log lines.
    const std::string& Name() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Active and enabled: the per-frame steps run.
    bool IsActiveAndEnabled() const;
    bool IsStarted() const { return started_; }

    // Routines. The first step runs inside this call. On an inactive object it logs one line
    // and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed call of a registered operation by name, `delay` seconds of game time from now.
    // An unknown name logs one line here.
    void Invoke(std::string_view operation, float delay);

    // The registered class, or nullptr for a class that was never registered.
    const ClassInfo* Class() const;
    // A small number of this component's own class, the same for every component of it and
    // different for every other class (dense, from 0): per-class answers can be kept in a
    // plain array by it.
    std::uint32_t ClassIndex() const {
        KnowOwnClass();
        return class_->index;
    }
    std::string ClassName() const;

    // This component as a T (its own class or one it derives from), else nullptr: what
    // dynamic_cast answers, but asked once per pair of classes and then read from a table of
    // the component's class, as lookups by class run every frame. The engine runs on one
    // thread.
    template <class T>
    T* As() {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, Component>) {
            return this;
        } else if constexpr (requires(Component * c) { static_cast<T*>(c); }) {
            const bool is = IsA(detail::ClassId<U>(), [](const Component& c) {
                return dynamic_cast<const U*>(&c) != nullptr;
            });
            return is ? static_cast<T*>(this) : nullptr;
        } else {
            return dynamic_cast<T*>(this);  // an interface beside Component: no table
        }
    }
    template <class T>
    const T* As() const {
        return const_cast<Component*>(this)->As<const T>();
    }

    // Contact-begin callbacks, sent to every component of both objects; `other` is the other
    // side's collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(Collider2D& /*other*/) {}
    // The primary button went down on this object's collider, and later up again (wherever
    // the pointer then is).
    virtual void OnPointerPress() {}
    virtual void OnPointerRelease() {}

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Reaching these base steps tells the scene that the component's class has no per-frame
    // step of its own, and the passes skip it from then on; overrides never call them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object was given another parent (SceneObject::SetParent); the new one is in place.
    virtual void OnParentChanged() {}
    // The object's own active flag was switched (SetActive, after the enable or disable
    // steps it caused). Sent to every component of the object, created yet or not.
    virtual void OnActiveSelfChanged() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class ClassRegistry;

    // Makes a T that knows its class from the start, with no lookup.
    template <class T>
    static std::unique_ptr<T> Make() {
        auto made = std::make_unique<T>();
        made->class_ = &detail::TableFor<T>();
        return made;
    }

    using Probe = bool (*)(const Component&);
    bool IsA(std::uint32_t classId, Probe probe) const {
        if (class_ && classId < class_->answers.size())
            if (const std::int8_t known = class_->answers[classId]) return known > 0;
        return LearnIsA(classId, probe);
    }
    bool LearnIsA(std::uint32_t classId, Probe probe) const;
    // Finds the class's table while the component is whole (typeid of a component under
    // construction or destruction names a base), for a component not made by Make.
    void KnowOwnClass() const {
        if (!class_) class_ = &detail::TableOf(typeid(*this));
    }

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableSent_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;  // in the scene's list for the next start pass
    bool noUpdate_ = false;     // the class has no Update, nor LateUpdate, of its own
    bool noLateUpdate_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    std::vector<RoutineHandle> routines_;  // pruned as routines end
    // This component's class: shared by every component of it; set by Make, or found at the
    // first question.
    mutable detail::ClassTable* class_ = nullptr;
    std::size_t sceneIndex_ = 0;  // place in the scene's creation-order list
    // Places in the scene's lists of components with a per-frame step of their own.
    std::size_t updateIndex_ = 0;
    std::size_t lateIndex_ = 0;
};

}  // namespace platform
