// Cuts the UI graphics below it in the hierarchy (its object's descendants) to the shape of
// the Image on its own object: the picture where its alpha is at least one half, simple or
// sliced, tinted colour aside. Inverted, it cuts that shape out of them instead, so a
// full-screen darkening image under an inverted mask with a rounded sliced image shows
// everywhere but a rounded hole:
//
//   Hole    RectTransform over the target, Image (rounded sprite, type Sliced,
//           raycastTarget false), Mask {inverted: true, showMaskGraphic: false}
//     Fill  RectTransform far larger than the screen, Image (colour: the darkening)
//
// Presses follow the drawing by rectangle: a graphic under a mask catches the pointer only
// inside the mask's rectangle (outside it when inverted), so a press in the hole passes the
// fill and reaches what lies beneath. The mask's own image is drawn (and catches presses, as
// a raycast target) only when showMaskGraphic is set. Masks nest; a mask below an inverted
// mask is not supported (it cuts as though the inverted one were not there).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class Image;
class SceneObject;

class Mask : public Component {
public:
    bool showMaskGraphic = true;
    bool inverted = false;

    // The image that gives the shape: the first Image on the mask's object, or nullptr.
    Image* GetImage() const;
    // Masking applies while the component is enabled on an active object with an image.
    bool IsMasking() const;
    // Whether the point (screen pixels) lies where this mask lets its graphics show.
    bool Passes(Vec2 screen) const;
    // Whether every mask above `object` (not on it) lets its graphics show at the point.
    static bool PassesAll(const SceneObject& object, Vec2 screen);

    static void Describe(ClassBuilder<Mask>& c);
};

}  // namespace platform
