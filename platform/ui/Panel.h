// Marks an object as a panel: a part of the UI that is shown or hidden as a whole by
// activating or deactivating its object. Its look comes from the other components.
#pragma once

#include "platform/core/Component.h"

namespace platform {

class Panel : public Component {};

}  // namespace platform
