// The one way text from outside (scene, template, material and settings files, the preference
// store) becomes JSON. The parser's own entry points throw more than their syntax error (a
// number beyond a double's range is an out_of_range), and a reader that misses one takes the
// process down; this returns every fault as one message instead.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The document, or nullopt with `error` set to where and what ("parse error at line 1, column
// 9: ..." or "number out of range at line 1, column 1: '1e400'"), without the parser's id.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string& error);

// A JSON pointer short enough for a message: past kPointerSteps steps only the first and last
// six are kept, with the count ("/objects/0/children/0/children/0/.../children/0/children/0/
// children/0 (514 steps)"); a shorter one is unchanged, and "" (the document) is "/".
inline constexpr int kPointerSteps = 12;
std::string ShortJsonPointer(std::string_view pointer);

}  // namespace platform
