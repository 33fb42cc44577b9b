// The first launch's lesson, authored in the game scene's Tutorials: one tutorial whose first
// stage lights Play on the menu and whose second shows the first drag once play has started.
// Play ends the first; the first settled drag ends the second.
#pragma once

namespace dockyard::first_launch {

inline constexpr int kTutorial = 0;
inline constexpr int kMenuStage = 0;
inline constexpr int kDragStage = 1;

}  // namespace dockyard::first_launch
