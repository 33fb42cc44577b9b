// The daily level: the menu's "Daily" button plays a level made on the device for today's
// date (the same one on every device), with its own label ("Daily" and the date), its stars
// kept per date ("daily_stars_" and the day number), and a win that leaves the level counter
// alone. It is made in the background, a slice of positions per frame, as soon as a scene with
// this component runs on a day, and kept in the preference store once made, so that a later
// start plays it at once. A run without a date (a headless one without --date) makes none.
#pragma once

#include <optional>
#include <string>

#include "game/daily/DailyMaker.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace dockyard {

class DailyLevel : public platform::Component {
public:
    // Positions per frame while it is made in the background, and while a press waits on it.
    int Slice = 500;
    int WaitingSlice = 2000;
    // The button's label; it shows the stars won today.
    platform::Ref<platform::Text> LabelText;
    // A line on the menu while a press waits, or when there is no daily level.
    platform::Ref<platform::Text> MessageText;

    // The button's handler.
    void PlayDaily();

    // Today's level, once made (or read from the store).
    const std::optional<DailyPuzzle>& Puzzle() const;
    bool Waiting() const;
    // The resource path, label and stars key of `day`'s level.
    static std::string ResourcePath(int day);
    static std::string Label(int day);
    static std::string StarsKey(int day);
    // The level file of a made puzzle, as the game loads it.
    static std::string LevelText(int day, const DailyPuzzle& puzzle);

    // What the slices of this run's making cost in wall time, for measurements (nothing the
    // game decides or traces reads it).
    struct SliceCost {
        long slices = 0;
        double worstMs = 0, totalMs = 0;
        bool made = false;
    };
    static SliceCost Cost();

    static void Describe(platform::ClassBuilder<DailyLevel>& c);

protected:
    void Start() override;
    void Update() override;

private:
    void Play();
    void Say(const std::string& text);
    void ShowLabel();
};

}  // namespace dockyard
