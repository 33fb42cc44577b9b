// The browser front end: the game on a WebGL 2 canvas, one frame per animation frame.
//
// The page's address chooses the clock: plain, the real clock (the browser's frame times,
// capped by the game's frame rate); "?fps=N" a fixed step of 1/N s per animation frame, so a
// test run is exactly repeatable, with "&at=S" to stop advancing at game time S (the frame the
// headless runner's --screenshot --at S shows) and keep showing that frame. The fixed-step
// mode also keeps the drawn frame readable by the page (preserveDrawingBuffer).
//
// The canvas's drawing buffer is its CSS size times the device-pixel ratio, checked every
// frame, so a resize, a rotation or a zoom re-lays the screen at once. With the real clock the
// ratio steps down while frames run slow and back up while they keep up (ResolutionScale);
// "&adapt=1" does the same with a fixed step. The page's safe-area insets become the engine's,
// which the interface keeps inside; on a phone held sideways the game waits under the page's
// overlay. A lost WebGL context
// (common on phones) stops drawing; when the browser restores it the renderer makes its GL
// objects again.
#pragma once

namespace dockyard {

// Starts the run (assets preloaded at /assets, the preference store on the browser's storage
// at /prefs) and the frame loop; returns the exit code of a start that failed (1), else 0
// with the loop running after main returns.
int RunPage();
// Shows a start that failed outside RunPage's own checks (an exception), with its reason.
void ShowStartFailure(const char* reason);
// Frames the page has advanced so far (for the page's probes).
long long PageFramesAdvanced();

}  // namespace dockyard
