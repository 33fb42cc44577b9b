/*
 * Answers lookups over the registered classes. Each ClassInfo links to its base, and the name
 * searches walk from the derived class upwards, so a derived entry hides a base entry of the same
 * name.
 */
#include "platform/core/ClassRegistry.h"

namespace platform {

bool ClassInfo::IsA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        if (c == &other) return true;
    return false;
}

std::vector<const FieldInfo*> ClassInfo::Fields() const {
    // The recursion reaches the root first, which puts base fields ahead. The pointers aim into
    // fields_, so adding a field to a class can invalidate them.
    std::vector<const FieldInfo*> all = base_ ? base_->Fields() : std::vector<const FieldInfo*>{};
    for (const FieldInfo& f : fields_) all.push_back(&f);
    return all;
}

const FieldInfo* ClassInfo::FindField(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_)
        for (const FieldInfo& f : c->fields_)
            if (f.name == name) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view name) const {
    for (const ClassInfo* c = this; c; c = c->base_) {
        auto it = c->operations_.find(name);
        // Map nodes do not move when others are added, so DelayedCalls can keep this address until
        // the call is due.
        if (it != c->operations_.end()) return &it->second;
    }
    return nullptr;
}

ClassRegistry& ClassRegistry::Global() {
    static ClassRegistry registry;
    return registry;
}

const ClassInfo* ClassRegistry::Find(const std::type_info& type) const {
    auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace platform
