// The window front end: the game in a resizable portrait window (SDL2, OpenGL ES 3), mouse and
// touch on the pointer, the keyboard on the named axes, sound through the mixer.
#pragma once

#include <string>

#include "app/session/RunnerOptions.h"

namespace dockyard {

// Whether a window can open here; false with `why` set (no display, a headless video driver).
bool DisplayAvailable(std::string& why);

// Runs until the window is closed or Escape is pressed; returns the exit code (0 done, 1 could
// not start).
int RunWindow(const RunnerOptions& options);

}  // namespace dockyard
