/*
 * Logs the first missing reference for each pair of component slot and step, and only counts the
 * repeats. Report names the field holding the handle where it can find one. Settle logs the counts
 * and drops the component's entries, so a later failure is logged in full again.
 */
#include "platform/core/MissingReferences.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct Entry {
    std::string where;  // `Class.Step: field "Name"`
    long long repeats = 0;
};

// Index in the high half, generation in the low: index 2, generation 5 gives 0x0000000200000005.
std::uint64_t Key(SlotId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

struct Reports {
    // By component slot first, so that one component's entries lie together.
    std::map<std::pair<std::uint64_t, std::string>, Entry> entries;
};

Reports& State() {
    return Runtime::Part<Reports>();
}

}  // namespace

// Runs each field's remap with a watching RefRemap and returns the first field that shows it the
// handle; empty when there is no class or no match.
std::string MissingReferences::FieldHolding(Component& component, SlotId handle) {
    const ClassInfo* info = component.Class();
    if (!info) return {};
    for (const FieldInfo* field : info->Fields()) {
        if (!field->remap) continue;  // holds no references
        RefRemap watch = RefRemap::Watching(handle);
        field->remap(component, watch);
        if (watch.Seen()) return field->name;
    }
    return {};
}

void MissingReferences::Report(Component& component, const char* step,
                               const MissingReference& error) {
    auto key = std::make_pair(Key(component.Slot()), std::string(step));
    auto& entries = State().entries;
    // The key leaves out the field, so a second missing field in the same step counts as a repeat
    // of the first.
    if (auto it = entries.find(key); it != entries.end()) {
        ++it->second.repeats;
        return;
    }
    std::string field = FieldHolding(component, error.Handle());
    std::string where =
        component.ClassName() + "." + step + ": " +
        (field.empty() ? std::string("(field unknown)") : "field \"" + field + "\"");
    Log::Error(where + ": " + error.what() + " (repeats are counted)", &component.Object());
    // Starts at 0 because the first failure was just logged: three failures settle as 2 more
    // times.
    entries.emplace(std::move(key), Entry{std::move(where), 0});
}

void MissingReferences::Settle(const Component& component) {
    auto& entries = State().entries;
    if (entries.empty()) return;
    const std::uint64_t slot = Key(component.Slot());
    // The empty step sorts before any other, so this finds the slot's first entry.
    auto it = entries.lower_bound(std::make_pair(slot, std::string()));
    while (it != entries.end() && it->first.first == slot) {
        if (it->second.repeats > 0)
            Log::Error(it->second.where + ": missing reference repeated " +
                           std::to_string(it->second.repeats) + " more times",
                       &component.Object());
        it = entries.erase(it);
    }
}

}  // namespace platform
