#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MissingReferences.h"
#include "platform/core/RefRemap.h"

namespace platform {

Scene::~Scene() {
    Clear();
}

void Scene::SetEngine(Engine* engine) {
    engine_ = engine;
}

double Scene::Now() const {
    return engine_ ? engine_->GetClock().Time() : 0.0;
}

void Scene::ReportStepError(Component& c, const char* step, const char* what) {
    Log::Error(c.ClassName() + "." + step + ": " + what, c.object_);
}

void Scene::ReportMissingReference(Component& c, const char* step, const MissingReference& e) {
    MissingReferences::Report(c, step, e);
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(this));
    SceneObject& o = *owned;
    o.name = std::move(name);
    o.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    o.activeInHierarchy_ = !dormant_ && o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    return o;
}

void Scene::Register(Component& c) {
    c.sceneIndex_ = components_.size();
    components_.push_back(&c);
    ++changes_;
}

void Scene::StepList::Insert(Component& c) {
    if (Holds(c)) return;
    // By creation order; a new component goes last, so this is mostly a push.
    std::size_t p = entries.size();
    while (p > 0 && (!entries[p - 1] || entries[p - 1]->sceneIndex_ > c.sceneIndex_)) --p;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(p), &c);
    for (std::size_t k = p; k < entries.size(); ++k)
        if (entries[k]) entries[k]->*slot = k;
    if (!walking) return;
    // Earlier than the pass's place: not run in this pass, as before it was listed; later:
    // reached in this pass.
    if (p <= at) ++at;
    ++end;
}

void Scene::StepList::Remove(Component& c) {
    if (!Holds(c)) return;
    entries[c.*slot] = nullptr;
    gaps = true;
}

void Scene::StepList::Compact() {
    if (!gaps || walking) return;
    gaps = false;
    std::erase(entries, nullptr);
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k]->*slot = k;
}

void Scene::Unlist(Component& c) {
    updaters_.Remove(c);
    lateUpdaters_.Remove(c);
}

void Scene::OnAddComponent(Component& c) {
    Register(c);
    if (c.object_->activeInHierarchy_) CreateAndEnable(c);
}

void Scene::CreateAndEnable(Component& c) {
    if (c.destroyed_ || !c.object_->activeInHierarchy_) return;
    if (!c.created_) {
        c.created_ = true;
        Guarded(c, "OnCreate", [&] { c.OnCreate(); });
    }
    // The creation step may have switched the object or component off.
    if (c.enabled_ && !c.enableSent_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
        c.enableSent_ = true;
        if (!c.noUpdate_) updaters_.Insert(c);
        if (!c.noLateUpdate_) lateUpdaters_.Insert(c);
        // Only now can it start: the start pass looks at these alone, so components of
        // inactive objects cost it nothing.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.emplace_back(c);
        }
        Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    }
}

void Scene::SendDisable(Component& c) {
    if (!c.enableSent_) return;
    c.enableSent_ = false;
    Unlist(c);
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

void Scene::ActivationChanged(SceneObject& root) {
    std::vector<Ref<SceneObject>> changed;
    SettleActivation(root, changed);
    SendActivationSteps(changed);
}

void Scene::SettleActivation(SceneObject& root, std::vector<Ref<SceneObject>>& changed) {
    // Every flag first, so that steps see a consistent hierarchy; parents before children.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        bool now = !dormant_ && o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;  // the subtree below keeps its state too
        o->activeInHierarchy_ = now;
        ++changes_;
        changed.emplace_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
}

void Scene::SendActivationSteps(const std::vector<Ref<SceneObject>>& changed) {
    // Handles: an earlier object's step may switch a later one off again, or clear the scene.
    for (const Ref<SceneObject>& live : changed) {
        SceneObject* o = live.Get();
        // Index loops: a step may add components to its own object.
        for (std::size_t i = 0; live && i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (o->activeInHierarchy_) {
                CreateAndEnable(c);
            } else {
                c.StopAllRoutines();
                SendDisable(c);
            }
        }
    }
}

void Scene::EnabledChanged(Component& c) {
    if (!c.created_ || !c.object_->activeInHierarchy_ || c.destroyed_) return;
    if (c.enabled_)
        CreateAndEnable(c);
    else
        SendDisable(c);
}

SceneObject& Scene::CopyTree(const SceneObject& original, SceneObject* parent, RefRemap& remap,
                             std::vector<Component*>& made) {
    SceneObject& copy = CreateObject(original.name, nullptr);
    copy.tag = original.tag;
    copy.layer = original.layer;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = false;  // steps run once the whole copy is wired
    copy.localPosition_ = original.localPosition_;
    copy.localRotation_ = original.localRotation_;
    copy.localScale_ = original.localScale_;
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    }
    remap.Add(original.Slot(), copy.Slot());
    for (const auto& source : original.components_) {
        if (source->destroyed_) continue;
        const ClassInfo* info = source->Class();
        if (!info) {
            Log::Error(
                "cannot copy a component of an unregistered class (" + source->ClassName() + ")",
                &original);
            continue;
        }
        std::unique_ptr<Component> c = info->Create();
        for (const FieldInfo* f : info->Fields()) f->copy(*source, *c);
        c->enabled_ = source->enabled_;
        c->object_ = &copy;
        c->KnowOwnClass();
        remap.Add(source->Slot(), c->Slot());
        made.push_back(c.get());
        copy.components_.push_back(std::move(c));
        Register(*made.back());
    }
    for (const SceneObject* child : original.children_) CopyTree(*child, &copy, remap, made);
    return copy;
}

