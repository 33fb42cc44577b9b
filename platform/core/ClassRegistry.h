// The registry of component classes: how to make one, its authored fields (copied and
// remapped by Instantiate, read from scene files) and the operations that can be called by
// name (delayed calls, button bindings).
//
// A class describes itself in a static member, which can reach its private fields:
//
//   static void Describe(ClassBuilder<GameManager>& c) {
//       c.Field("PlayModeInStart", &GameManager::PlayModeInStart);
//       c.Operation("Play", &GameManager::Play);
//   }
//   ClassRegistry::Global().Register<GameManager, Component>("GameManager");
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/CallArgument.h"
#include "platform/core/Component.h"
#include "platform/core/RefRemap.h"
#include "platform/data/FieldReader.h"

namespace platform {

struct FieldInfo {
    std::string name;
    std::function<void(const Component& from, Component& to)> copy;
    std::function<void(Component& on, const RefRemap& remap)> remap;
    std::function<void(Component& on, const nlohmann::json& value, FieldReader& reader)> read;
};

struct OperationInfo {
    std::string name;
    // Which alternative of CallArgument the operation takes (0: none).
    std::size_t argumentIndex = 0;
    std::function<void(Component& on, const CallArgument& argument)> call;
};

class ClassInfo {
public:
    const std::string& Name() const { return name_; }
    const ClassInfo* Base() const { return base_; }
    bool IsA(const ClassInfo& other) const;

    std::unique_ptr<Component> Create() const { return create_(); }
    // Own and inherited fields, base classes first.
    std::vector<const FieldInfo*> Fields() const;
    const FieldInfo* FindField(std::string_view name) const;
    // Searches this class, then its bases.
    const OperationInfo* FindOperation(std::string_view name) const;

private:
    template <class T>
    friend class ClassBuilder;
    friend class ClassRegistry;

    std::string name_;
    const ClassInfo* base_ = nullptr;
    std::function<std::unique_ptr<Component>()> create_;
    std::vector<FieldInfo> fields_;
    std::map<std::string, OperationInfo, std::less<>> operations_;
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class Owner>
    ClassBuilder& Field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.copy = [member](const Component& from, Component& to) {
            static_cast<T&>(to).*member = static_cast<const T&>(from).*member;
        };
        if constexpr (HasRefs<M>())
            f.remap = [member](Component& on, const RefRemap& map) {
                RemapRefs(static_cast<T&>(on).*member, map);
            };
        f.read = [member](Component& on, const nlohmann::json& value, FieldReader& reader) {
            ReadField(static_cast<T&>(on).*member, value, reader);
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class Owner>
    ClassBuilder& Operation(std::string name, void (Owner::*fn)()) {
        info_.operations_[name] = {
            name, 0, [fn](Component& on, const CallArgument&) { (static_cast<T&>(on).*fn)(); }};
        return *this;
    }
    template <class Owner, class A>
    ClassBuilder& Operation(std::string name, void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        constexpr std::size_t index = ArgumentIndex<Arg>();
        info_.operations_[name] = {name, index, [fn](Component& on, const CallArgument& argument) {
                                       if (auto* a = std::get_if<index>(&argument))
                                           (static_cast<T&>(on).*fn)(*a);
                                       else
                                           (static_cast<T&>(on).*fn)(Arg{});
                                   }};
        return *this;
    }

private:
    template <class Arg>
    static constexpr std::size_t ArgumentIndex() {
        if constexpr (std::is_same_v<Arg, bool>)
            return 1;
        else if constexpr (std::is_same_v<Arg, int>)
            return 2;
        else if constexpr (std::is_same_v<Arg, float>)
            return 3;
        else {
            static_assert(std::is_same_v<Arg, std::string>,
                          "bound operations take nothing, a bool, an int, a float or a string");
            return 4;
        }
    }

    ClassInfo& info_;
};

class ClassRegistry {
public:
    // The registry every scene uses; registration functions fill it once at start-up.
    static ClassRegistry& Global();

    // Registers T under `name`, deriving from the registered `Base` (Component for a direct
    // subclass). Registering the same class twice is harmless.
    template <class T, class Base = Component>
    ClassInfo& Register(std::string name) {
        static_assert(std::is_base_of_v<Base, T> && std::is_base_of_v<Component, T>);
        auto [it, fresh] = byType_.try_emplace(std::type_index(typeid(T)), nullptr);
        if (!fresh) return *it->second;
        auto info = std::make_unique<ClassInfo>();
        info->name_ = std::move(name);
        if constexpr (!std::is_same_v<Base, Component>) info->base_ = Find(typeid(Base));
        info->create_ = []() -> std::unique_ptr<Component> { return Component::Make<T>(); };
        ClassInfo* raw = info.get();
        it->second = raw;
        byName_[raw->name_] = raw;
        classes_.push_back(std::move(info));
        if constexpr (requires(ClassBuilder<T> & b) { T::Describe(b); }) {
            ClassBuilder<T> builder(*raw);
            T::Describe(builder);
        }
        return *raw;
    }

    const ClassInfo* Find(const std::type_info& type) const;
    const ClassInfo* Find(std::string_view name) const;

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
};

}  // namespace platform
