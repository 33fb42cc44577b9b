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
    // The level file this scene plays, from the assets folder ("Resources/LevelData/Level 3.json").
    const std::string& LevelFile() const { return levelFile; }
    // "Resources/LevelData/Level 3.json: " for the messages about the level being played, or
    // nothing outside a game scene.
    static std::string LevelFilePrefix();
    // Why this scene's level cannot be played, in words a player can pass on ("Level 12 could
    // not be loaded (Resources/LevelData/Level 12.json: ...)"); empty when it was loaded.
    const std::string& Refusal() const { return refusal; }
    // Why the level file at resource `path` cannot be played (the file named, then the
    // reason), or empty when it can; `prototype` is then its loaded tree.
    static std::string LevelProblem(const std::string& path,
                                    platform::SceneObject** prototype = nullptr);
    // Leaves a level that cannot be played for the next one that can, as the next control
    // after a win would go on but recording no win: the counter (or the replay) moves past
    // every level that cannot be played either. False, with nothing changed, when no level
    // can be played.
    bool SkipLevel();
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
    std::string levelFile;
    std::string refusal;
    int MaxLevel = 0;
    int played = 0;
    int playedCounter = 1;
    bool winStored = false;
    Outside outside;
};

}  // namespace dockyard
