// What the window shows when a scene cannot be loaded (at the start, or when the game asks for
// one that fails): the message, naming the file and what is wrong, over a plain backdrop
// across the whole screen, so that the player sees why instead of a black window and can pass
// the words on. The message also goes to the terminal, as every load failure does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {
struct DrawList;
}

namespace dockyard {

class SceneFailureNotice {
public:
    static constexpr const char* kTitle = "The game cannot go on";
    static constexpr const char* kHint = "Close the window to quit.";

    // Appends the notice for `message` over whatever `list` holds, on its screen. The list's
    // texts point into this object: keep it until the list is drawn.
    void AddTo(std::string_view message, platform::DrawList& list);

    // `text` broken at spaces into lines of at most `columns` characters; a word longer than a
    // line (a long path) is cut where the line ends.
    static std::string Wrap(std::string_view text, std::size_t columns);

private:
    std::string body_;
};

}  // namespace dockyard
