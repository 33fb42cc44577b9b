// The level map, opened from the menu: every level as a button with its best stars, pages of
// Columns x Rows buttons for any number of levels, the levels past the furthest reached
// locked, and a line when every level is done. A reached level is played again from its
// button without touching the counter (see SceneManagement::PlayLevel).
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dockyard {

class LevelMapButton;

class LevelMap : public platform::Component {
public:
    // A template carrying a LevelMapButton; one copy per place on a page.
    platform::Ref<platform::SceneObject> ButtonTemplate;
    // Where the buttons are laid out, centred.
    platform::Ref<platform::RectTransform> Content;
    platform::Ref<platform::Text> PageText;
    // Shown once every level has been won.
    platform::Ref<platform::Text> DoneText;
    platform::Ref<platform::Button> PreviousButton;
    platform::Ref<platform::Button> NextButton;
    int Columns = 4;
    int Rows = 5;
    // Reference-screen units: the side of a button and the gap between two.
    float ButtonSize = 210;
    float Spacing = 36;
    // Tints of the button picture: the furthest level reached stands out from those before it.
    platform::Color ReachedColor{0.8f, 0.8f, 0.8f, 1};
    platform::Color FurthestColor{1, 1, 1, 1};
    platform::Color LockedColor{0.3f, 0.33f, 0.42f, 1};

    // Opens the map on the page of the furthest level reached.
    void Show();
    void Hide();
    void NextPage();
    void PreviousPage();
    // Plays `level` when it has been reached; a locked level is refused.
    void Choose(int level);

    int Page() const { return page; }
    int PageCount() const;
    int LevelCount() const { return count; }
    int Furthest() const { return furthest; }
    int PerPage() const;
    // The buttons of the page shown, in reading order (those past the last level inactive).
    const std::vector<platform::Ref<LevelMapButton>>& Buttons() const { return slots; }

    static void Describe(platform::ClassBuilder<LevelMap>& c);

private:
    void BuildButtons();
    void ShowPage(int shown);

    std::vector<platform::Ref<LevelMapButton>> slots;
    int page = 0;
    int count = 0;
    int furthest = 1;
};

}  // namespace dockyard
