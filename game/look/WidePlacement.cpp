/*
 * Keeps two rectangles for one HUD element and swaps them as the screen changes shape. OnCreate
 * copies the authored rectangle and font size from the components, and Follow, run on enable and
 * in each late update, writes whichever set fits the screen. Follow does nothing until that copy
 * exists, since it would have no values to go back to.
 */
#include "game/look/WidePlacement.h"

#include "game/look/BoardView.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dockyard {

void WidePlacement::Describe(platform::ClassBuilder<WidePlacement>& c) {
    c.Field("anchorMin", &WidePlacement::anchorMin)
        .Field("anchorMax", &WidePlacement::anchorMax)
        .Field("pivot", &WidePlacement::pivot)
        .Field("anchoredPosition", &WidePlacement::anchoredPosition)
        .Field("sizeDelta", &WidePlacement::sizeDelta)
        .Field("fontSize", &WidePlacement::fontSize);
}

void WidePlacement::OnCreate() {
    const platform::RectTransform* rect = Object().GetComponent<platform::RectTransform>();
    if (!rect) {
        platform::Log::Error("WidePlacement on \"" + Object().name + "\" needs a RectTransform",
                             &Object());
        return;
    }
    narrowMin_ = rect->AnchorMin();
    narrowMax_ = rect->AnchorMax();
    narrowPivot_ = rect->Pivot();
    narrowPosition_ = rect->AnchoredPosition();
    narrowSize_ = rect->SizeDelta();
    if (const platform::Text* text = Object().GetComponent<platform::Text>())
        narrowFont_ = text->fontSize;
    // Set last, so a missing RectTransform leaves it false and Follow keeps returning early.
    recorded_ = true;
}

void WidePlacement::Follow() {
    if (!recorded_) return;
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    if (!engine) return;
    const platform::ScreenSize& size = engine->Screen();
    const platform::Vec2 screen{static_cast<float>(size.width), static_cast<float>(size.height)};
    // One search is made even if it finds no view; from then on a null view_ means the default
    // kWideAspect decides.
    if (!lookedForView_) {
        view_ = platform::Ref<BoardView>(engine->GetScene().FindFirstActive<BoardView>());
        lookedForView_ = true;
    }
    const BoardView* view = view_.Get();
    const bool wide = BoardView::IsWide(screen, view ? view->wideAspect : BoardView::kWideAspect);
    // placed_ starts at -1, which matches neither 0 nor 1, so the first pass goes on to write a
    // rectangle; later passes write only when the screen crosses the threshold.
    if (placed_ == (wide ? 1 : 0)) return;
    placed_ = wide ? 1 : 0;
    platform::RectTransform* rect = Object().GetComponent<platform::RectTransform>();
    if (!rect) return;
    rect->SetAnchors(wide ? anchorMin : narrowMin_, wide ? anchorMax : narrowMax_);
    rect->SetPivot(wide ? pivot : narrowPivot_);
    rect->SetSizeDelta(wide ? sizeDelta : narrowSize_);
    rect->SetAnchoredPosition(wide ? anchoredPosition : narrowPosition_);
    if (platform::Text* text = Object().GetComponent<platform::Text>())
        text->fontSize = wide && fontSize > 0 ? fontSize : narrowFont_;
}

}  // namespace dockyard
