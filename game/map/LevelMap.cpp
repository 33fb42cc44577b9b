/*
 * Shows the levels a page at a time on one fixed set of buttons. Show takes the level count and
 * the furthest level reached, creates the buttons if there are none, and hands over to ShowPage,
 * which refills the same buttons for the page asked for. Clicks come back through Choose, which
 * checks the level against the numbers read by the last Show.
 */
#include "game/map/LevelMap.h"

#include <algorithm>
#include <string>

#include "game/lifecycle/SceneManagement.h"
#include "game/map/LevelMapButton.h"
#include "game/map/LevelProgress.h"
#include "game/rewards/StarRating.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/Image.h"

namespace dockyard {

void LevelMap::Describe(platform::ClassBuilder<LevelMap>& c) {
    c.Field("ButtonTemplate", &LevelMap::ButtonTemplate)
        .Field("Content", &LevelMap::Content)
        .Field("PageText", &LevelMap::PageText)
        .Field("DoneText", &LevelMap::DoneText)
        .Field("PreviousButton", &LevelMap::PreviousButton)
        .Field("NextButton", &LevelMap::NextButton)
        .Field("Columns", &LevelMap::Columns)
        .Field("Rows", &LevelMap::Rows)
        .Field("ButtonSize", &LevelMap::ButtonSize)
        .Field("Spacing", &LevelMap::Spacing)
        .Field("ReachedColor", &LevelMap::ReachedColor)
        .Field("FurthestColor", &LevelMap::FurthestColor)
        .Field("LockedColor", &LevelMap::LockedColor);
    c.Operation("Show", &LevelMap::Show)
        .Operation("Hide", &LevelMap::Hide)
        .Operation("NextPage", &LevelMap::NextPage)
        .Operation("PreviousPage", &LevelMap::PreviousPage)
        .Operation("Choose", &LevelMap::Choose);
}

int LevelMap::PerPage() const {
    // Each factor is at least 1, so the divisions by PerPage never divide by zero.
    return std::max(Columns, 1) * std::max(Rows, 1);
}

int LevelMap::PageCount() const {
    // Rounds up: 41 levels at 20 a page give (41 + 19) / 20 = 3 pages. No levels give 0, raised to
    // 1 so that ShowPage has a valid range to clamp to.
    return std::max((count + PerPage() - 1) / PerPage(), 1);
}

void LevelMap::Show() {
    const SceneManagement* scenes = SceneManagement::Instance().Get();
    count = scenes ? std::max(scenes->LevelCount(), 0) : 0;
    furthest = LevelProgress::Furthest(count);
    Object().SetActive(true);
    // furthest is count + 1 once every level is won. With no levels it is 1, which also exceeds
    // count, so the count > 0 test keeps the line hidden.
    if (platform::Text* done = DoneText.Get())
        done->Object().SetActive(count > 0 && furthest > count);
    BuildButtons();
    // The clamp brings count + 1 back to the last level: with 40 levels all won and 20 a page, 41
    // becomes 40 and (40 - 1) / 20 opens page index 1.
    ShowPage((std::clamp(furthest, 1, std::max(count, 1)) - 1) / PerPage());
}

void LevelMap::Hide() {
    Object().SetActive(false);
}

void LevelMap::NextPage() {
    ShowPage(page + 1);
}

void LevelMap::PreviousPage() {
    ShowPage(page - 1);
}

void LevelMap::Choose(int level) {
    SceneManagement* scenes = SceneManagement::Instance().Get();
    // Both upper limits are needed, because furthest can be count + 1, a level that does not
    // exist.
    if (!scenes || level < 1 || level > count || level > furthest) return;
    platform::Trace::Event("level_map", {{"level", level}});
    scenes->PlayLevel(level);
}

void LevelMap::BuildButtons() {
    // The buttons are made once; after a failed attempt the list is still empty, so the next Show
    // tries again.
    if (!slots.empty()) return;
    const platform::SceneObject* prototype = ButtonTemplate.Get();
    platform::RectTransform* content = Content.Get();
    if (!prototype || !content || !prototype->GetComponent<LevelMapButton>()) {
        platform::Log::Error(
            "LevelMap: needs a ButtonTemplate with a LevelMapButton and a Content "
            "to lay the buttons out in",
            &Object());
        return;
    }
    const int columns = std::max(Columns, 1);
    const int rows = std::max(Rows, 1);
    const float step = ButtonSize + Spacing;
    for (int i = 0; i < columns * rows; ++i) {
        platform::SceneObject& copy =
            Object().GetScene()->Instantiate(*prototype, &content->Object());
        auto* button = copy.GetComponent<LevelMapButton>();
        if (auto* rect = copy.GetComponent<platform::RectTransform>()) {
            const int column = i % columns;
            const int row = i / columns;
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->SetSizeDelta({ButtonSize, ButtonSize});
            // Offsets run evenly about the centre, with row 0 at the top. With 4 columns, 5 rows
            // and a step of 246, the first button is at (-369, 492) and the last at (369, -492).
            rect->SetAnchoredPosition(
                {(static_cast<float>(column) - static_cast<float>(columns - 1) / 2) * step,
                 (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * step});
        }
        slots.emplace_back(button);
    }
}

void LevelMap::ShowPage(int shown) {
    page = std::clamp(shown, 0, PageCount() - 1);
    // Pages count from 0 and levels from 1, so page index 1 at 20 a page starts at level 21.
    const int first = page * PerPage() + 1;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        LevelMapButton* button = slots[i].Get();
        if (!button) continue;
        const int level = first + static_cast<int>(i);
        button->Object().SetActive(level <= count);
        if (level <= count)
            button->Set(*this, level, StarRating::BestStars(level), level > furthest);
    }
    if (platform::Text* t = PageText.Get())
        t->text = "Page " + std::to_string(page + 1) + " of " + std::to_string(PageCount());
    // A page control that leads nowhere is dimmed as well as switched off.
    const auto enable = [](platform::Button* b, bool on) {
        if (!b) return;
        b->interactable = on;
        if (auto* image = b->Object().GetComponent<platform::Image>())
            image->color = on ? platform::Color{1, 1, 1, 1} : platform::Color{1, 1, 1, 0.3f};
    };
    enable(PreviousButton.Get(), page > 0);
    enable(NextButton.Get(), page + 1 < PageCount());
}

}  // namespace dockyard
