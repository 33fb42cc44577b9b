// Turns the stored level counter into a level resource, instantiates it, and advances or
// restarts by reloading the game scene.
#pragma once

#include <string>

#include "game/base/Manager.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

class SceneManagement : public Manager<SceneManagement> {
public:
    // The level counter: 1 when missing.
    static int loadLastIndex();
    // Stores the counter plus one.
    static void save();
    void LoadNextScene();
    void RestartScene();
    // Whether the game scene now starting was loaded by the next or the retry control, which
    // start the level at once (the menu shows on a fresh start only); true once per such load.
    static bool TakePlayAtOnce();

    // The number of the level resource played for stored counter `saved` (0 when missing).
    // A MaxLevel of 0 or below is refused and level 1 played instead.
    static int LevelNumberFor(int saved, int maxLevel);
    // A faulty MaxLevel is logged once per run; this begins a new run (each test is one).
    static void ResetRunReports();

    // Loads "Game" to play the level resource `path` once outside the counter: the label reads
    // `label`, the stars are kept under `starsKey`, the retry control plays it again and the
    // next control plays the counter's level without advancing the counter.
    static void PlayOutsideCounter(std::string path, std::string label, std::string starsKey);
    // This scene's level was played outside the counter; its label and stars key.
    bool OutsideCounter() const { return !outside.path.empty(); }
    const std::string& OutsideLabel() const { return outside.label; }
    const std::string& OutsideStarsKey() const { return outside.starsKey; }

    platform::SceneObject* Level() const { return level.Get(); }
    // How many levels there are before the counter wraps.
    int LevelCount() const { return MaxLevel; }

    static void Describe(platform::ClassBuilder<SceneManagement>& c);

protected:
    void OnCreate() override;

private:
    struct Outside {
        std::string path, label, starsKey;
    };

    platform::Ref<platform::SceneObject> level;
    int MaxLevel = 0;
    Outside outside;
};

}  // namespace dockyard
