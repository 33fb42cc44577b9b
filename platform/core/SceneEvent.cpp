/*
 * Stores listeners as data (target, operation name, argument) and turns them into calls when the
 * event fires. Bindings enter through Bind or, from JSON, through ReadField; both find the
 * operation in the target's class info and compare argument kinds before storing anything. Invoke
 * repeats the lookup by name for each live target, then runs the runtime callbacks. Changes to the
 * bindings go through MutableBindings, which first separates a list shared with another copy of
 * the event or with an Invoke still running.
 */
#include "platform/core/SceneEvent.h"

#include <nlohmann/json.hpp>
#include <typeinfo>
#include <utility>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/data/FieldReader.h"

namespace platform {
namespace {

// The index is the position of the held alternative in CallArgument, so these cases must follow
// the order of its types. The text is only used in messages.
std::string_view ArgumentKind(std::size_t index) {
    switch (index) {
        case 0:
            return "no argument";
        case 1:
            return "a bool";
        case 2:
            return "an int";
        case 3:
            return "a float";
        case 4:
            return "a string";
    }
    return "an unknown argument";
}

}  // namespace

// Nothing is stored until the class, the operation and the argument kind have all passed, so a
// false return leaves the event as it was.
bool SceneEvent::Bind(Component& target, std::string_view operation, CallArgument argument) {
    const ClassInfo* info = ClassRegistry::Global().Find(typeid(target));
    if (!info) {
        Log::Error("event binding rejected: class " + detail::TypeName(typeid(target)) +
                   " is not registered, so its operation '" + std::string(operation) +
                   "' cannot be bound");
        return false;
    }
    const OperationInfo* op = info->FindOperation(operation);
    if (!op) {
        Log::Error("event binding rejected: class " + info->Name() + " has no operation '" +
                   std::string(operation) + "'");
        return false;
    }
    // Kinds must match exactly here: an int for an operation that takes a float is rejected,
    // whereas ReadField converts it before its own check.
    if (argument.index() != op->argumentIndex) {
        Log::Error("event binding rejected: operation " + info->Name() + "." + op->name +
                   " takes " + std::string(ArgumentKind(op->argumentIndex)) + ", given " +
                   std::string(ArgumentKind(argument.index())));
        return false;
    }
    MutableBindings().push_back({Ref<Component>(target), op->name, std::move(argument)});
    return true;
}

// A null pointer stands for an event without bindings; the shared static list lets callers still
// receive a reference.
const std::vector<SceneEvent::Binding>& SceneEvent::Bindings() const {
    static const std::vector<Binding> none;
    return bindings_ ? *bindings_ : none;
}

// Copy on write. If Invoke holds its snapshot while a listener calls Bind, the use count is at
// least 2, so the new binding goes into a fresh list and the running loop keeps iterating the old
// one.
std::vector<SceneEvent::Binding>& SceneEvent::MutableBindings() {
    if (!bindings_)
        bindings_ = std::make_shared<std::vector<Binding>>();
    else if (bindings_.use_count() > 1)
        bindings_ = std::make_shared<std::vector<Binding>>(*bindings_);
    return *bindings_;
}

void SceneEvent::Invoke() const {
    // Listeners may rebind, add or remove listeners, or destroy whatever owns this event;
    // only the snapshots are touched below.
    std::shared_ptr<const std::vector<Binding>> bound = bindings_;
    Action<> runtime = runtime_;
    if (bound) {
        for (const Binding& b : *bound) {
            Component* target = b.target.Get();
            // Checked for each binding as it comes up, because an earlier listener in the same
            // call may have destroyed this target.
            if (!target) {
                Log::Warning("event listener '" + b.operation +
                             "' skipped: its target was destroyed");
                continue;
            }
            // Bind checked this lookup and the registry only grows; kept as a guard, not a path.
            const ClassInfo* info = ClassRegistry::Global().Find(typeid(*target));
            const OperationInfo* op = info ? info->FindOperation(b.operation) : nullptr;
            if (!op || op->argumentIndex != b.argument.index()) {
                Log::Error("event listener skipped: " + detail::TypeName(typeid(*target)) +
                           " cannot take operation '" + b.operation + "' with " +
                           std::string(ArgumentKind(b.argument.index())));
                continue;
            }
            // Not guarded: an exception here ends the loop, and neither the remaining bindings nor
            // the runtime listeners run.
            op->call(*target, b.argument);
        }
    }
    runtime.Invoke();
}

// Entries are collected in a local list and appended after the last one passes, so an exception
// midway leaves the event unchanged. The code relies on Fail not returning: values are used right
// after the check that rejects them.
void SceneEvent::ReadField(const nlohmann::json& value, FieldReader& r) {
    if (!value.is_array()) r.Fail("expected a list of listeners, found " + JsonTypeName(value));
    std::vector<Binding> bindings;
    for (std::size_t i = 0; i < value.size(); ++i) {
        FieldReader::Scope item(r, i);
        const nlohmann::json& b = value[i];
        if (!b.is_object()) r.Fail("expected a listener object, found " + JsonTypeName(b));
        // Unknown keys are errors, so a misspelled "argument" is reported instead of being read as
        // a listener without one.
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument") {
                FieldReader::Scope s(r, it.key());
                r.Fail("unknown key \"" + it.key() + "\" (expected target, operation, argument)");
            }
        Ref<Component> target;
        {
            FieldReader::Scope s(r, "target");
            if (!b.contains("target")) r.Fail("a listener needs a target");
            // The qualifier is needed because this member function hides the free ReadField
            // overloads.
            platform::ReadField(target, b["target"], r);
            if (!target) r.Fail("a listener needs a target");
        }
        std::string operation;
        {
            FieldReader::Scope s(r, "operation");
            if (!b.contains("operation")) r.Fail("a listener needs an operation");
            platform::ReadField(operation, b["operation"], r);
        }
        CallArgument argument;
        if (b.contains("argument")) {
            FieldReader::Scope s(r, "argument");
            const nlohmann::json& a = b["argument"];
            // The order matters: is_number also accepts integers, so the integer test must come
            // first. 1 becomes an int, 1.5 a float.
            if (a.is_boolean())
                argument = a.get<bool>();
            else if (a.is_number_integer())
                argument = a.get<int>();
            else if (a.is_number())
                argument = a.get<float>();
            else if (a.is_string())
                argument = a.get<std::string>();
            else
                r.Fail("expected a bool, number or string argument, found " + JsonTypeName(a));
        }
        const ClassInfo* info = target->Class();
        const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
        FieldReader::Scope s(r, "operation");
        if (!op) r.Fail("class " + target->ClassName() + " has no operation \"" + operation + "\"");
        // A whole number given to an operation that takes a float is meant as that float.
        if (op->argumentIndex == 3 && argument.index() == 2)
            argument = static_cast<float>(std::get<int>(argument));
        // Runs after the conversion above: 2 for a float operation arrives as 2.0 and passes,
        // while 2.5 for an int operation fails.
        if (argument.index() != op->argumentIndex)
            r.Fail("operation " + info->Name() + "." + op->name + " takes " +
                   std::string(ArgumentKind(op->argumentIndex)) + ", given " +
                   std::string(ArgumentKind(argument.index())));
        bindings.push_back({target, op->name, std::move(argument)});
    }
    // Appends to whatever bindings exist already; an empty JSON list allocates nothing.
    for (Binding& b : bindings) MutableBindings().push_back(std::move(b));
}

// A copied event may still share its list with the original. MutableBindings separates them first,
// otherwise remapping the copy would also redirect the original's targets.
void SceneEvent::RemapRefs(const RefRemap& remap) {
    if (bindings_)
        for (Binding& b : MutableBindings()) platform::RemapRefs(b.target, remap);
    runtime_.RemapRefs(remap);
}

}  // namespace platform
