/*
 * Fills one level button from the values the map passes in and sends its click back to that map.
 * Set stores the map and level as well as drawing them, and Choose relies on both, so a button
 * needs Set before a click can do anything.
 */
#include "game/map/LevelMapButton.h"

#include <string>

#include "game/map/LevelMap.h"
#include "platform/core/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace dockyard {
namespace {

const platform::Color kLit{1.0f, 0.82f, 0.15f, 1.0f};
// Dark on the button's orange, where the win panel's pale one would not show.
const platform::Color kDim{0.2f, 0.08f, 0.0f, 0.45f};
const platform::Color kLabel{1, 1, 1, 1};
const platform::Color kLockedLabel{1, 1, 1, 0.35f};

}  // namespace

void LevelMapButton::Describe(platform::ClassBuilder<LevelMapButton>& c) {
    c.Field("Label", &LevelMapButton::Label).Field("StarTexts", &LevelMapButton::StarTexts);
    c.Operation("Choose", &LevelMapButton::Choose);
}

void LevelMapButton::Set(LevelMap& owner, int shownLevel, int shownStars, bool isLocked) {
    map = platform::Ref<LevelMap>(&owner);
    level = shownLevel;
    stars = shownStars;
    locked = isLocked;
    Object().name = "Map Level " + std::to_string(level);
    if (platform::Text* t = Label.Get()) {
        t->text = std::to_string(level);
        t->color = locked ? kLockedLabel : kLabel;
    }
    for (std::size_t i = 0; i < StarTexts.size(); ++i)
        if (platform::Text* t = StarTexts[i].Get()) {
            // A locked level has no stars to show.
            t->Object().SetActive(!locked);
            // With 2 stars, indices 0 and 1 are lit and index 2 is dim.
            t->color = static_cast<int>(i) < stars ? kLit : kDim;
        }
    // Locked is tested first. The furthest level comes from the owner, so the map must have
    // updated it before calling Set; when every level is won it lies past the last one and no
    // button gets FurthestColor.
    if (platform::Image* image = Object().GetComponent<platform::Image>())
        image->color = locked                      ? owner.LockedColor
                       : level == owner.Furthest() ? owner.FurthestColor
                                                   : owner.ReachedColor;
    if (platform::Button* button = Object().GetComponent<platform::Button>())
        button->interactable = !locked;
}

void LevelMapButton::Choose() {
    if (LevelMap* owner = map.Get()) owner->Choose(level);
}

}  // namespace dockyard
