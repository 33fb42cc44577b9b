// The event type of authored event fields (a button's click, a stage's start). Listeners
// come from two places: bindings stored in the scene data (target component, operation name,
// optional argument), and callbacks code adds at run time. Invoke calls the bindings first,
// in their order, then the runtime listeners, over a snapshot of both taken at the start.
#pragma once

#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Action.h"
#include "platform/core/CallArgument.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/RefRemap.h"

namespace platform {

class FieldReader;

class SceneEvent {
public:
    struct Binding {
        Ref<Component> target;
        std::string operation;
        CallArgument argument;
    };

    // Adds a bound listener calling the registered `operation` of `target`. An unregistered
    // class, an unknown operation or an argument of the wrong kind logs one error line and
    // adds nothing.
    bool Bind(Component& target, std::string_view operation, CallArgument argument = {});
    const std::vector<Binding>& Bindings() const;

    // Runtime listeners run after the bound ones.
    void AddListener(Callback<> listener) { runtime_.Add(std::move(listener)); }
    // Removes the last equal runtime listener; bindings are never removed here.
    bool RemoveListener(const Callback<>& listener) { return runtime_.Remove(listener); }
    void RemoveAllListeners() { runtime_.Clear(); }
    std::size_t RuntimeListenerCount() const { return runtime_.Count(); }

    // A binding whose target is gone is skipped with one warning; the rest still run. An
    // exception from a listener propagates, as from Action::Invoke.
    void Invoke() const;

    void RemapRefs(const RefRemap& remap);

    // Scene files: [{"target": {"ref": id}, "operation": "Play", "argument": 1}, ...]; the
    // argument is optional and its JSON type picks the kind (true/false, whole number,
    // number, string).
    void ReadField(const nlohmann::json& value, FieldReader& reader);

private:
    std::vector<Binding>& MutableBindings();

    // Shared between copies until one changes, so Invoke's snapshot costs a reference count.
    std::shared_ptr<std::vector<Binding>> bindings_;
    Action<> runtime_;
};

}  // namespace platform
