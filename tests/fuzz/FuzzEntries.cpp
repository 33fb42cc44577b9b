#include "tests/fuzz/FuzzEntries.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/demo/DemoScene.h"
#include "app/session/RunnerOptions.h"
#include "game/Registration.h"
#include "platform/Registration.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/PictureFile.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/SoundFile.h"
#include "platform/data/VideoFile.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/media/AnimationClip.h"
#include "tutorial/Registration.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// A scratch copy of the project's assets (so that inputs can use its templates, sounds and
// pictures) plus a preference folder, on a memory file system where there is one. Made once
// per process, removed at exit.
class Workspace {
public:
    Workspace() {
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "dockyard-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        fs::copy(fs::path(DOCKYARD_SOURCE_DIR) / "assets", Assets(), fs::copy_options::recursive);
        fs::create_directories(Prefs());
        Log::SetStderr(false);
        RegisterEngineComponents();
        dockyard::RegisterGameComponents();
        dockyard::RegisterTutorialComponents();
        dockyard::RegisterDemoComponents();
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    fs::path Assets() const { return root_ / "assets"; }
    fs::path Prefs() const { return root_ / "prefs"; }

    static Workspace& Get() {
        static Workspace workspace;
        return workspace;
    }

private:
    fs::path root_;
};

void WriteFile(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

void SceneFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    WriteFile(w.Assets() / "Scenes" / "Fuzz.json", data, size);
    // The assets it uses do not change: loading them once makes each run a hundred times
    // cheaper. The scene file itself is read anew each time. Never destroyed: its templates
    // must not outlive the engine's handle table at exit.
    static Resources& resources = *new Resources(w.Assets());
    Scene staging(Scene::Dormant{});
    std::vector<SceneObject*> roots;
    std::string error;
    SceneLoader(resources).BuildScene(w.Assets() / "Scenes" / "Fuzz.json", staging, roots, error);
}

// A scene file that loads is also played: its creation and start steps and two frames, with a
// preference store, as at the start of a run.
void SceneRun(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    WriteFile(w.Assets() / "Scenes" / "Fuzz.json", data, size);
    static Resources& resources = *new Resources(w.Assets());
    Resources::SetCurrent(&resources);
    {
        std::error_code ec;
        fs::remove(w.Prefs() / "prefs.json", ec);
        PreferenceStore prefs(w.Prefs());
        PreferenceStore::SetCurrent(&prefs);
        Engine engine;
        engine.GetClock().UseFixedStep(1.0 / 60);
        std::string error;
        if (SceneLoader(resources).LoadSceneInto("Fuzz", engine.GetScene(), error))
            for (int frame = 0; frame < 2; ++frame) engine.Step(1.0 / 60);
        engine.GetScene().Clear();
        PreferenceStore::SetCurrent(nullptr);
    }
    Resources::SetCurrent(nullptr);
}

void TemplateFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    WriteFile(w.Assets() / "Resources" / "Templates" / "Fuzz.json", data, size);
    Resources resources(w.Assets());
    std::string error;
    SceneObject* root = resources.LoadTemplate("Templates/Fuzz", error);
    if (!root) return;
    // A template is used by copying it into a scene.
    Scene scene(Scene::Dormant{});
    scene.Instantiate(*root, nullptr);
}

void MaterialFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    fs::create_directories(w.Assets() / "Materials");
    WriteFile(w.Assets() / "Materials" / "Fuzz.json", data, size);
    Resources resources(w.Assets());
    std::string error;
    resources.LoadMaterial("Materials/Fuzz.json", error);
}

void AnimationFile(const std::uint8_t* data, std::size_t size) {
    Workspace::Get();
    AnimationClip clip;
    std::string error;
    AnimationClip::Parse(Text(data, size), clip, error);
}

// The project settings of an assets folder of their own (they are read when it is opened).
void SettingsFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    fs::path folder = w.Prefs().parent_path() / "settings";
    fs::create_directories(folder);
    WriteFile(folder / "ProjectSettings.json", data, size);
    Resources resources(folder);
    (void)resources.Settings().LayerByName("Default");
}

void PreferenceFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(w.Prefs(), ec))
        fs::remove_all(entry.path(), ec);
    WriteFile(w.Prefs() / "prefs.json", data, size);
    PreferenceStore store(w.Prefs());
    store.SetInt("fuzz", store.GetInt("fuzz") + 1);
}

void InputScriptFile(const std::uint8_t* data, std::size_t size) {
    Workspace::Get();
    InputScriptParse parsed = InputScript::Parse(Text(data, size), "fuzz.txt");
    if (!parsed.script) return;
    Engine engine;
    engine.GetClock().UseFixedStep(1.0 / 60);
    InputScriptPlayer player(std::move(*parsed.script), "fuzz.txt");
    engine.onInput = [&] { player.QueueDue(engine); };
    for (int frame = 0; frame < 4; ++frame) engine.Step(1.0 / 60);
}

void PictureFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    fs::path file = w.Assets() / "Sprites" / "Fuzz.png";
    WriteFile(file, data, size);
    Texture texture;
    std::string error;
    ReadPicture(file, texture, error);
}

void SoundFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    fs::path file = w.Assets() / "Sounds" / "Fuzz.wav";
    WriteFile(file, data, size);
    AudioClip clip;
    std::string error;
    ReadSound(file, clip, error);
}

// A clip is read, then played: its first frames decoded as a player would.
void VideoFile(const std::uint8_t* data, std::size_t size) {
    Workspace& w = Workspace::Get();
    fs::create_directories(w.Assets() / "Videos");
    fs::path file = w.Assets() / "Videos" / "Fuzz.ogv";
    WriteFile(file, data, size);
    auto clip = std::make_shared<VideoClip>();
    std::string error;
    if (!ReadVideo(file, *clip, error)) return;
    VideoDecoder decoder(clip);
    std::vector<std::uint8_t> rgba;
    for (int frame = 0; frame < std::min(clip->FrameCount(), 16); ++frame)
        if (!decoder.DecodeFrame(frame, rgba, error)) break;
    decoder.DecodeFrame(0, rgba, error);  // and back to the start
}

// Arguments separated by NUL bytes, as the program receives them.
void CommandLine(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string_view text = Text(data, size);
    for (std::size_t pos = 0; pos <= text.size();) {
        std::size_t end = text.find('\0', pos);
        if (end == std::string_view::npos) end = text.size();
        args.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    dockyard::ParseRunnerOptions(args);
}

}  // namespace

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"scene", SceneFile},       {"template", TemplateFile},   {"prefs", PreferenceFile},
        {"input", InputScriptFile}, {"picture", PictureFile},     {"sound", SoundFile},
        {"cmdline", CommandLine},   {"material", MaterialFile},   {"settings", SettingsFile},
        {"scenerun", SceneRun},     {"animation", AnimationFile}, {"video", VideoFile},
    };
    return targets;
}

Entry Find(std::string_view name) {
    for (const Target& t : Targets())
        if (t.name == name) return t.entry;
    return nullptr;
}

}  // namespace fuzz
