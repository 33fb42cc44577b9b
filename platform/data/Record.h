// Authored records: plain structs inside component fields (a list of stages, a tween preset)
// that describe their fields like components do, so scene files can fill them and
// instantiation can remap the references they hold.
//
//   struct TweenPreset {
//       float duration = 1;
//       Ref<SceneObject> target;
//       static void Describe(RecordBuilder<TweenPreset>& r) {
//           r.Field("duration", &TweenPreset::duration);
//           r.Field("target", &TweenPreset::target);
//       }
//   };
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/RefRemap.h"

namespace platform {

class FieldReader;

template <class M>
void ReadField(M& out, const nlohmann::json& v, FieldReader& r);

template <class T>
struct RecordField {
    std::string name;
    std::function<void(T&, const nlohmann::json&, FieldReader&)> read;
    std::function<void(T&, const RefRemap&)> remap;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(std::vector<RecordField<T>>& fields) : fields_(fields) {}
    template <class M>
    RecordBuilder& Field(std::string name, M T::*member) {
        RecordField<T> f;
        f.name = std::move(name);
        f.read = [member](T& on, const nlohmann::json& v, FieldReader& r) {
            ReadField(on.*member, v, r);
        };
        if constexpr (HasRefs<M>())
            f.remap = [member](T& on, const RefRemap& map) { RemapRefs(on.*member, map); };
        fields_.push_back(std::move(f));
        return *this;
    }

private:
    std::vector<RecordField<T>>& fields_;
};

template <class T>
const std::vector<RecordField<T>>& RecordFields() {
    static const std::vector<RecordField<T>> fields = [] {
        std::vector<RecordField<T>> list;
        RecordBuilder<T> builder(list);
        T::Describe(builder);
        return list;
    }();
    return fields;
}

template <class T>
void RemapRecord(T& record, const RefRemap& remap) {
    for (const auto& f : RecordFields<T>())
        if (f.remap) f.remap(record, remap);
}

}  // namespace platform
