// Reading authored field values from scene and template files.
//
// Each field type has one JSON form:
//   bool, numbers, strings        true, 2.5, "text"
//   enums                         "Blue" or 1 (names declared with EnumNames<E>)
//   Vec2, Vec3, Vec2i, Color      [x, y], [x, y, z], [r, g, b] or [r, g, b, a]
//   Quat                          Euler degrees [x, y, z]
//   lists                         [ ... ]
//   object / component refs       {"ref": "id"} (an object id, or a component id; an object id
//                                 names its first component of the field's class),
//                                 {"template": "Templates/Boat"}, or null
//   assets                        "Sounds/click.wav", "Sprites/button.png", "Materials/Red.json",
//                                 "Videos/Tutorial.ogv"
//   layer masks                   ["Grid", "Water"] (names from ProjectSettings.json) or bits
//   records                       {"field": value, ...} (types with a static Describe)
// A value of the wrong form throws LoadError with the JSON pointer of the value.
#pragma once

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/EnumNames.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/data/Record.h"
#include "platform/media/AnimationClip.h"
#include "platform/media/Assets.h"
#include "platform/media/VideoClip.h"

namespace platform {

// An error in the value of a field. The place travels apart from the text: what() returns only the
// message, so whoever reports the error has to add Pointer() itself.
class LoadError : public std::runtime_error {
public:
    LoadError(std::string pointer, const std::string& message)
        : std::runtime_error(message), pointer_(std::move(pointer)) {}
    const std::string& Pointer() const { return pointer_; }

private:
    std::string pointer_;
};

// What reading a value needs from the file being loaded.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    virtual SceneObject* FindObject(std::string_view id) = 0;
    virtual Component* FindComponent(std::string_view id) = 0;
    virtual SceneObject* LoadTemplate(std::string_view path) = 0;
    virtual AssetRef<AudioClip> LoadClip(std::string_view path) = 0;
    virtual AssetRef<Texture> LoadTexture(std::string_view path) = 0;
    virtual AssetRef<Sprite> LoadSprite(std::string_view path) = 0;
    virtual AssetRef<Material> LoadMaterial(std::string_view path) = 0;
    virtual AssetRef<AnimationClip> LoadAnimationClip(std::string_view path) = 0;
    // Not pure, unlike the other loaders: a reader without video support can leave it out, and a
    // scene that names a clip then gets a LoadError. Fail never returns, so no return value is
    // needed.
    virtual AssetRef<VideoClip> LoadVideoClip(std::string_view path) {
        Fail("video clip \"" + std::string(path) + "\" cannot be loaded here");
    }
    // -1 for a name the project settings do not list.
    virtual int LayerByName(std::string_view name) = 0;
    // Extra context for errors; the caller has already found the id missing.
    virtual std::string DescribeId(std::string_view id) {
        return "no object or component has the id \"" + std::string(id) + "\"";
    }

    // The JSON pointer of the value being read.
    const std::string& Pointer() const { return pointer_; }
    // The exception takes its own copy of the pointer as it stands at the throw. The copy matters
    // because each open Scope shortens pointer_ again while the stack unwinds. Call this inside
    // the Scope of the value at fault, or the error names its parent.
    [[noreturn]] void Fail(const std::string& message) const { throw LoadError(pointer_, message); }

