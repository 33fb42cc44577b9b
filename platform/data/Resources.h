// Files under the assets folder: resources by resource path ("LevelData/Level 3" names
// assets/Resources/LevelData/Level 3.json), assets by path relative to the folder
// ("Sounds/click.wav"), and the project settings (layer names). Paths never leave the
// folder: "..", absolute paths and links pointing outside are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/media/AnimationClip.h"
#include "platform/media/Assets.h"
#include "platform/media/VideoClip.h"

namespace platform {

class Scene;
class SceneObject;

struct ProjectSettings {
    std::string layerNames[32];  // empty: unnamed
    int LayerByName(std::string_view name) const;
};

class Resources {
public:
    // Reads `root`/ProjectSettings.json when present (layer names 0..31 as a list).
    explicit Resources(std::filesystem::path root);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // The whole file, as bytes, unless it holds more than `limit` bytes (see FileLimits.h);
    // false with `problem` saying why ("cannot be opened: ...", "is 5000000 bytes, over ..."),
    // to follow the file's name.
    static bool ReadText(const std::filesystem::path& file, std::size_t limit, std::string& text,
                         std::string& problem);

    static Resources* Current();
    static void SetCurrent(Resources* resources);

    const std::filesystem::path& Root() const { return root_; }
    const ProjectSettings& Settings() const { return settings_; }
    // One message when ProjectSettings.json is present but unreadable; empty otherwise.
    const std::string& SettingsError() const { return settingsError_; }

    // A file inside the assets folder, or nullopt with `error` set.
    std::optional<std::filesystem::path> ResolveAsset(std::string_view relative,
                                                      std::string& error) const;
    // "LevelData/Level 3" -> <root>/Resources/LevelData/Level 3.json
    std::optional<std::filesystem::path> ResolveResource(std::string_view path,
                                                         std::string& error) const;
    // <root>/Scenes/<name>.json
    std::optional<std::filesystem::path> ResolveScene(std::string_view name,
                                                      std::string& error) const;

    // The template's root, loaded once and kept outside any live scene (never active);
    // nullptr with `error` set when it cannot be loaded.
    SceneObject* LoadTemplate(std::string_view resourcePath, std::string& error);
    // A template made at run time from its text, kept under `resourcePath` as if it were a
    // file there (a file of that path is then not read). One already kept under that path is
    // kept; false with `error` set when the text does not build.
    bool AddTemplate(std::string_view resourcePath, const std::string& text, std::string& error);
    bool HasTemplate(std::string_view resourcePath) const {
        return templates_.find(resourcePath) != templates_.end();
    }
    // Same, logging the error once; for game code (a level by number and the like).
    SceneObject* Load(std::string_view resourcePath);
    // The scene file `name` built once into a dormant scene and kept, like templates, so that
    // reloading a scene (every level change) copies objects instead of parsing the file again.
    // The file is still read each time (a few microseconds) and built anew when its bytes have
    // changed, so an edited scene shows at its next load. Returns the roots in file order, or
    // nullptr with `error` set.
    const std::vector<SceneObject*>* LoadScene(std::string_view name, std::string& error);

    AssetRef<AudioClip> LoadClip(std::string_view path, std::string& error);
    AssetRef<Texture> LoadTexture(std::string_view path, std::string& error);
    // A picture as a sprite. A sidecar file beside it, the picture's path with ".sprite.json"
    // for its extension ("Sprites/Rounded.png" -> "Sprites/Rounded.sprite.json"), may give
    // {"pixelsPerUnit": 100, "border": [left, bottom, right, top]} (border in pixels, each
    // side's pair no wider than the picture).
    AssetRef<Sprite> LoadSprite(std::string_view path, std::string& error);
    // For references in scene, template and material files: a picture or a sound that is in the
    // assets folder but cannot be read (damaged, cut short, too large, memory running out) is
    // replaced, so that one damaged file does not stop a scene: a picture by a placeholder (a
    // magenta and dark checkerboard, see FillPlaceholder, of the picture's shape when its header
    // tells it; a sprite keeps the picture's size in the world), a sound by a clip of silence.
    // Each is said once on the log, naming the file and what is wrong with it. A path that is
    // wrong (leaving the folder, no such file) is still nullptr with `error` set.
    AssetRef<Texture> LoadTextureOrPlaceholder(std::string_view path, std::string& error);
    AssetRef<Sprite> LoadSpriteOrPlaceholder(std::string_view path, std::string& error);
    AssetRef<AudioClip> LoadClipOrSilence(std::string_view path, std::string& error);
    // {"color": [r, g, b(, a)], "texture": "Sprites/picture.png" (optional; a damaged picture is
    // drawn as a placeholder)}
    AssetRef<Material> LoadMaterial(std::string_view path, std::string& error);
    AssetRef<AnimationClip> LoadAnimationClip(std::string_view path, std::string& error);
    // An Ogg Theora clip (see platform/data/VideoFile.h).
    AssetRef<VideoClip> LoadVideoClip(std::string_view path, std::string& error);

private:
    bool ReadSpriteSidecar(std::string_view path, Sprite& sprite, std::string& error);
    // The placeholder kept for `path`, made (and `problem` logged) on first use; `scale` gets the
    // ratio of its pixels to the picture's.
    AssetRef<Texture> Placeholder(std::string_view path, const std::string& problem, float* scale);

    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    ProjectSettings settings_;
    std::string settingsError_;
    std::map<std::string, std::unique_ptr<Scene>, std::less<>> templates_;
    struct BuiltScene {
        std::unique_ptr<Scene> holder;
        std::vector<SceneObject*> roots;
        std::string text;
    };
    std::map<std::string, BuiltScene, std::less<>> scenes_;
    std::set<std::string, std::less<>> loading_;  // templates being built, to refuse cycles
    std::map<std::string, AssetRef<AudioClip>, std::less<>> clips_;
    std::map<std::string, AssetRef<Texture>, std::less<>> textures_;
    std::map<std::string, AssetRef<Sprite>, std::less<>> sprites_;
    std::map<std::string, AssetRef<Material>, std::less<>> materials_;
    std::map<std::string, AssetRef<AnimationClip>, std::less<>> animationClips_;
    std::map<std::string, AssetRef<VideoClip>, std::less<>> videoClips_;
    struct Placeheld {
        AssetRef<Texture> texture;
        float scale = 1;
        int width = 0, height = 0;  // the picture's, from its header; 0 when unknown
    };
    std::map<std::string, Placeheld, std::less<>> placeholders_;
    std::map<std::string, AssetRef<Sprite>, std::less<>> placeholderSprites_;
    std::map<std::string, AssetRef<AudioClip>, std::less<>> silentClips_;
};

}  // namespace platform
