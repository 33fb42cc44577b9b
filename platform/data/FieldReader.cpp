/*
 * Turns JSON values from authored data into typed field values. Each ReadValue overload checks the
 * JSON type, converts the value and stores it in `out`; composite types build on ReadFloats or on
 * the overload of a simpler type, and references and assets are looked up through the FieldReader.
 * Bad input goes to FieldReader::Fail, and the code after such a call relies on it not returning.
 * Scope objects are opened around nested items, so that a failure is raised while the key or index
 * it belongs to is in effect.
 */
#include "platform/data/FieldReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

// The names carry their article because they are appended to "found " in messages. JSON keeps 3
// and 3.0 apart: the first is "a whole number", the second "a number".
std::string JsonTypeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        default:
            return "a value";
    }
}

float ReadFloat(const nlohmann::json& v, FieldReader& r) {
    if (!v.is_number()) r.Fail("expected a number, found " + JsonTypeName(v));
    double d = v.get<double>();
    // The limit sits just under the largest float, so the cast below cannot overflow: 1e39 is a
    // valid double but fails here.
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) r.Fail("number is out of range");
    return static_cast<float>(d);
}

// Gives back either a component, as the return value, or an object, through `objectOut`; for JSON
// null both are null. The caller has to look at both. An id is tried as a component first and as
// an object second.
Component* ResolveComponentRef(const nlohmann::json& v, FieldReader& r, SceneObject** objectOut) {
    *objectOut = nullptr;
    if (v.is_null()) return nullptr;
    // The size check rejects objects with extra keys. `contains` has to come before the subscript,
    // because on a const value the subscript requires the key to exist.
    if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
        std::string id = v["ref"].get<std::string>();
        if (Component* c = r.FindComponent(id)) return c;
        if (SceneObject* o = r.FindObject(id)) {
            *objectOut = o;
            return nullptr;
        }
        FieldReader::Scope s(r, "ref");
        r.Fail(r.DescribeId(id));
    }
    if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string()) {
        FieldReader::Scope s(r, "template");
        *objectOut = r.LoadTemplate(v["template"].get<std::string>());
        return nullptr;
    }
    r.Fail("expected {\"ref\": id}, {\"template\": path} or null, found " + JsonTypeName(v));
}

namespace detail {
namespace {

// Accepts from `minimum` to N numbers and writes only those present, so entries past the list's
// end keep what the caller put there. Callers that pass a minimum below N must fill the array
// first.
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

std::string ReadAssetPath(const nlohmann::json& v, FieldReader& r) {
    if (!v.is_string()) r.Fail("expected an asset path, found " + JsonTypeName(v));
    return v.get<std::string>();
}

}  // namespace

void ReadValue(bool& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_boolean()) r.Fail("expected true or false, found " + JsonTypeName(v));
    out = v.get<bool>();
}

void ReadValue(float& out, const nlohmann::json& v, FieldReader& r) {
    out = ReadFloat(v, r);
}

// Goes through ReadFloat, so a double field takes the range and precision of a float.
void ReadValue(double& out, const nlohmann::json& v, FieldReader& r) {
    out = ReadFloat(v, r);
}

void ReadValue(std::string& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_string()) r.Fail("expected a string, found " + JsonTypeName(v));
    out = v.get<std::string>();
}

void ReadValue(Vec2& out, const nlohmann::json& v, FieldReader& r) {
    float f[2];
    ReadFloats(f, v, r, 2);
    out = {f[0], f[1]};
}

void ReadValue(Vec3& out, const nlohmann::json& v, FieldReader& r) {
    float f[3];
    ReadFloats(f, v, r, 3);
    out = {f[0], f[1], f[2]};
}

void ReadValue(Vec2i& out, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array() || v.size() != 2)
        r.Fail("expected a list of 2 whole numbers, found " + JsonTypeName(v));
    // Writes straight into `out`, so x is already changed if y then fails.
    for (std::size_t i = 0; i < 2; ++i) {
        FieldReader::Scope s(r, i);
        ReadField(i == 0 ? out.x : out.y, v[i], r);
    }
}

void ReadValue(Color& out, const nlohmann::json& v, FieldReader& r) {
    // Alpha is optional: [1, 0, 0] leaves the fourth entry at 1, which gives an opaque red.
    float f[4] = {1, 1, 1, 1};
    ReadFloats(f, v, r, 3);
    out = {f[0], f[1], f[2], f[3]};
}

// Takes a non-negative whole number as the raw bits, or a list of layer names. A negative number
// is not unsigned in JSON terms, so it ends in the list error.
void ReadValue(LayerMask& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_number_unsigned()) {
        std::uint32_t bits = 0;
        ReadField(bits, v, r);
        out = LayerMask(bits);
        return;
    }
    if (!v.is_array()) r.Fail("expected a list of layer names, found " + JsonTypeName(v));
    // Collected in a local mask, so `out` keeps its old value if a name is unknown. An empty list
    // gives the empty mask.
    LayerMask mask = LayerMask::None();
    for (std::size_t i = 0; i < v.size(); ++i) {
        FieldReader::Scope s(r, i);
        if (!v[i].is_string()) r.Fail("expected a layer name, found " + JsonTypeName(v[i]));
        int layer = r.LayerByName(v[i].get<std::string>());
        if (layer < 0)
            r.Fail("unknown layer \"" + v[i].get<std::string>() + "\" (see ProjectSettings.json)");
        mask = mask.With(layer);
    }
    out = mask;
}

