// The page's sound: our mixer, fed every play the engine's Audio lets through, pulled by the
// page's Web Audio output (page.js) in blocks. Browsers allow sound only after a player's
// gesture, so the page starts it on the first tap or click; until then plays are dropped, as
// on a machine without a sound device.
#pragma once

namespace dockyard {

// Called by the page (exported as C functions): makes the mixer at the output's rate and
// returns the interleaved stereo block it mixes into, `frames` frames long (nullptr when it
// cannot start); then mixes `frames` frames (at most the block's) into it.
extern "C" float* dockyard_audio_start(int sampleRate, int frames);
extern "C" void dockyard_audio_mix(int frames);

}  // namespace dockyard
