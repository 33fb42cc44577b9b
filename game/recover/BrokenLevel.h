// The way on from a level that cannot be played: in place of the menu and the game panel a
// panel says which level file is broken and why, in words a player can pass on, with a control
// to go on to the next level that can be played and one to the level map. Nothing is started
// on such a level, so nothing is lost or won on it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace dockyard {

class LevelMap;

class BrokenLevel : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Panel;
    platform::Ref<platform::Text> MessageText;
    platform::Ref<LevelMap> Map;
    // Characters a line of the message may hold before it breaks.
    int LineLength = 38;
    // Lines of the message shown; a longer reason is cut short with "...".
    int MaxLines = 12;

    // Shows the panel when this scene's level was refused.
    void Show();
    // The panel's next control: the next level that can be played, else the level map.
    void Skip();
    // The panel's map control: the menu with the level map open.
    void OpenMap();

    // `text` broken into lines of at most `width` characters at spaces (a longer word is cut),
    // at most `lines` of them, the last ending in "..." when some of the text was left out.
    static std::string Wrap(const std::string& text, int width, int lines);

    static void Describe(platform::ClassBuilder<BrokenLevel>& c);

protected:
    void Start() override;
};

}  // namespace dockyard
