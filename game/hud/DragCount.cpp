/*
 * Once per frame, copies the star rating's drag count and par into the label, turning it
 * overParColor once the drags exceed a known par.
 */
#include "game/hud/DragCount.h"

#include "game/rewards/StarRating.h"
#include "platform/core/ClassRegistry.h"

namespace dockyard {

void DragCount::Describe(platform::ClassBuilder<DragCount>& c) {
    c.Field("label", &DragCount::label).Field("overParColor", &DragCount::overParColor);
}

std::string DragCount::TextFor(int drags, int par) {
    std::string text = "Drags " + std::to_string(drags);
    if (par >= 0) text += " / " + std::to_string(par);
    return text;
}

void DragCount::Start() {
    if (const platform::Text* text = label.Get()) normalColor = text->color;
}

void DragCount::LateUpdate() {
    platform::Text* text = label.Get();
    const StarRating* rating = StarRating::Instance().Get();
    if (!text || !rating) return;
    const int drags = rating->Drags(), par = rating->Par();
    // The remembered pair starts at -1 and -2, so the first real count is written; after that only
    // a change touches the label.
    if (drags == drags_ && par == par_) return;
    drags_ = drags, par_ = par;
    text->text = TextFor(drags, par);
    // With par 5, the fifth drag keeps the normal colour and the sixth changes it.
    text->color = par >= 0 && drags > par ? overParColor : normalColor;
}

}  // namespace dockyard
