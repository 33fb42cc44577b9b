/*
 * Click checks the state at the moment it is called, so a button disabled after the press went
 * down runs nothing.
 */
#include "platform/ui/Button.h"

#include "platform/core/ClassRegistry.h"

namespace platform {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled();
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::Describe(ClassBuilder<Button>& c) {
    c.Field("onClick", &Button::onClick);
    c.Field("interactable", &Button::interactable);
    c.Operation("Click", &Button::Click);
}

}  // namespace platform
