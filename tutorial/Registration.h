// Registers every component class of the tutorial framework (manager, tutorials, stages,
// triggers, modules, samples) for scene files and calls by name.
#pragma once

namespace dockyard {

void RegisterTutorialComponents();

}  // namespace dockyard
