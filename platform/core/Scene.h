// The scene: owns every scene object and component, runs their lifecycle steps and answers
// lookups. The frame order that calls these passes lives in Engine::Step alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace platform {

class Scene {
public:
    // A dormant scene holds objects that never become active and never run a step: loaded
    // templates and files being staged.
    struct Dormant {};

    Scene() = default;
    explicit Scene(Dormant) : dormant_(true) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A new active object at the root (or under `parent`), with no components yet.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

    // Copies `original`'s whole tree (it may live in this scene or be a template outside any
    // scene). References inside the copy are remapped to the copies. Creation and enable
    // steps of the copy run inside this call when it is active.
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Copies several root trees at once (a scene file, a template with several roots), so
    // that references between them point to the copies too. Every copy is active before the
    // first creation step; then the steps run object by object, tree after tree, in the
    // order given, so a step may look up an object of a later tree.
    std::vector<SceneObject*> InstantiateAll(const std::vector<SceneObject*>& originals);
    bool IsDormant() const { return dormant_; }

    // Requests destruction at the end of the frame at least `delay` seconds from now.
    void Destroy(SceneObject& object, double delay = 0);
    void Destroy(Component& component, double delay = 0);

    // The first active object with a component of class T, in creation order.
    template <class T>
    T* FindFirstActive() const {
        for (Component* c : components_)
            if (c && !c->destroyed_ && c->object_->activeInHierarchy_)
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
    // The first active object carrying `tag`, in creation order.
    SceneObject* FindWithTag(std::string_view tag) const;
    SceneObject* FindByName(std::string_view name) const;  // active or not, for tools and tests

    std::vector<SceneObject*> Roots() const;
    std::size_t ObjectCount() const;
    // Grows whenever what FindFirstActive can answer may have changed: a component added or
    // destroyed, an object's activity switched. A caller that found nothing can keep that
    // answer while the count stands.
    std::uint64_t Changes() const { return changes_; }

    // --- frame passes, called by Engine::Step in the documented order
    void RunStartPass();
    void RunUpdatePass();
    void RunLateUpdatePass();
    // Destroys what is due at `now`; returns whether anything was destroyed.
    bool RunDestroyPass(double now);
    // Disables and destroys every object (scene replacement, shutdown).
    void Clear();

    // Wraps a step so that an error in one component never stops the frame: a missing
    // reference or any other exception is logged with the object and ignored. A missing
    // reference is named and counted instead of logged every time (see MissingReferences).
    template <class F>
    static void Guarded(Component& c, const char* step, F&& fn) {
        try {
            fn();
        } catch (const MissingReference& e) {
            ReportMissingReference(c, step, e);
        } catch (const std::exception& e) {
            ReportStepError(c, step, e.what());
        } catch (...) {
            ReportStepError(c, step, "unknown error");
        }
    }

    // --- used by SceneObject and Component
    void OnAddComponent(Component& c);
    void ActivationChanged(SceneObject& root);
    void EnabledChanged(Component& c);
    double Now() const;
    // Objects whose world placement changed since the last call (their subtrees moved with
    // them), in the order they first moved. Destroyed ones are left out. The list is the
    // scene's own (no allocation per frame) and holds until the next call.
    const std::vector<SceneObject*>& TakeMovedObjects();
    void QueueMoved(SceneObject& o) { moved_.push_back(Ref<SceneObject>(o)); }
    // The engine whose routines, delayed calls and clock this scene's components use.
    class Engine* GetEngine() const {
        return engine_;
    }
    void SetEngine(class Engine* engine);

private:
    struct PendingDestroy {
        Ref<SceneObject> object;
        Ref<Component> component;
        double due;
    };

    static void ReportStepError(Component& c, const char* step, const char* what);
    static void ReportMissingReference(Component& c, const char* step, const MissingReference& e);
    void Register(Component& c);
    SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, class RefRemap& remap,
                          std::vector<Component*>& made);
    void CreateAndEnable(Component& c);
    // Activity changes below `root`: the flags first (ActivationChanged), then the steps.
    void SettleActivation(SceneObject& root, std::vector<Ref<SceneObject>>& changed);
    void SendActivationSteps(const std::vector<Ref<SceneObject>>& changed);
    void SendDisable(Component& c);
    void DestroyObjectNow(SceneObject& object);
    // Disable and destruction steps of `object`'s subtree, children first; lists what it
    // destroyed in `gone`, to be freed once every step has run.
    void RunDestroySteps(SceneObject& object, std::vector<SceneObject*>& gone);
    void DestroyComponentNow(Component& c);
    void Detach(SceneObject& object);
    void Compact();
    // The components a per-frame pass walks: enabled on an active object (their enable step
    // sent) and not known to lack the step, in creation order; null once removed. Kept as
    // components are switched on and off, so that components without the step, or on
    // inactive objects (closed panels), cost a frame nothing.
    struct StepList {
        explicit StepList(std::size_t Component::*slot) : slot(slot) {}
        std::vector<Component*> entries;
        std::size_t Component::*slot;  // the component's place in `entries`
        bool gaps = false;
        // A pass walking the list: its place and its end, which insertions keep right.
        bool walking = false;
        std::size_t at = 0, end = 0;

        bool Holds(const Component& c) const {
            return c.*slot < entries.size() && entries[c.*slot] == &c;
        }
        void Insert(Component& c);
        void Remove(Component& c);
        void Compact();
    };
    void Unlist(Component& c);
    void RunPass(StepList& list, bool Component::*none, void (Component::*step)(),
                 const char* name);

    std::string name_;
    class Engine* engine_ = nullptr;
    std::uint64_t changes_ = 0;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order; null once removed
    std::vector<Component*> components_;                 // creation order; null once removed
    StepList updaters_{&Component::updateIndex_};
    StepList lateUpdaters_{&Component::lateIndex_};
    std::vector<Ref<Component>> startQueue_;  // enabled, not started: the start pass's work
    std::vector<Ref<Component>> startRound_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<Ref<SceneObject>> moved_;
    std::vector<SceneObject*> movedOut_;
    std::vector<SceneObject*> goneScratch_;
    bool needsCompaction_ = false;
    bool clearing_ = false;
    bool dormant_ = false;
};

}  // namespace platform
