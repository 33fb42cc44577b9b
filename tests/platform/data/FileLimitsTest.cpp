// Every parsed file is bounded by its size before a byte of it is read, and memory that runs out
// while loading refuses the one file being loaded, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "platform/AssetsFolder.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/FileLimits.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace {

using namespace platform;
using testing_assets::AssetsFolder;
namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `json` followed by spaces up to exactly `size` bytes: a valid document of that size.
std::string Padded(const std::string& json, std::size_t size) {
    return json + std::string(size - json.size(), ' ');
}

class FileLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetStderr(false);
        resources = std::make_unique<Resources>(folder.Assets());
        Resources::SetCurrent(resources.get());
    }
    void TearDown() override {
        SetBeforeReadHook(nullptr);
        Resources::SetCurrent(nullptr);
        Log::SetStderr(true);
    }

    AssetsFolder folder;
    std::unique_ptr<Resources> resources;
    Engine engine;
    LogCapture log;
};

struct Kind {
    const char* what;
    const char* file;  // under the assets folder
    std::size_t limit;
    const char* document;  // a valid file of this kind
    // Loads the file through the path the game uses; returns the error, empty when it loaded.
    std::string (*load)(Resources&, Engine&);
};

std::string LoadGameScene(Resources& resources, Engine& engine) {
    std::string error;
    SceneLoader(resources).LoadSceneInto("Big", engine.GetScene(), error);
    return error;
}
std::string LoadLevel(Resources& resources, Engine&) {
    std::string error;
    return resources.LoadTemplate("LevelData/Level 1", error) ? "" : error;
}
std::string LoadBoat(Resources& resources, Engine&) {
    std::string error;
    return resources.LoadTemplate("Templates/Boat", error) ? "" : error;
}
std::string LoadPaint(Resources& resources, Engine&) {
    std::string error;
    return resources.LoadMaterial("Materials/Paint.json", error) ? "" : error;
}

const Kind kKinds[] = {
    {"scene", "Scenes/Big.json", kMaxSceneFileBytes, R"({"objects": []})", LoadGameScene},
    {"level", "Resources/LevelData/Level 1.json", kMaxTemplateFileBytes, R"({"root": {}})",
     LoadLevel},
    {"template", "Resources/Templates/Boat.json", kMaxTemplateFileBytes, R"({"root": {}})",
     LoadBoat},
    {"material", "Materials/Paint.json", kMaxDataFileBytes, R"({"color": [1, 0, 0]})", LoadPaint},
};

TEST_F(FileLimitsTest, AFileOneByteOverItsLimitIsRefusedBeforeItIsParsed) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        // At the limit the file is read and parsed.
        folder.Write(kind.file, Padded(kind.document, kind.limit));
        Resources atLimit(folder.Assets());
        EXPECT_EQ(kind.load(atLimit, engine), "");

        // One byte more, and not even JSON: what is said is the size, so nothing was parsed.
        folder.Write(kind.file, std::string(kind.limit + 1, '!'));
        Resources over(folder.Assets());
        const std::string error = kind.load(over, engine);
        const std::string limit = std::to_string(kind.limit);
        EXPECT_NE(error.find(std::string(fs::path(kind.file).filename())), std::string::npos)
            << error;
        EXPECT_NE(error.find("is " + std::to_string(kind.limit + 1) + " bytes, over the limit of " +
                             limit + " bytes (" + SizeText(kind.limit) + ")"),
                  std::string::npos)
            << error;
        EXPECT_EQ(error.find("parse"), std::string::npos) << error;
    }
    EXPECT_EQ(SizeText(kMaxSceneFileBytes), "8 MB");
    EXPECT_EQ(SizeText(kMaxStoreFileBytes), "1 MB");
}

