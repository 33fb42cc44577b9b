// A win is kept the moment it happens: level 1 played with its solution to the win panel, the
// run then killed before Next (only what reached the disk survives), and the next launch
// starts at level 2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "game/ScriptedRun.h"
#include "game/lifecycle/GameManager.h"
#include "game/lifecycle/SceneManagement.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace {

using gamerun::ScriptedRun;

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Script(const std::string& file) {
    return ReadAll(std::filesystem::path(DOCKYARD_SOURCE_DIR) / "tests/game/levels" / file);
}

bool Shown(ScriptedRun& run, const std::string& name) {
    platform::SceneObject* o = run.Scene().FindByName(name);
    return o && o->ActiveInHierarchy();
}

TEST(WinKeptTest, ARunKilledOnTheWinPanelStartsAtTheNextLevel) {
    std::string onDisk;
    {
        ScriptedRun run(/*authoredLevels=*/true);
        run.AsReturningPlayer();
        run.Start(Script("Level 1.input"));
        int frames = 0;
        while (!Shown(run, "WinPanel") && frames++ < 60 * 30) run.Frames(1);
        ASSERT_TRUE(Shown(run, "WinPanel"));
        ASSERT_EQ(dockyard::SceneManagement::Instance()->Level()->name, "Level 1");
        // Killed here, Next never pressed: the store as the disk holds it is all that is left.
        onDisk = ReadAll(run.PrefsFolder() / "prefs.json");
    }
    const nlohmann::json kept = nlohmann::json::parse(onDisk);
    EXPECT_EQ(kept.value("SceneSaved", 0), 2) << onDisk;
    EXPECT_EQ(kept.value("stars_1", 0), 3) << onDisk;

    ScriptedRun next(/*authoredLevels=*/true);
    next.SeedPrefs(kept);
    next.Start("0.5 click PlayButton\n");
    next.Frames(40);
    ASSERT_TRUE(dockyard::SceneManagement::Instance()->Level());
    EXPECT_EQ(dockyard::SceneManagement::Instance()->Level()->name, "Level 2");
    platform::Text* label = next.Find<platform::Text>("LevelText");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text, "Level 2");
    EXPECT_EQ(dockyard::GameManager::Instance()->GameStatus, dockyard::GameStatus::Playing);
}

}  // namespace
