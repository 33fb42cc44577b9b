/*
 * Ties a component to its engine and to the knowledge kept per class. Routines and delayed calls
 * reach the engine through the owning object and its scene, and do nothing when a link in that
 * chain is absent. The tables behind As belong to the process, not to an engine, and fill up as
 * classes are met and questions asked.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <algorithm>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/ClassRegistry.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

Engine* EngineOf(const SceneObject& o) {
    return o.GetScene() ? o.GetScene()->GetEngine() : nullptr;
}

}  // namespace

namespace detail {
std::uint32_t NewClassId() {
    static std::uint32_t next = 0;
    return next++;
}

ClassTable& TableOf(const std::type_info& type) {
    // Never torn down, so that components outliving static destruction still read valid
    // tables.
    using Tables = std::unordered_map<std::type_index, std::unique_ptr<ClassTable>>;
    static Tables& all = *new Tables;
    // The lookup inserts an empty slot for a new type, so the size below already counts it: the
    // first class gets 1 - 1 = 0. Rehashing moves no table, which lets callers keep the reference.
    auto& slot = all[std::type_index(type)];
    if (!slot) {
        slot = std::make_unique<ClassTable>();
        slot->index = static_cast<std::uint32_t>(all.size() - 1);
    }
    return *slot;
}
}  // namespace detail

bool Component::LearnIsA(std::uint32_t classId, Probe probe) const {
    KnowOwnClass();
    std::vector<std::int8_t>& answers = class_->answers;
    // With 2 answers held, asking about class id 5 grows the list to 6; ids 2 to 4 read 0, not
    // asked yet.
    if (classId >= answers.size()) answers.resize(classId + 1, 0);
    const bool is = probe(*this);
    answers[classId] = is ? 1 : -1;
    return is;
}

Component::~Component() = default;

const std::string& Component::Name() const {
    return object_->name;
}

void Component::SetEnabled(bool on) {
    // Setting the same value again ends here, so the scene hears only of real changes, after the
    // flag holds its new value.
    if (enabled_ == on) return;
    enabled_ = on;
    if (object_ && object_->GetScene()) object_->GetScene()->EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    Engine* engine = object_ ? EngineOf(*object_) : nullptr;
    if (!engine || destroyed_ || !object_->ActiveInHierarchy()) {
        Log::Warning(
            "routine not started: object \"" + (object_ ? object_->name : "") + "\" is inactive",
            object_);
        return {};  // the routine's frame is destroyed with `routine`, unrun
    }
    // Handles of ended routines are dropped at each start, so the list does not grow with every
    // routine ever run.
    std::erase_if(routines_, [&](RoutineHandle h) { return !engine->Routines().IsRunning(h); });
    return engine->Routines().Start(*this, std::move(routine), &routines_);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = object_ ? EngineOf(*object_) : nullptr) engine->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Engine* engine = object_ ? EngineOf(*object_) : nullptr;
    if (!engine) return;
    // Stopping runs destructors inside the routines, which may start new ones here.
    std::vector<RoutineHandle> handles;
    // Swapping leaves the member empty: a routine started during the loop is listed afresh,
    // neither disturbing the iteration nor being stopped by it.
    handles.swap(routines_);
    for (RoutineHandle h : handles) engine->Routines().Stop(h);
}

void Component::Invoke(std::string_view operation, float delay) {
    const ClassInfo* info = Class();
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    if (!op) {
        Log::Error(
            "delayed call: " + ClassName() + " has no operation \"" + std::string(operation) + "\"",
            object_);
        return;
    }
    if (Engine* engine = object_ ? EngineOf(*object_) : nullptr)
        engine->Delayed().Schedule(*this, *op, engine->GetClock().Time() + delay);
}

const ClassInfo* Component::Class() const {
    return ClassRegistry::Global().Find(typeid(*this));
}

std::string Component::ClassName() const {
    if (const ClassInfo* info = Class()) return info->Name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(*this).name();
    // The demangler allocates its result with malloc, so it is freed here once copied; a null
    // result is harmless to free.
    std::free(demangled);
    return name;
}

}  // namespace platform
