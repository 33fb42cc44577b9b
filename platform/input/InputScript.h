// The headless runner's input script: one timed event per line.
//
//   <time> pointer down|move|up <x> <y>
//   <time> pointer down|move|up world <x> <y> <z>   (the screen point of that world point)
//   <time> click <object name>                      (down and up on that UI element's centre)
//   <time> key <A|D|W|S|Left|Right|Up|Down|Escape> down|up
//
// Times are game seconds (0 or more); screen coordinates are pixels of the 1080 x 1920
// reference screen from the bottom-left corner. Blank lines and lines whose first non-blank
// character is '#' are ignored. Tokens are separated by spaces or tabs; an object name is the
// rest of the line, so it may hold spaces. A line holds at most kMaxLineLength bytes, and only
// a regular file is read as a script (a folder or a device is refused).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace platform {

struct ScriptedInput {
    enum class Kind { Pointer, PointerAtWorld, Click, Key };
    double time = 0;
    Kind kind = Kind::Pointer;
    InputEvent::Kind action = InputEvent::Kind::PointerMove;  // Pointer, PointerAtWorld, Key
    Vec2 screen;                                              // Pointer: reference-screen pixels
    Vec3 world;                                               // PointerAtWorld
    std::string objectName;                                   // Click
    Key key = Key::A;                                         // Key
    int line = 0;                                             // 1-based, for messages
};

struct InputScriptParse;

class InputScript {
public:
    // The reference screen the script's pixel coordinates are given in.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;
    static constexpr std::size_t kMaxLineLength = 4096;

    // `fileName` only names the source in error messages.
    static InputScriptParse Parse(std::string_view text, std::string_view fileName);
    static InputScriptParse Load(const std::filesystem::path& file);

    const std::vector<ScriptedInput>& Events() const { return events_; }

private:
    std::vector<ScriptedInput> events_;
};

struct InputScriptParse {
    std::optional<InputScript> script;
    std::string error;  // "<file>:<line>: <what>" when script is empty
};

}  // namespace platform