TEST_F(FileLimitsTest, AStoreOverItsLimitIsKeptAsideAndTheStoreStillSaves) {
    const fs::path prefs = folder.Outside() / "prefs";
    fs::create_directories(prefs);
    const std::string atLimit = Padded(R"({"SceneSaved": 7})", kMaxStoreFileBytes);
    std::ofstream(prefs / "prefs.json", std::ios::binary) << atLimit;
    EXPECT_EQ(PreferenceStore(prefs).GetInt("SceneSaved"), 7);

    const std::string over = Padded(R"({"SceneSaved": 9})", kMaxStoreFileBytes + 1);
    std::ofstream(prefs / "prefs.json", std::ios::binary | std::ios::trunc) << over;
    {
        PreferenceStore store(prefs);
        EXPECT_EQ(store.GetInt("SceneSaved", -1), -1) << "a refused store starts empty";
        EXPECT_EQ(ReadAll(prefs / "prefs.json.corrupt"), over) << "kept aside whole";
        EXPECT_EQ(log.Count("is 1048577 bytes, over the limit of 1048576 bytes (1 MB)"), 1);
        EXPECT_EQ(log.Count("kept aside as"), 1);
        store.SetInt("SceneSaved", 3);
    }
    EXPECT_EQ(PreferenceStore(prefs).GetInt("SceneSaved"), 3) << "the store still saves";
}

// A loader that runs out of memory refuses the file it was reading (the hook stands for the
// allocation that fails) and keeps nothing of it, so a later load with memory to spare works.
TEST_F(FileLimitsTest, MemoryRunningOutRefusesTheFileBeingLoaded) {
    RegisterEngineComponents();
    folder.Write("Resources/Templates/Boat.json", R"({"root": {"name": "Boat"}})");
    folder.Write("Materials/Paint.json", R"({"color": [1, 0, 0]})");
    folder.Write("Scenes/Harbour.json", R"({"objects": [{"template": "Templates/Boat"},
        {"components": [{"type": "MeshRenderer", "fields": {"material": "Materials/Paint.json"}}]}]})");
    struct Case {
        const char* failing;  // the file whose read runs out of memory
        const char* says;
    } cases[] = {
        {"Harbour.json",
         "assets/Scenes/Harbour.json: cannot be loaded: memory ran out while reading it"},
        {"Boat.json",
         "assets/Scenes/Harbour.json at /objects/0/template: "
         "assets/Resources/Templates/Boat.json: cannot be loaded: memory ran out"},
        {"Paint.json",
         "at /objects/1/components/0/fields/material: material "
         "\"Materials/Paint.json\" cannot be loaded: memory ran out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        Resources fresh(folder.Assets());
        std::string failing = c.failing;
        SetBeforeReadHook([&](const fs::path& file) {
            if (file.filename() == failing) throw std::bad_alloc();
        });
        std::string error;
        EXPECT_FALSE(SceneLoader(fresh).LoadSceneInto("Harbour", engine.GetScene(), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);

        failing.clear();
        EXPECT_TRUE(SceneLoader(fresh).LoadSceneInto("Harbour", engine.GetScene(), error)) << error;
        engine.GetScene().Clear();
    }

    // Game code's load is a refusal on the log and in the run's failures, not a crash.
    SetBeforeReadHook([](const fs::path&) { throw std::bad_alloc(); });
    const int failures = LoadFailures::Count();
    EXPECT_EQ(resources->Load("Templates/Boat"), nullptr);
    EXPECT_EQ(log.Count("Boat.json: cannot be loaded: memory ran out"), 1);
    EXPECT_EQ(LoadFailures::Count(), failures + 1);
}

TEST_F(FileLimitsTest, AStoreThatRunsOutOfMemoryIsLeftInPlace) {
    const fs::path prefs = folder.Outside() / "prefs";
    fs::create_directories(prefs);
    const std::string saved = "{\n  \"SceneSaved\": 12\n}\n";
    std::ofstream(prefs / "prefs.json", std::ios::binary) << saved;
    SetBeforeReadHook([](const fs::path&) { throw std::bad_alloc(); });
    {
        PreferenceStore store(prefs);
        EXPECT_EQ(log.Count("memory ran out while reading it); it is left in place"), 1);
        store.SetInt("SceneSaved", 13);
        EXPECT_EQ(store.GetInt("SceneSaved"), 13) << "this run goes on in memory";
    }
    SetBeforeReadHook(nullptr);
    EXPECT_EQ(ReadAll(prefs / "prefs.json"), saved) << "nothing written over what was not read";
    EXPECT_FALSE(fs::exists(prefs / "prefs.json.corrupt"));
    EXPECT_EQ(PreferenceStore(prefs).GetInt("SceneSaved"), 12);
}

}  // namespace
