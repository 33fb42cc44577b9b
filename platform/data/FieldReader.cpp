#include "platform/data/FieldReader.h"

#include <cmath>

namespace platform {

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
    if (!std::isfinite(d) || std::fabs(d) > 3.4e38) r.Fail("number is out of range");
    return static_cast<float>(d);
}

Component* ResolveComponentRef(const nlohmann::json& v, FieldReader& r, SceneObject** objectOut) {
    *objectOut = nullptr;
    if (v.is_null()) return nullptr;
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

}  // namespace platform