SceneObject& Scene::Instantiate(const SceneObject& original, SceneObject* parent) {
    RefRemap remap;
    std::vector<Component*> made;
    // Attached only once complete: `parent` may lie inside `original`, whose children the copy
    // walks.
    SceneObject& copy = CopyTree(original, nullptr, remap, made);
    if (parent) {
        copy.parent_ = parent;
        parent->children_.push_back(&copy);
    }
    for (Component* c : made)
        for (const FieldInfo* f : c->Class()->Fields())
            if (f->remap) f->remap(*c, remap);
    ActivationChanged(copy);
    return copy;
}

std::vector<SceneObject*> Scene::InstantiateAll(const std::vector<SceneObject*>& originals) {
    RefRemap remap;
    std::vector<Component*> made;
    std::vector<SceneObject*> copies;
    for (const SceneObject* original : originals)
        copies.push_back(&CopyTree(*original, nullptr, remap, made));
    for (Component* c : made)
        for (const FieldInfo* f : c->Class()->Fields())
            if (f->remap) f->remap(*c, remap);
    // The whole set is present and active before the first creation step, so that a step may
    // find (by class or tag) an object of a later tree.
    std::vector<Ref<SceneObject>> changed;
    for (SceneObject* copy : copies) SettleActivation(*copy, changed);
    SendActivationSteps(changed);
    return copies;
}

void Scene::Destroy(SceneObject& object, double delay) {
    if (object.destroyed_ || object.scene_ != this) return;
    if (delay <= 0) object.destroyRequested_ = true;
    pendingDestroy_.push_back({Ref<SceneObject>(object), {}, Now() + delay});
}

void Scene::Destroy(Component& component, double delay) {
    if (component.destroyed_) return;
    if (delay <= 0) component.destroyRequested_ = true;
    pendingDestroy_.push_back({{}, Ref<Component>(component), Now() + delay});
}

bool Scene::RunDestroyPass(double now) {
    bool any = false;
    // Destruction steps may request more destruction; those due now go in this pass too.
    std::vector<PendingDestroy> later;
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        PendingDestroy p = pendingDestroy_[i];
        if (now + Clock::kTolerance < p.due) {
            later.push_back(p);
            continue;
        }
        if (SceneObject* o = p.object.Get()) {
            DestroyObjectNow(*o);
            any = true;
        } else if (Component* c = p.component.Get()) {
            DestroyComponentNow(*c);
            any = true;
        }
    }
    pendingDestroy_.swap(later);
    if (any || needsCompaction_) Compact();
    return any;
}

void Scene::DestroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    c.StopAllRoutines();
    SendDisable(c);
    if (c.created_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
    c.destroyed_ = true;
    ++changes_;
    MissingReferences::Settle(c);
    c.StopAllRoutines();  // in case the destruction step started one
    components_[c.sceneIndex_] = nullptr;
    Unlist(c);
    needsCompaction_ = true;
    auto& list = c.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees the component
}

void Scene::DestroyObjectNow(SceneObject& object) {
    if (object.destroyed_) return;
    // Nothing is freed until every step of the subtree has run, so the steps may still read
    // any part of it, and a parent's list of children is dropped whole instead of child by
    // child (which made a wide parent quadratic).
    std::vector<SceneObject*>& gone = goneScratch_;
    const std::size_t first = gone.size();  // a destruction step may destroy another tree
    RunDestroySteps(object, gone);
    // Objects attached under the subtree after their new parent's steps ran go too, or
    // they would keep a freed parent.
    for (std::size_t i = first; i < gone.size(); ++i)
        for (std::size_t k = 0; k < gone[i]->children_.size(); ++k)
            RunDestroySteps(*gone[i]->children_[k], gone);
    for (std::size_t i = first; i < gone.size(); ++i) {
        SceneObject* o = gone[i];
        // Only a parent outside the subtree (the root's, or one a step moved it under) keeps
        // its list; the subtree's own lists go with their owners.
        if (o->parent_ && !o->parent_->destroyed_) Detach(*o);
        o->parent_ = nullptr;
        o->children_.clear();
    }
    for (std::size_t i = first; i < gone.size(); ++i)
        objects_[gone[i]->sceneIndex_].reset();  // frees the object and its components
    gone.resize(first);
    needsCompaction_ = true;
}