    // Sets the pointer to `pointer`/`key` for the lifetime of the scope.
    class Scope {
    public:
        // Only the old length is kept, so scopes must end in the reverse order of their creation.
        // '~' and '/' are escaped because a bare '/' would read as another level: at "/a" (length
        // 2) the key "b/c" gives "/a/b~1c", and the destructor cuts it back to "/a".
        Scope(FieldReader& r, std::string_view key) : r_(r), saved_(r.pointer_.size()) {
            r.pointer_ += '/';
            for (char c : key) {
                if (c == '~')
                    r.pointer_ += "~0";
                else if (c == '/')
                    r.pointer_ += "~1";
                else
                    r.pointer_ += c;
            }
        }
        Scope(FieldReader& r, std::size_t index) : Scope(r, std::to_string(index)) {}
        ~Scope() { r_.pointer_.resize(saved_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReader& r_;
        std::size_t saved_;
    };

    // Replaces the whole pointer, so call it only while no Scope is open; an open one would later
    // resize the new text to a length saved from the old.
    void SetPointer(std::string pointer) { pointer_ = std::move(pointer); }

private:
    std::string pointer_;
};

std::string JsonTypeName(const nlohmann::json& v);
float ReadFloat(const nlohmann::json& v, FieldReader& r);
Component* ResolveComponentRef(const nlohmann::json& v, FieldReader& r, SceneObject** objectOut);

// Tells asset fields from the other field types by their shape. Only a shared_ptr to a const type
// matches; a shared_ptr to a mutable one does not count as an asset.
template <class M>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<std::shared_ptr<const T>> : std::true_type {};

template <class M>
void ReadField(M& out, const nlohmann::json& v, FieldReader& r);

namespace detail {

// Writes only as many elements as the list holds. With `minimum` below N the rest of `out` keeps
// what the caller put there, so the caller must fill in defaults first.
template <std::size_t N>
void ReadFloats(float (&out)[N], const nlohmann::json& v, FieldReader& r, std::size_t minimum) {
    if (!v.is_array() || v.size() < minimum || v.size() > N)
        r.Fail("expected a list of " +
               (minimum == N ? std::to_string(N)
                             : std::to_string(minimum) + " to " + std::to_string(N)) +
               " numbers, found " + JsonTypeName(v));
    for (std::size_t i = 0; i < v.size(); ++i) {
        FieldReader::Scope s(r, i);
        out[i] = ReadFloat(v[i], r);
    }
}

// Walks the JSON members, not the declared fields, so a field the file leaves out keeps the value
// `out` already had. Members read before a failing one stay written.
template <class M>
void ReadRecord(M& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_object()) r.Fail("expected an object, found " + JsonTypeName(v));
    const auto& fields = RecordFields<M>();
    for (auto it = v.begin(); it != v.end(); ++it) {
        const RecordField<M>* field = nullptr;
        for (const auto& f : fields)
            if (f.name == it.key()) field = &f;
        // Opened before the unknown-field check so that this error, too, points at the misspelt
        // key and not at the record around it.
        FieldReader::Scope s(r, it.key());
        if (!field) r.Fail("unknown field \"" + it.key() + "\"");
        field->read(out, it.value(), r);
    }
}

}  // namespace detail

// The branch is picked at compile time and the first match wins, so order matters: bool must
// precede the integral branch, which would also accept it, and Ref<SceneObject> must precede the
// branch for component refs. Lists, vectors and records come back here for their parts.
template <class M>
void ReadField(M& out, const nlohmann::json& v, FieldReader& r) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!v.is_boolean()) r.Fail("expected true or false, found " + JsonTypeName(v));
        out = v.get<bool>();
    } else if constexpr (NamedEnum<M>) {
        if (v.is_string()) {
            for (const auto& [name, value] : EnumNames<M>::values)
                if (v.get<std::string>() == name) {
                    out = static_cast<M>(value);
                    return;
                }
            std::string names;
            for (const auto& [name, value] : EnumNames<M>::values)
                names += (names.empty() ? "" : ", ") + std::string(name);
            r.Fail("unknown name \"" + v.get<std::string>() + "\" (expected one of " + names + ")");
        }
        // Strings have returned or failed by now. The parser stores 2.0 as a floating-point
        // number, so it is refused here although its value is whole.
        if (!v.is_number_integer())
            r.Fail("expected a name or a whole number, found " + JsonTypeName(v));
        out = static_cast<M>(v.get<int>());
    } else if constexpr (std::is_integral_v<M>) {
        if (!v.is_number_integer()) r.Fail("expected a whole number, found " + JsonTypeName(v));
        auto wide = v.get<long long>();
        // The upper bound is compared as unsigned because the maximum of a 64-bit unsigned type
        // does not fit in long long. The wide > 0 test keeps negative numbers out of that
        // comparison, where they would turn huge. For an 8-bit unsigned field, 300 fails against
        // 255 and -1 fails against the minimum 0.
        if (wide < static_cast<long long>(std::numeric_limits<M>::min()) ||
            (wide > 0 && static_cast<unsigned long long>(wide) >
                             static_cast<unsigned long long>(std::numeric_limits<M>::max())))
            r.Fail("number " + std::to_string(wide) + " is out of range");
        out = static_cast<M>(wide);
    } else if constexpr (std::is_floating_point_v<M>) {
        // A double field also passes through float, so it holds no more than a float's precision.
        out = static_cast<M>(ReadFloat(v, r));
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (!v.is_string()) r.Fail("expected a string, found " + JsonTypeName(v));
        out = v.get<std::string>();
    } else if constexpr (std::is_same_v<M, Vec2>) {
        // Needs no initial values: with the minimum equal to the array's size, ReadFloats either
        // fills every element or throws.
        float f[2];
        detail::ReadFloats(f, v, r, 2);
        out = {f[0], f[1]};
    } else if constexpr (std::is_same_v<M, Vec3>) {
        float f[3];
        detail::ReadFloats(f, v, r, 3);
        out = {f[0], f[1], f[2]};
    } else if constexpr (std::is_same_v<M, Vec2i>) {
        if (!v.is_array() || v.size() != 2)
            r.Fail("expected a list of 2 whole numbers, found " + JsonTypeName(v));
        // Each part goes through ReadField for its own type, so 2.5 or a number out of range is
        // refused with the element's index in the pointer.
        for (std::size_t i = 0; i < 2; ++i) {
            FieldReader::Scope s(r, i);
            ReadField(i == 0 ? out.x : out.y, v[i], r);
        }
    } else if constexpr (std::is_same_v<M, Color>) {
        // Alpha starts at 1 and survives a list of three: [1, 0, 0] becomes 1, 0, 0, 1.
        float f[4] = {1, 1, 1, 1};
        detail::ReadFloats(f, v, r, 3);
        out = {f[0], f[1], f[2], f[3]};
    } else if constexpr (std::is_same_v<M, LayerMask>) {
        // Bits are read as a 32-bit field to get its range check, so 4294967296 is refused. A
        // negative number is not unsigned and falls through to the list error below.
        if (v.is_number_unsigned()) {
            std::uint32_t bits = 0;
            ReadField(bits, v, r);
            out = LayerMask(bits);
            return;
        }
        if (!v.is_array()) r.Fail("expected a list of layer names, found " + JsonTypeName(v));
        // Collected aside and assigned at the end, so an unknown name leaves `out` as it was. An
        // empty list gives the mask None.
        LayerMask mask = LayerMask::None();
        for (std::size_t i = 0; i < v.size(); ++i) {
            FieldReader::Scope s(r, i);
            if (!v[i].is_string()) r.Fail("expected a layer name, found " + JsonTypeName(v[i]));
            int layer = r.LayerByName(v[i].get<std::string>());
            if (layer < 0)
                r.Fail("unknown layer \"" + v[i].get<std::string>() +
                       "\" (see ProjectSettings.json)");
            mask = mask.With(layer);
        }
        out = mask;
    } else if constexpr (std::is_same_v<M, Quat>) {
        Vec3 euler;
        ReadField(euler, v, r);
        out = Quat::Euler(euler);
    } else if constexpr (IsVector<M>::value) {
        if (!v.is_array()) r.Fail("expected a list, found " + JsonTypeName(v));
        // A fresh list replaces the old one instead of adding to it. Its elements start from their
        // defaults, so a record element with missing fields takes nothing from the element that
        // was there before.
        M list(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            FieldReader::Scope s(r, i);
            ReadField(list[i], v[i], r);
        }
        out = std::move(list);
    } else if constexpr (std::is_same_v<M, Ref<SceneObject>>) {
        if (v.is_null()) {
            // The contains test must come before v["ref"], since indexing a const JSON object by a
            // key it lacks is undefined. The size test refuses an object that carries any further
            // key.
            out = {};
        } else if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
            SceneObject* o = r.FindObject(v["ref"].get<std::string>());
            if (!o) {
                FieldReader::Scope s(r, "ref");
                r.Fail(r.DescribeId(v["ref"].get<std::string>()));
            }
            out = Ref<SceneObject>(o);
        } else if (v.is_object() && v.size() == 1 && v.contains("template") &&
                   v["template"].is_string()) {
            // Stays open during the load, so a failure that LoadTemplate raises through this
            // reader is placed at the template path.
            FieldReader::Scope s(r, "template");
            out = Ref<SceneObject>(r.LoadTemplate(v["template"].get<std::string>()));
        } else {
            r.Fail("expected {\"ref\": id}, {\"template\": path} or null, found " +
                   JsonTypeName(v));
        }
    } else if constexpr (IsRef<M>::value) {
        using T = std::remove_cvref_t<decltype(*std::declval<M>().Get())>;
        // The resolver answers in one of three ways: a component, no component but an object, or
        // neither, which stands for a null reference and clears the field.
        SceneObject* object = nullptr;
        Component* c = ResolveComponentRef(v, r, &object);
        if (!c && !object) {
            out = {};
            return;
        }
        // A component named by its own id must itself be of class T or derived from it; its
        // siblings are not searched. Only an object's id leads to a lookup among its components.
        T* typed = nullptr;
        if (c)
            typed = dynamic_cast<T*>(c);
        else if (object)
            typed = object->GetComponent<T>();
        if (!typed)
            r.Fail("the referenced " + std::string(c ? "component" : "object") +
                   " is not (or has no component of) the field's class");
        out = M(typed);
    } else if constexpr (IsAssetRef<M>::value) {
        using T = std::remove_cvref_t<typename M::element_type>;
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) r.Fail("expected an asset path, found " + JsonTypeName(v));
        std::string path = v.get<std::string>();
        if constexpr (std::is_same_v<T, AudioClip>)
            out = r.LoadClip(path);
        else if constexpr (std::is_same_v<T, Texture>)
            out = r.LoadTexture(path);
        else if constexpr (std::is_same_v<T, Sprite>)
            out = r.LoadSprite(path);
        else if constexpr (std::is_same_v<T, Material>)
            out = r.LoadMaterial(path);
        else if constexpr (std::is_same_v<T, AnimationClip>)
            out = r.LoadAnimationClip(path);
        else if constexpr (std::is_same_v<T, VideoClip>)
            out = r.LoadVideoClip(path);
        else
            static_assert(!sizeof(T), "unknown asset type");
    } else if constexpr (requires(M & m) { m.ReadField(v, r); }) {
        // Tried before the record branch, so a type that has both its own ReadField and a record
        // description is read by its own method.
        out.ReadField(v, r);
    } else if constexpr (IsRecordType<M>) {
        detail::ReadRecord(out, v, r);
    } else {
        // The condition depends on M so that it fails only when this branch is instantiated for an
        // unsupported type; a plain false could stop every build.
        static_assert(!sizeof(M), "this field type cannot be read from scene files");
    }
}

}  // namespace platform