// Rotations are authored as three Euler angles in degrees; a list of four quaternion components is
// rejected by the Vec3 reader.
void ReadValue(Quat& out, const nlohmann::json& v, FieldReader& r) {
    Vec3 euler;
    ReadValue(euler, v, r);
    out = Quat::Euler(euler);
}

void ReadValue(Ref<SceneObject>& out, const nlohmann::json& v, FieldReader& r) {
    if (v.is_null()) {
        out = {};
    } else if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) {
        // Only objects are looked up here, so a component's id fails, unlike in
        // ResolveComponentRef.
        SceneObject* o = r.FindObject(v["ref"].get<std::string>());
        if (!o) {
            FieldReader::Scope s(r, "ref");
            r.Fail(r.DescribeId(v["ref"].get<std::string>()));
        }
        out = Ref<SceneObject>(o);
    } else if (v.is_object() && v.size() == 1 && v.contains("template") &&
               v["template"].is_string()) {
        FieldReader::Scope s(r, "template");
        out = Ref<SceneObject>(r.LoadTemplate(v["template"].get<std::string>()));
    } else {
        r.Fail("expected {\"ref\": id}, {\"template\": path} or null, found " + JsonTypeName(v));
    }
}

// Null clears the reference without a load; any other value must be a path string. The asset
// overloads below follow the same pattern.
void ReadValue(AssetRef<AudioClip>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadClip(ReadAssetPath(v, r));
}

void ReadValue(AssetRef<Texture>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadTexture(ReadAssetPath(v, r));
}

void ReadValue(AssetRef<Sprite>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadSprite(ReadAssetPath(v, r));
}

void ReadValue(AssetRef<Material>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadMaterial(ReadAssetPath(v, r));
}

void ReadValue(AssetRef<AnimationClip>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadAnimationClip(ReadAssetPath(v, r));
}

void ReadValue(AssetRef<VideoClip>& out, const nlohmann::json& v, FieldReader& r) {
    out = v.is_null() ? nullptr : r.LoadVideoClip(ReadAssetPath(v, r));
}

long long ReadInteger(const nlohmann::json& v, FieldReader& r, long long minimum,
                      unsigned long long maximum) {
    // True for signed and unsigned JSON integers, but not for 3.0, which is stored as a float.
    if (!v.is_number_integer()) r.Fail("expected a whole number, found " + JsonTypeName(v));
    auto wide = v.get<long long>();
    // The sign is tested before the cast because -5 as unsigned would be huge and exceed any small
    // maximum. With the range -128 to 127, -5 passes and 200 fails.
    if (wide < minimum || (wide > 0 && static_cast<unsigned long long>(wide) > maximum))
        r.Fail("number " + std::to_string(wide) + " is out of range");
    return wide;
}

int ReadEnum(const nlohmann::json& v, FieldReader& r, const EnumName* names, std::size_t count,
             bool namesOnly) {
    // Builds the list of valid names for error messages; it runs only when a read fails.
    const auto list = [&] {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text += (text.empty() ? "" : ", ") + std::string(names[i].name);
        return text;
    };
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        // The match is exact, including case, and the first entry wins if a name is repeated.
        for (std::size_t i = 0; i < count; ++i)
            if (text == names[i].name) return names[i].value;
        r.Fail("unknown name \"" + text + "\" (expected one of " + list() + ")");
    }
    // For a number the message also shows the value, as in "found a whole number 3".
    if (namesOnly)
        r.Fail("expected a name (one of " + list() + "), found " + JsonTypeName(v) +
               (v.is_number() ? " " + v.dump() : ""));
    if (!v.is_number_integer())
        r.Fail("expected a name or a whole number, found " + JsonTypeName(v));
    return v.get<int>();
}

std::size_t ListSize(const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array()) r.Fail("expected a list, found " + JsonTypeName(v));
    return v.size();
}

// Does no checks of its own: `v` must be a list and `index` below the size that ListSize returned.
const nlohmann::json& ListItem(const nlohmann::json& v, std::size_t index) {
    return v[index];
}

void ForEachMember(
    const nlohmann::json& v, FieldReader& r,
    const std::function<void(const std::string& key, const nlohmann::json& value)>& each) {
    if (!v.is_object()) r.Fail("expected an object, found " + JsonTypeName(v));
    // Members come in sorted key order, not file order, because nlohmann::json keeps objects in a
    // sorted map. `each` runs inside the key's scope, so its failures are tied to that key.
    for (auto it = v.begin(); it != v.end(); ++it) {
        FieldReader::Scope s(r, it.key());
        each(it.key(), it.value());
    }
}

}  // namespace detail

}  // namespace platform
