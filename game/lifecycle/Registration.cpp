#include "game/lifecycle/Registration.h"

namespace dockyard {

void RegisterGameComponents() {
    // The game's services register here as they are built.
}

}  // namespace dockyard
