// The canvas half of the draw-list pass: each graphic as its quads or text run, in the
// canvas's draw order, with the stencil steps of the masks among them.
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/SlicedSprite.h"
#include "platform/ui/Text.h"

namespace platform {
namespace {

// A mask whose graphics are being listed.
struct OpenMask {
    const SceneObject* object;
    int inside;         // the stencil level its graphics draw at
    std::size_t first;  // its shape's items in the list
    std::size_t count;
};

bool IsBelow(const SceneObject& o, const SceneObject& ancestor) {
    for (const SceneObject* up = o.Parent(); up; up = up->Parent())
        if (up == &ancestor) return true;
    return false;
}

// The quads of an image: one, or the parts of a sliced one.
void AddImage(const Image& image, const UiItem& base, DrawList& out) {
    if (image.IsSliced() && image.sprite->texture) {
        const Sprite& s = *image.sprite;
        const float perPixel = Image::kReferencePixelsPerUnit /
                               (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 100) /
                               image.PixelsPerUnitMultiplier();
        const Vec3 scale = image.Object().LossyScale();
        SlicedQuad parts[9];
        const int n =
            SliceRect(base.rect, s.border,
                      {static_cast<float>(s.texture->width), static_cast<float>(s.texture->height)},
                      {perPixel * scale.x, perPixel * scale.y}, parts);
        for (int i = 0; i < n; ++i) {
            UiItem item = base;
            item.rect = parts[i].rect;
            item.uv = parts[i].uv;
            out.ui.push_back(std::move(item));
        }
        return;
    }
    // Filled from the left, picture and all.
    const float fill = image.FillAmount();
    if (fill <= 0) return;
    UiItem item = base;
    item.rect.size.x *= fill;
    item.uv.size.x = fill;
    out.ui.push_back(std::move(item));
}

void AddGraphic(const Graphic& g, RectF clip, DrawList& out) {
    RectTransform* rt = g.GetRectTransform();
    if (!rt) return;
    UiItem item;
    item.rect = rt->Rect();
    item.clip = clip;
    item.color = g.color;
    // As() answers from the class's table: a dynamic_cast per graphic per frame ended in
    // type-name compares.
    if (auto* image = g.As<Image>()) {
        if (image->sprite) item.texture = image->sprite->texture;
        AddImage(*image, item, out);
    } else if (auto* raw = g.As<RawImage>()) {
        item.texture = raw->texture;
        out.ui.push_back(std::move(item));
    } else if (auto* text = g.As<Text>()) {
        if (text->text.empty()) return;
        item.kind = UiItem::Kind::Text;
        item.text = text->text;
        item.fontPixels = static_cast<float>(text->fontSize) * g.Object().LossyScale().y;
        item.alignment = text->alignment;
        out.ui.push_back(std::move(item));
    }
    // A bare Graphic catches the pointer and shows nothing.
}

// The mask whose shape `g` gives, if any.
const Mask* MaskOf(const Graphic& g) {
    const Mask* mask = g.Object().GetComponent<Mask>();
    return mask && mask->IsMasking() && static_cast<const Graphic*>(mask->GetImage()) == &g
               ? mask
               : nullptr;
}

void CloseMask(const OpenMask& m, DrawList& out) {
    for (std::size_t i = 0; i < m.count; ++i) {
        UiItem pop = out.ui[m.first + i];
        pop.stencil = UiItem::Stencil::Pop;
        pop.colorWrite = false;
        out.ui.push_back(std::move(pop));
    }
}

}  // namespace

void CollectCanvasItems(const Canvas& canvas, Vec2 screen, DrawList& out) {
    RectF clip{{0, 0}, screen};
    std::vector<OpenMask> open;
    for (Graphic* g : canvas.GraphicsInDrawOrder()) {
        const SceneObject& o = g->Object();
        while (!open.empty() && !IsBelow(o, *open.back().object)) {
            CloseMask(open.back(), out);
            open.pop_back();
        }
        const int level = open.empty() ? 0 : open.back().inside;
        if (const Mask* mask = MaskOf(*g)) {
            // The shape counts whatever its colour's alpha: hidden or not, it cuts.
            const std::size_t first = out.ui.size();
            AddGraphic(*g, clip, out);
            for (std::size_t i = first; i < out.ui.size(); ++i) {
                out.ui[i].stencil = UiItem::Stencil::Push;
                out.ui[i].stencilRef = level;
                out.ui[i].colorWrite = mask->showMaskGraphic && g->color.a > 0;
            }
            open.push_back({&o, mask->inverted ? level : level + 1, first, out.ui.size() - first});
            continue;
        }
        if (g->color.a <= 0) continue;
        const std::size_t first = out.ui.size();
        AddGraphic(*g, clip, out);
        if (!open.empty())
            for (std::size_t i = first; i < out.ui.size(); ++i) {
                out.ui[i].stencil = UiItem::Stencil::Test;
                out.ui[i].stencilRef = level;
            }
    }
    while (!open.empty()) {
        CloseMask(open.back(), out);
        open.pop_back();
    }
}

}  // namespace platform
