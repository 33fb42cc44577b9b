#include "platform/data/JsonText.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace platform {
namespace {

using nlohmann::json;

// The parser's own tree builder, with its error turned into a message and a byte position
// instead of a throw.
class Builder {
public:
    explicit Builder(json& root) : dom_(root, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return dom_.number_float(v, s);
    }
    bool string(json::string_t& v) { return dom_.string(v); }
    bool binary(json::binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) { return dom_.start_object(n); }
    bool key(json::string_t& v) { return dom_.key(v); }
    bool end_object() { return dom_.end_object(); }
    bool start_array(std::size_t n) { return dom_.start_array(n); }
    bool end_array() { return dom_.end_array(); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        failed_ = true;
        position_ = position;
        token_ = token;
        id_ = e.id;
        what_ = e.what();
        return false;
    }

    bool failed_ = false;
    std::size_t position_ = 0;
    std::string token_;
    int id_ = 0;
    std::string what_;

private:
    nlohmann::detail::json_sax_dom_parser<json> dom_;
};

// what() is "[json.exception.parse_error.101] parse error at line 1, column 9: ..."; the
// bracketed id means nothing to a reader of the log.
std::string WithoutId(const std::string& what) {
    auto end = what.find("] ");
    return end == std::string::npos ? what : what.substr(end + 2);
}

}  // namespace

std::optional<json> ParseJsonText(std::string_view text, std::string& error) {
    json root;
    Builder builder(root);
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        // The tree builder with exceptions off does not throw; this is the last line of defence.
        error = WithoutId(e.what());
        return std::nullopt;
    }
    if (ok && !builder.failed_) return root;
    if (builder.id_ == 406) {
        // A number that does not fit: the parser's message carries no place, so add it.
        std::size_t end = std::min(builder.position_, text.size());
        std::size_t line =
            1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + end, '\n'));
        std::size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
        lineStart = lineStart == std::string_view::npos || end == 0 ? 0 : lineStart + 1;
        std::size_t tokenStart = end >= builder.token_.size() ? end - builder.token_.size() : 0;
        std::size_t column = tokenStart >= lineStart ? tokenStart - lineStart + 1 : 1;
        error = "number out of range at line " + std::to_string(line) + ", column " +
                std::to_string(column) + ": '" + builder.token_ + "'";
    } else {
        error = builder.failed_ ? WithoutId(builder.what_) : "the text is not a JSON document";
    }
    return std::nullopt;
}

std::string ShortJsonPointer(std::string_view pointer) {
    if (pointer.empty()) return "/";
    // Steps begin at each '/'; an escaped key holds none ("~1").
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < pointer.size(); ++i)
        if (pointer[i] == '/') starts.push_back(i);
    const std::size_t steps = starts.size();
    if (steps <= std::size_t(kPointerSteps)) return std::string(pointer);
    const std::size_t keep = std::size_t(kPointerSteps) / 2;
    return std::string(pointer.substr(0, starts[keep])) + "/..." +
           std::string(pointer.substr(starts[steps - keep])) + " (" + std::to_string(steps) +
           " steps)";
}

}  // namespace platform
