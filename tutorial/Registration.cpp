#include "tutorial/Registration.h"

namespace dockyard {

// The framework's classes are added here as they arrive.
void RegisterTutorialComponents() {}

}  // namespace dockyard
