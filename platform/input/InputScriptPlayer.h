// Plays an input script into an engine. Wire it into the input step, which runs after the
// clock has advanced to this frame's time:
//
//   InputScriptPlayer player(std::move(*parsed.script));
//   engine.onInput = [&] { player.QueueDue(engine); };
//
// Each event is queued in the first frame whose time is at or after its own (1 us tolerance),
// events of one frame in file order. Pixel coordinates are scaled from the reference screen
// to the engine's screen. "world" points go through the main camera at that frame; "click"
// presses down and up on the centre of the active UI element of that name in the same frame
// (Input applies both in order, so the press, the release and the button's click all happen).
// A world point without a main camera or a click on a missing element logs one error line
// naming the script line and is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input/InputScript.h"

namespace platform {

class Engine;

class InputScriptPlayer {
public:
    InputScriptPlayer() = default;
    explicit InputScriptPlayer(InputScript script, std::string fileName = "input script");

    void QueueDue(Engine& engine);
    bool Finished() const { return next_ == byTime_.size(); }

private:
    void QueueOne(Engine& engine, const ScriptedInput& event);

    InputScript script_;
    std::string fileName_;
    // Event indices by time (file order among equal times), so that a frame looks only at
    // the events it queues: playback stays linear in the script's length.
    std::vector<std::size_t> byTime_;
    std::size_t next_ = 0;  // in byTime_
    std::vector<std::size_t> due_;
};

}  // namespace platform
