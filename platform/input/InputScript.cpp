/*
 * Reads a text script into timed events in file order and stops at the first line it cannot
 * accept, so a caller gets either a whole script or one error. Load reads the file into memory and
 * hands it to Parse; Parse cuts out the lines and passes each one that holds an event to
 * ParseLine, which splits it into tokens. An empty text from ParseLine means success; Parse puts
 * the file name and line number before any other.
 */
#include "platform/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/NumberText.h"

namespace platform {
namespace {

// Holding the carriage return lets files with CRLF line ends parse like those with LF.
constexpr std::string_view kBlanks = " \t\r";

// The result is a view into s and must not outlive its text; the same holds for the tokens Split
// returns.
std::string_view Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

struct Token {
    std::string_view text;
    std::size_t offset;  // in the trimmed line
};

// "1 key A down" gives tokens at offsets 0, 2, 6 and 8.
std::vector<Token> Split(std::string_view line) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        std::size_t start = line.find_first_not_of(kBlanks, i);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(kBlanks, start);
        if (end == std::string_view::npos) end = line.size();
        tokens.push_back({line.substr(start, end - start), start});
        i = end;
    }
    return tokens;
}

// A finite number: neither a time nor a point can be infinite.
template <class T>
bool ParseFinite(std::string_view text, T& out) {
    return ParseNumber(text, out) && std::isfinite(out);
}

// Names match exactly, case included: "left" is not a key.
std::optional<Key> KeyByName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> keys[] = {
        {"A", Key::A},   {"D", Key::D},       {"W", Key::W},
        {"S", Key::S},   {"Left", Key::Left}, {"Right", Key::Right},
        {"Up", Key::Up}, {"Down", Key::Down}, {"Escape", Key::Escape},
    };
    for (const auto& [n, k] : keys)
        if (n == name) return k;
    return std::nullopt;
}

std::string Quoted(std::string_view s) {
    return "'" + std::string(s) + "'";
}

// Parses one non-blank, non-comment line; returns an error text or fills `out`.
std::string ParseLine(std::string_view line, ScriptedInput& out) {
    // t[0] exists because Parse skips blank lines. On an error out may be partly filled, and Parse
    // drops it.
    std::vector<Token> t = Split(line);
    if (!ParseFinite(t[0].text, out.time) || out.time < 0)
        return "the time " + Quoted(t[0].text) + " is not a number of seconds of 0 or more";
    if (t.size() < 2) return "an event is missing after the time";
    std::string_view verb = t[1].text;

    if (verb == "click") {
        if (t.size() < 3) return "click needs the name of an object";
        out.kind = ScriptedInput::Kind::Click;
        // The name runs from the third token to the end of the line, with the blanks inside it
        // kept: "2 click Play Button" starts at offset 8 and gives "Play Button". No token can be
        // left over here, unlike with the other verbs.
        out.objectName = std::string(Trim(line.substr(t[2].offset)));
        return {};
    }

    if (verb == "key") {
        if (t.size() < 3) return "key needs a key name (A, D, W, S, Left, Right, Up, Down, Escape)";
        std::optional<Key> key = KeyByName(t[2].text);
        if (!key)
            return "unknown key " + Quoted(t[2].text) +
                   " (expected A, D, W, S, Left, Right, Up, Down or Escape)";
        if (t.size() < 4) return "key " + std::string(t[2].text) + " needs 'down' or 'up'";
        if (t[3].text == "down")
            out.action = InputEvent::Kind::KeyDown;
        else if (t[3].text == "up")
            out.action = InputEvent::Kind::KeyUp;
        else
            return "key " + std::string(t[2].text) + " needs 'down' or 'up', found " +
                   Quoted(t[3].text);
        if (t.size() > 4) return "unexpected " + Quoted(t[4].text) + " after the key event";
        out.kind = ScriptedInput::Kind::Key;
        out.key = *key;
        return {};
    }

    if (verb == "pointer") {
        if (t.size() < 3) return "pointer needs 'down', 'move' or 'up'";
        std::string_view action = t[2].text;
        if (action == "down")
            out.action = InputEvent::Kind::PointerDown;
        else if (action == "move")
            out.action = InputEvent::Kind::PointerMove;
        else if (action == "up")
            out.action = InputEvent::Kind::PointerUp;
        else
            return "pointer needs 'down', 'move' or 'up', found " + Quoted(action);
        // The word world shifts the numbers by one token: time, pointer, action and world come
        // first, so coordinates start at index 4 and the line needs 7 tokens; a screen point
        // starts at 3 and needs 5. The size test below must stay ahead of the loop that indexes
        // them.
        bool world = t.size() > 3 && t[3].text == "world";
        std::size_t first = world ? 4 : 3;
        std::size_t count = world ? 3 : 2;
        const char* what = world ? "a world point x y z" : "a screen point x y";
        if (t.size() < first + count) return "pointer " + std::string(action) + " needs " + what;
        float v[3] = {0, 0, 0};
        for (std::size_t i = 0; i < count; ++i)
            if (!ParseFinite(t[first + i].text, v[i]))
                return "pointer " + std::string(action) + ": " + Quoted(t[first + i].text) +
                       " is not a number";
        if (t.size() > first + count)
            return "unexpected " + Quoted(t[first + count].text) + " after the pointer event";
        if (world) {
            out.kind = ScriptedInput::Kind::PointerAtWorld;
            out.world = {v[0], v[1], v[2]};
        } else {
            out.kind = ScriptedInput::Kind::Pointer;
            out.screen = {v[0], v[1]};
        }
        return {};
    }

    return "unknown event " + Quoted(verb) + " (expected pointer, click or key)";
}

}  // namespace

InputScriptParse InputScript::Parse(std::string_view text, std::string_view fileName) {
    InputScript script;
    int number = 0;
    std::size_t pos = 0;
    // A text ending in a newline gives one more, empty line, which is skipped: one letter and a
    // newline are read at pos 0 and 2, and pos 3 ends the loop. An empty text is a valid script
    // without events.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        ++number;
        // The length is taken before trimming, so outer blanks and comment lines count towards the
        // limit too.
        if (end - pos > kMaxLineLength)
            return {std::nullopt, std::string(fileName) + ":" + std::to_string(number) +
                                      ": the line is longer than " +
                                      std::to_string(kMaxLineLength) + " characters"};
        std::string_view line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == '#') continue;
        ScriptedInput event;
        event.line = number;
        std::string error = ParseLine(line, event);
        if (!error.empty())
            return {std::nullopt,
                    std::string(fileName) + ":" + std::to_string(number) + ": " + error};
        script.events_.push_back(std::move(event));
    }
    return {std::move(script), {}};
}

InputScriptParse InputScript::Load(const std::filesystem::path& file) {
    // O_NONBLOCK: opening a pipe must not wait for a writer before it can be refused.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {std::nullopt,
                file.string() + ": cannot open the input script: " + std::strerror(errno)};
    struct stat info {};
    // The open descriptor is checked, not the path, so the file that is tested is the file that is
    // read. A folder can be opened for reading and is refused here.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return {std::nullopt, file.string() + ": the input script is not a regular file"};
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is tried again.
            if (errno == EINTR) continue;
            // Saved because close may change errno before the message is built.
            int err = errno;
            ::close(fd);
            return {std::nullopt,
                    file.string() + ": cannot read the input script: " + std::strerror(err)};
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return Parse(text, file.string());
}

}  // namespace platform
