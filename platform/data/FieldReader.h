// Reading authored field values from scene and template files.
//
// Each field type has one JSON form:
//   bool, numbers, strings        true, 2.5, "text"
//   enums                         "Blue" or 1 (names declared with EnumNames<E>; only the
//                                 name for an enum declared names-only)
//   Vec2, Vec3, Vec2i, Color      [x, y], [x, y, z], [r, g, b] or [r, g, b, a]
//   Quat                          Euler degrees [x, y, z]
//   lists                         [ ... ]
//   object / component refs       {"ref": "id"} (an object id, or a component id; an object id
//                                 names its first component of the field's class),
//                                 {"template": "Templates/Boat"}, or null
//   assets                        "Sounds/click.wav", "Sprites/button.png", "Materials/Red.json"
//   layer masks                   ["Grid", "Water"] (names from ProjectSettings.json) or bits
//   records                       {"field": value, ...} (types with a static Describe)
// A value of the wrong form throws LoadError with the JSON pointer of the value.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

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

// The readers of the fixed field types live in FieldReader.cpp, the one source that sees the
// whole JSON library; the templates below only pass values through, so a component's source
// compiles against the library's forward declarations.
namespace detail {

void ReadValue(bool& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(float& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(double& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(std::string& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Vec2& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Vec3& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Vec2i& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Color& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(LayerMask& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Quat& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(Ref<SceneObject>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<AudioClip>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<Texture>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<Sprite>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<Material>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<AnimationClip>& out, const nlohmann::json& v, FieldReader& r);
void ReadValue(AssetRef<VideoClip>& out, const nlohmann::json& v, FieldReader& r);

// A whole number within [minimum, maximum].
long long ReadInteger(const nlohmann::json& v, FieldReader& r, long long minimum,
                      unsigned long long maximum);
struct EnumName {
    const char* name;
    int value;
};
// A name from `names`, or a whole number unless `namesOnly`.
int ReadEnum(const nlohmann::json& v, FieldReader& r, const EnumName* names, std::size_t count,
             bool namesOnly = false);
// The length of a list, failing on anything else; ListItem is valid below that length.
std::size_t ListSize(const nlohmann::json& v, FieldReader& r);
const nlohmann::json& ListItem(const nlohmann::json& v, std::size_t index);
// Calls `each` for every member of an object (failing on anything else), with the reader's
// pointer on that member.
void ForEachMember(
    const nlohmann::json& v, FieldReader& r,
    const std::function<void(const std::string& key, const nlohmann::json& value)>& each);

template <class M>
void ReadRecord(M& out, const nlohmann::json& v, FieldReader& r) {
    const auto& fields = RecordFields<M>();
    ForEachMember(v, r, [&](const std::string& key, const nlohmann::json& value) {
        const RecordField<M>* field = nullptr;
        for (const auto& f : fields)
            if (f.name == key) field = &f;
        if (!field) r.Fail("unknown field \"" + key + "\"");
        field->read(out, value, r);
    });
}

template <class E>
int ReadNamedEnum(const nlohmann::json& v, FieldReader& r) {
    static const auto names = [] {
        std::vector<EnumName> list;
        for (const auto& [name, value] : EnumNames<E>::values)
            list.push_back({name, static_cast<int>(value)});
        return list;
    }();
    return ReadEnum(v, r, names.data(), names.size(), EnumNamesOnly<E>());
}

}  // namespace detail

template <class M>
void ReadField(M& out, const nlohmann::json& v, FieldReader& r) {
    if constexpr (NamedEnum<M>) {
        out = static_cast<M>(detail::ReadNamedEnum<M>(v, r));
    } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        out = static_cast<M>(
            detail::ReadInteger(v, r, static_cast<long long>(std::numeric_limits<M>::min()),
                                static_cast<unsigned long long>(std::numeric_limits<M>::max())));
    } else if constexpr (IsVector<M>::value) {
        const std::size_t size = detail::ListSize(v, r);
        M list(size);
        for (std::size_t i = 0; i < size; ++i) {
            FieldReader::Scope s(r, i);
            ReadField(list[i], detail::ListItem(v, i), r);
        }
        out = std::move(list);
    } else if constexpr (requires { detail::ReadValue(out, v, r); }) {
        detail::ReadValue(out, v, r);
    } else if constexpr (IsRef<M>::value) {
        using T = std::remove_cvref_t<decltype(*std::declval<M>().Get())>;
        SceneObject* object = nullptr;
        Component* c = ResolveComponentRef(v, r, &object);
        if (!c && !object) {
            out = {};
            return;
        }
        T* typed = nullptr;
        if (c)
            typed = dynamic_cast<T*>(c);
        else if (object)
            typed = object->GetComponent<T>();
        if (!typed)
            r.Fail("the referenced " + std::string(c ? "component" : "object") +
                   " is not (or has no component of) the field's class");
        out = M(typed);
    } else if constexpr (requires(M & m) { m.ReadField(v, r); }) {
        out.ReadField(v, r);
    } else if constexpr (IsRecordType<M>) {
        detail::ReadRecord(out, v, r);
    } else {
        static_assert(!sizeof(M), "this field type cannot be read from scene files");
    }
}

}  // namespace platform