void Scene::RunDestroySteps(SceneObject& object, std::vector<SceneObject*>& gone) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    object.destroyRequested_ = true;
    ++changes_;
    // Children first, as their steps may still read their parent. Index loops: steps may
    // attach more children, which go too.
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        RunDestroySteps(*object.children_[i], gone);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed_) continue;
        c.StopAllRoutines();
        SendDisable(c);
        if (c.created_) Guarded(c, "OnDestroy", [&] { c.OnDestroy(); });
        c.destroyed_ = true;
        MissingReferences::Settle(c);
        c.StopAllRoutines();
        // One added by a step just now was never listed, and its index is not its own.
        if (c.sceneIndex_ < components_.size() && components_[c.sceneIndex_] == &c) {
            components_[c.sceneIndex_] = nullptr;
            Unlist(c);
        }
    }
    // Children attached by the steps above.
    for (std::size_t i = 0; i < object.children_.size(); ++i)
        RunDestroySteps(*object.children_[i], gone);
    object.activeInHierarchy_ = false;
    gone.push_back(&object);
}

void Scene::Detach(SceneObject& object) {
    if (!object.parent_) return;
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
}

void Scene::Compact() {
    needsCompaction_ = false;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->sceneIndex_ = i;
    updaters_.Compact();
    lateUpdaters_.Compact();
}

void Scene::Clear() {
    if (clearing_) return;
    clearing_ = true;
    // Disable everything first, then destroy, so no destruction step sees a half-enabled
    // scene.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (Component* c = components_[i]) {
            c->StopAllRoutines();
            SendDisable(*c);
        }
    }
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        SceneObject* o = objects_[i].get();
        if (o && !o->parent_) DestroyObjectNow(*o);
    }
    // Objects parented during the destruction steps, if any.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (SceneObject* o = objects_[i].get()) DestroyObjectNow(*o);
    pendingDestroy_.clear();
    startQueue_.clear();
    Compact();
    clearing_ = false;
}

void Scene::RunStartPass() {
    // Rounds, each in creation order: components enabled during a round (made by a start
    // step, say) start in the next round of this same pass.
    while (!startQueue_.empty()) {
        std::vector<Ref<Component>>& round = startRound_;  // members: no allocation per frame
        round.clear();
        round.swap(startQueue_);
        // Enabled in any order (an older object activated later); started by creation. A
        // destroyed one sorts last and is skipped.
        std::stable_sort(round.begin(), round.end(),
                         [](const Ref<Component>& a, const Ref<Component>& b) {
                             const Component* x = a.Get();
                             const Component* y = b.Get();
                             return x && (!y || x->sceneIndex_ < y->sceneIndex_);
                         });
        for (const Ref<Component>& r : round) {
            Component* c = r.Get();
            if (!c) continue;
            c->startQueued_ = false;
            // Switched off again since its enable step: its next enable step queues it anew.
            if (c->destroyed_ || c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_)
                continue;
            c->started_ = true;
            Guarded(*c, "Start", [c] { c->Start(); });
        }
    }
}

void Scene::RunPass(StepList& list, bool Component::*none, void (Component::*step)(),
                    const char* name) {
    list.Compact();
    list.walking = true;
    // Components added during the pass have not started: reaching them changes nothing.
    for (list.at = 0, list.end = list.entries.size(); list.at < list.end; ++list.at) {
        Component* c = list.entries[list.at];
        if (!c || !c->started_ || !c->enabled_ || c->destroyed_ || !c->object_->activeInHierarchy_)
            continue;
        Guarded(*c, name, [c, step] { (c->*step)(); });
        // The base step ran: the class has none of its own, and the list drops it.
        if (c->*none) list.Remove(*c);
    }
    list.walking = false;
}

void Scene::RunUpdatePass() {
    RunPass(updaters_, &Component::noUpdate_, &Component::Update, "Update");
}

void Scene::RunLateUpdatePass() {
    RunPass(lateUpdaters_, &Component::noLateUpdate_, &Component::LateUpdate, "LateUpdate");
}

const std::vector<SceneObject*>& Scene::TakeMovedObjects() {
    std::vector<SceneObject*>& out = movedOut_;
    out.clear();
    for (const Ref<SceneObject>& r : moved_)
        if (SceneObject* o = r.Get()) {
            o->moved_ = false;
            out.push_back(o);
        }
    moved_.clear();
    return out;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag == tag) return o.get();
    return nullptr;
}

SceneObject* Scene::FindByName(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && o->name == name) return o.get();
    return nullptr;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> roots;
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && !o->parent_) roots.push_back(o.get());
    return roots;
}

std::size_t Scene::ObjectCount() const {
    return static_cast<std::size_t>(std::count_if(
        objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->destroyed_; }));
}

}  // namespace platform
