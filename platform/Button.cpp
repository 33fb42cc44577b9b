/*
 * A click reaches onClick only while the flag, component and object all allow it.
 */
#include "platform/Button.h"

namespace platform {

bool Button::IsInteractable() const {
    return interactable && IsActiveAndEnabled();
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace platform
