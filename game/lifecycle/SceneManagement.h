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
    // Stores the counter plus one; while a level reached before is replayed it moves the
    // replay on instead and the counter stays.
    static void save();
    // Stores the counter plus one, unless the win already stored it.
    void LoadNextScene();
    void RestartScene();
    // At the win: stores at once what the next control would, so that a run closed on the
    // win panel starts at the next level. Once per scene; the next control then only loads.
    void StoreWin();
    bool WinStored() const { return winStored; }
    // The counter this scene's level was chosen by (the reports' level number), also after
    // the win has stored the next one.
    int PlayedCounter() const { return playedCounter; }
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
    // The number of the level resource this scene plays: the replayed one, or the counter's.
    int PlayedLevel() const { return played; }

    // Plays level `n` (1 to LevelCount) at once, the counter unchanged: a level below the
    // counter's is a replay, which Next carries on to the levels after it.
    void PlayLevel(int n);
    // The level being replayed; 0 when the counter's level is played.
    static int ReplayedLevel();

    static void Describe(platform::ClassBuilder<SceneManagement>& c);

protected:
    void OnCreate() override;
    void Start() override;

private:
    struct Outside {
        std::string path, label, starsKey;
    };

    // The level the stored counter plays.
    int CounterLevel() const;

    platform::Ref<platform::SceneObject> level;
    int MaxLevel = 0;
    int played = 0;
    int playedCounter = 1;
    bool winStored = false;
    Outside outside;
};

}  // namespace dockyard
