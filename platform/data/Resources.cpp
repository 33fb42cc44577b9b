#include "platform/data/Resources.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/data/FileLimits.h"
#include "platform/data/JsonText.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/PictureFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/SoundFile.h"
#include "platform/data/VideoFile.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

// The current pointer sits in a part of the Runtime and does not own what it points at; the
// Resources destructor empties it.
struct CurrentResources {
    Resources* resources = nullptr;
};

Resources*& CurrentSlot() {
    return Runtime::Part<CurrentResources>().resources;
}

std::string Quote(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A decoder's allocation that fails refuses the one file, as any fault in it would.
template <class Read>
bool Guarded(std::string& problem, Read read) {
    // Only running out of memory is turned into a message here; any other exception passes through
    // to the caller.
    try {
        return read();
    } catch (const std::bad_alloc&) {
        problem = SceneLoader::kOutOfMemory;
        return false;
    }
}

// The placeholder's pixels fill no more than this on a side; a sprite keeps the picture's size
// in the world through its pixels per unit.
constexpr int kPlaceholderSide = 64;

// A placeholder for a picture of `width` x `height` pixels (0 when its header could not tell):
// the same shape, at most kPlaceholderSide on a side. Returns the scale from the picture's
// pixels to the placeholder's.
float FillPlaceholderFor(int width, int height, Texture& texture) {
    if (width <= 0 || height <= 0) width = height = kPlaceholderSide;
    // A 1024 x 256 picture gives 64 / 1024 = 0.0625 and a 64 x 16 placeholder. A 32 x 16 picture
    // keeps its size, since the scale never goes above 1. For 10000 x 10 the height would round to
    // 0, so it is held at 1.
    const float scale = std::min(
        1.0f, static_cast<float>(kPlaceholderSide) / static_cast<float>(std::max(width, height)));
    FillPlaceholder(texture, std::max(1, static_cast<int>(std::lround(width * scale))),
                    std::max(1, static_cast<int>(std::lround(height * scale))));
    // Measured from the width really used, after rounding, so it can differ slightly from the
    // scale computed above.
    return static_cast<float>(texture.width) / static_cast<float>(width);
}

}  // namespace

bool Resources::ReadText(const fs::path& file, std::size_t limit, std::string& text,
                         std::string& problem) {
    if (ReadBoundedFile(file, limit, text, problem) == FileRead::Ok) return true;
    // An empty problem after a failed read is taken to mean that the file is missing, so the
    // message is supplied here. Callers can then rely on a non-empty problem whenever this returns
    // false.
    if (problem.empty()) problem = "cannot be read: it is not there";
    return false;
}

int ProjectSettings::LayerByName(std::string_view name) const {
    // Unnamed layers hold an empty string and are skipped, so looking up "" gives -1 and not the
    // first free slot. With duplicate names the lowest index wins.
    for (int i = 0; i < 32; ++i)
        if (!layerNames[i].empty() && layerNames[i] == name) return i;
    return -1;
}

// Bad settings do not throw: the message is kept in settingsError_ and the object stays usable
// with the layer names read so far.
Resources::Resources(fs::path root) : root_(std::move(root)) {
    std::error_code ec;
    // Resolved once here, because ResolveAsset compares fully resolved paths with it; a root that
    // is itself a link would otherwise never match its own files.
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    if (ec) canonicalRoot_ = root_;
    settings_.layerNames[0] = "Default";
    fs::path file = root_ / "ProjectSettings.json";
    std::string text;
    std::string readError;
    // A project without a settings file is valid and keeps just the "Default" name for layer 0.
    if (!fs::exists(file, ec)) return;
    if (!Guarded(readError, [&] { return ReadText(file, kMaxDataFileBytes, text, readError); })) {
        settingsError_ = file.string() + ": " + readError;
        return;
    }
    std::string parseError;
    std::optional<nlohmann::json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        settingsError_ = file.string() + ": " + parseError;
        return;
    }
    try {
        // at() throws when the key is missing or the document is not an object; the catch below
        // turns that into the settings error.
        const auto& layers = parsed->at("layers");
        if (!layers.is_array() || layers.size() > 32) {
            settingsError_ = file.string() + " at /layers: expected a list of at most 32 names";
            return;
        }
        // The position in the list is the layer number: ["World", "UI"] names layers 0 and 1,
        // replaces "Default", and leaves the others unnamed. A wrong entry ends the loop, but
        // names before it stay set.
        for (std::size_t i = 0; i < layers.size(); ++i) {
            if (!layers[i].is_string()) {
                settingsError_ =
                    file.string() + " at /layers/" + std::to_string(i) + ": expected a string";
                return;
            }
            settings_.layerNames[i] = layers[i].get<std::string>();
        }
    } catch (const nlohmann::json::exception& e) {
        settingsError_ = file.string() + ": " + e.what();
    }
}

Resources::~Resources() {
    // Another instance may have been made current since, and its registration must survive this
    // one's destruction.
    if (CurrentSlot() == this) CurrentSlot() = nullptr;
}

Resources* Resources::Current() {
    return CurrentSlot();
}
void Resources::SetCurrent(Resources* resources) {
    CurrentSlot() = resources;
}

// Checks the text of the path first, then where it really leads on disk. The result is the
// resolved path with links followed, not root plus the relative path, and it names an existing
// regular file.
std::optional<fs::path> Resources::ResolveAsset(std::string_view relative,
                                                std::string& error) const {
    if (relative.empty()) {
        error = "empty path";
        return std::nullopt;
    }
    fs::path rel{std::string(relative)};
    // The test for a leading '/' is separate because on Windows such a path has no drive and does
    // not count as absolute. A backslash is refused everywhere, though only Windows treats it as a
    // separator, so a path means the same on each platform.
    if (rel.is_absolute() || relative.front() == '/' ||
        relative.find('\\') != std::string_view::npos) {
        error = "path " + Quote(relative) + " must be relative to the assets folder";
        return std::nullopt;
    }
    // Compared part by part, so a file named "a..b.png" is allowed, while "x/../y.png" is refused
    // even though it would stay inside the folder.
    for (const auto& part : rel)
        if (part == "..") {
            error = "path " + Quote(relative) + " leaves the assets folder";
            return std::nullopt;
        }
    fs::path full = root_ / rel;
    // Links may still lead out; compare the resolved location with the folder's.
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(full, ec);
    if (ec) {
        error = "path " + Quote(relative) + " cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    // Walks both paths by component, and the root must be used up completely. With the root
    // /game/assets, the location /game/assets2/x.png stops at "assets" against "assets2" and is
    // refused; a plain text prefix test would let it through.
    auto [rootEnd, at] = std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(),
                                       resolved.begin(), resolved.end());
    if (rootEnd != canonicalRoot_.end()) {
        error = "path " + Quote(relative) + " leads outside the assets folder";
        return std::nullopt;
    }
    // weakly_canonical accepts paths that do not exist, so this is where a missing file is caught,
    // along with folders.
    if (!fs::is_regular_file(resolved, ec)) {
        error = "no file " + Quote(relative) + " in the assets folder";
        return std::nullopt;
    }
    return resolved;
}

std::optional<fs::path> Resources::ResolveResource(std::string_view path,
                                                   std::string& error) const {
    // The authored name has no folder or extension: "ui/Button" becomes
    // "Resources/ui/Button.json".
    auto found = ResolveAsset("Resources/" + std::string(path) + ".json", error);
    if (!found) error = "resource " + Quote(path) + ": " + error;
    return found;
}

std::optional<fs::path> Resources::ResolveScene(std::string_view name, std::string& error) const {
    // Scenes lie directly in the Scenes folder, without subfolders.
    if (name.find('/') != std::string_view::npos) {
        error = "scene name " + Quote(name) + " must not contain '/'";
        return std::nullopt;
    }
    auto found = ResolveAsset("Scenes/" + std::string(name) + ".json", error);
    if (!found) error = "scene " + Quote(name) + ": " + error;
    return found;
}

// Returns the template's first root object. It belongs to the dormant scene kept in templates_, so
// callers must not delete it. A template can need others while it is built, which leads back into
// this method; loading_ holds the names that are still being built.
SceneObject* Resources::LoadTemplate(std::string_view resourcePath, std::string& error) {
    if (auto it = templates_.find(resourcePath); it != templates_.end()) {
        auto roots = it->second->Roots();
        return roots.empty() ? nullptr : roots.front();
    }
    // The cache cannot catch this, since a template enters it only when finished. If A uses B and
    // B uses A, the second request for A finds it in loading_ and stops an endless recursion.
    if (loading_.contains(resourcePath)) {
        error = "template " + Quote(resourcePath) + " contains itself";
        return nullptr;
    }
    // Templates built while building templates: no authored chain is this long, and each link
    // costs stack.
    if (static_cast<int>(loading_.size()) >= SceneLoader::kMaxDepth) {
        error = "template " + Quote(resourcePath) + ": templates nest deeper than " +
                std::to_string(SceneLoader::kMaxDepth) + " files";
        return nullptr;
    }
    auto file = ResolveResource(resourcePath, error);
    if (!file) return nullptr;
    auto holder = std::make_unique<Scene>(Scene::Dormant{});
    holder->SetName(std::string(resourcePath));
    loading_.emplace(resourcePath);
    SceneLoader loader(*this);
    std::vector<SceneObject*> roots;
    bool ok = loader.BuildTemplate(*file, *holder, roots, error);
    // Removed on success and on failure alike; a name left behind would make the next attempt
    // report that the template contains itself.
    loading_.erase(loading_.find(resourcePath));
    // The holder goes out of scope here and takes any partly built objects with it; nothing is
    // cached, so a corrected file can be loaded later.
    if (!ok) return nullptr;
    SceneObject* root = roots.front();
    // Moving the unique_ptr leaves the Scene where it is, so root stays valid.
    templates_.emplace(std::string(resourcePath), std::move(holder));
    return root;
}

// Registers a template from text in memory under a resource path, so that LoadTemplate finds it in
// the cache and does not look for a file. A name that is already present wins: the new text is
// ignored and the call still succeeds.
bool Resources::AddTemplate(std::string_view resourcePath, const std::string& text,
                            std::string& error) {
    if (HasTemplate(resourcePath)) return true;
    auto holder = std::make_unique<Scene>(Scene::Dormant{});
    holder->SetName(std::string(resourcePath));
    SceneLoader loader(*this);
    std::vector<SceneObject*> roots;
    if (!loader.BuildTemplateText(std::string(resourcePath), text, *holder, roots, error))
        return false;
    templates_.emplace(std::string(resourcePath), std::move(holder));
    return true;
}

// The returned pointer leads into the scenes_ entry. It stays good while the file's text is
// unchanged; a later call that rebuilds the scene destroys the old entry with its objects, so
// callers should not keep the pointer across calls.
const std::vector<SceneObject*>* Resources::LoadScene(std::string_view name, std::string& error) {
    auto file = ResolveScene(name, error);
    if (!file) return nullptr;
    std::string text;
    std::string problem;
    if (!Guarded(problem, [&] { return ReadText(*file, kMaxSceneFileBytes, text, problem); })) {
        error = SceneLoader::DisplayName(*this, *file) + ": " + problem;
        return nullptr;
    }
    auto it = scenes_.find(name);
    // The whole text is compared, not a time stamp, so a file saved again without changes keeps
    // its built objects.
    if (it != scenes_.end() && it->second.text == text) return &it->second.roots;
    BuiltScene built;
    built.holder = std::make_unique<Scene>(Scene::Dormant{});
    built.holder->SetName(std::string(name));
    // Built beside the old entry, so a scene file that no longer parses returns an error and
    // leaves the previous build in the cache.
    if (!SceneLoader(*this).BuildSceneText(SceneLoader::DisplayName(*this, *file), text,
                                           *built.holder, built.roots, error))
        return nullptr;
    built.text = std::move(text);
    // emplace does not overwrite an existing key; without the erase the stale scene would stay and
    // be returned.
    if (it != scenes_.end()) scenes_.erase(it);
    return &scenes_.emplace(std::string(name), std::move(built)).first->second.roots;
}

// The entry point for callers that do not handle an error string: the failure goes to the log and
// to LoadFailures, and null is returned.
SceneObject* Resources::Load(std::string_view resourcePath) {
    std::string error;
    SceneObject* root = LoadTemplate(resourcePath, error);
    if (!root) {
        Log::Error("cannot load " + error);
        LoadFailures::Record("cannot load " + error);
    }
    return root;
}

AssetRef<AudioClip> Resources::LoadClip(std::string_view path, std::string& error) {
    // The key is the path as written, so two spellings of one file, such as "a.wav" and "./a.wav",
    // give two separate clips.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto file = ResolveAsset(path, error);
    if (!file) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = file->stem().string();
    clip->path = std::string(path);
    std::string problem;
    if (!Guarded(problem, [&] { return ReadSound(*file, *clip, problem); })) {
        error = "sound " + Quote(path) + " " + problem;
        return nullptr;
    }
    // Stored only after a complete read, so a half-filled clip is never handed out.
    clips_.emplace(std::string(path), clip);
    return clip;
}

AssetRef<Texture> Resources::LoadTexture(std::string_view path, std::string& error) {
    // One texture is shared by each sprite and material that names the same path.
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    auto file = ResolveAsset(path, error);
    if (!file) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->name = file->stem().string();
    texture->path = std::string(path);
    std::string problem;
    if (!Guarded(problem, [&] { return ReadPicture(*file, *texture, problem); })) {
        error = "picture " + Quote(path) + " " + problem;
        return nullptr;
    }
    textures_.emplace(std::string(path), texture);
    return texture;
}

AssetRef<Sprite> Resources::LoadSprite(std::string_view path, std::string& error) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    // The texture has to come first: the sidecar's border is checked against its width and height.
    AssetRef<Texture> texture = LoadTexture(path, error);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->path = texture->path;
    sprite->texture = texture;
    // A faulty sidecar refuses the sprite, but the texture stays cached and can still be loaded by
    // itself.
    if (!ReadSpriteSidecar(path, *sprite, error)) return nullptr;
    sprites_.emplace(std::string(path), sprite);
    return sprite;
}

// Applies the optional settings file that lies next to a picture. sprite.texture must already be
// set, with its size. On failure some fields may already have been changed, so callers drop the
// sprite or copy from it only after success.
bool Resources::ReadSpriteSidecar(std::string_view path, Sprite& sprite, std::string& error) {
    std::string sidecar{path};
    std::size_t slash = sidecar.rfind('/');
    // The extension is cut only when the last dot comes after the last slash: "ui/btn.big.png"
    // becomes "ui/btn.big.sprite.json", while "a.b/pic" keeps its folder name and becomes
    // "a.b/pic.sprite.json".
    std::size_t dot = sidecar.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        sidecar.resize(dot);
    sidecar += ".sprite.json";
    std::string ignored;
    auto file = ResolveAsset(sidecar, ignored);
    if (!file) return true;  // no sidecar: a plain sprite
    std::string text;
    std::string where = "sprite file " + Quote(sidecar);
    std::string problem;
    if (!Guarded(problem, [&] { return ReadText(*file, kMaxDataFileBytes, text, problem); })) {
        error = where + " " + problem;
        return false;
    }
    std::string parseError;
    std::optional<nlohmann::json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        error = where + ": " + parseError;
        return false;
    }
    if (!parsed->is_object()) {
        error = where + ": expected an object";
        return false;
    }
    // The range is checked as a double before the conversion to float, and out is left untouched
    // when the value is refused.
    auto number = [&](const nlohmann::json& v, const std::string& at, float& out) {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
            v.get<double>() > 1e6) {
            error = where + " at " + at + ": expected a number from 0 to 1000000";
            return false;
        }
        out = v.get<float>();
        return true;
    };
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        if (it.key() == "pixelsPerUnit") {
            if (!number(it.value(), "/pixelsPerUnit", sprite.pixelsPerUnit)) return false;
            // number() lets 0 through because a border may be 0. Testing the stored float also
            // catches a tiny value such as 1e-60, which becomes 0 in the conversion.
            if (sprite.pixelsPerUnit <= 0) {
                error = where + " at /pixelsPerUnit: must be above 0";
                return false;
            }
        } else if (it.key() == "border") {
            const auto& b = it.value();
            if (!b.is_array() || b.size() != 4) {
                error = where + " at /border: expected [left, bottom, right, top] in pixels";
                return false;
            }
            float v[4];
            for (std::size_t i = 0; i < 4; ++i)
                if (!number(b[i], "/border/" + std::to_string(i), v[i])) return false;
            const auto w = static_cast<float>(sprite.texture->width);
            const auto h = static_cast<float>(sprite.texture->height);
            // Opposite edges may meet but not overlap. On a 32 x 32 picture, left 16 and right 16
            // add up to 32 and pass; left 20 and right 16 make 36 and are refused.
            if (v[0] + v[2] > w || v[1] + v[3] > h) {
                error = where + " at /border: wider than the " +
                        std::to_string(sprite.texture->width) + " x " +
                        std::to_string(sprite.texture->height) + " picture";
                return false;
            }
            sprite.border = {v[0], v[1], v[2], v[3]};
        } else {
            // Unknown names are errors, so a misspelt field is reported and not silently ignored.
            error = where + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    }
    return true;
}

AssetRef<Material> Resources::LoadMaterial(std::string_view path, std::string& error) {
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    auto file = ResolveAsset(path, error);
    if (!file) return nullptr;
    std::string text;
    std::string problem;
    if (!Guarded(problem, [&] { return ReadText(*file, kMaxDataFileBytes, text, problem); })) {
        // A read problem continues the sentence ("cannot be read: ..."), so it follows a space;
        // parse and content errors below follow a colon.
        error = "material " + Quote(path) + " " + problem;
        return nullptr;
    }
    auto material = std::make_shared<Material>();
    material->name = file->stem().string();
    material->path = std::string(path);
    std::string parseError;
    std::optional<nlohmann::json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        error = "material " + Quote(path) + ": " + parseError;
        return nullptr;
    }
    // Missing keys raise the JSON library's exceptions and the checks below throw runtime_error;
    // both derive from std::exception, so a single catch adds the material's name to the message.
    try {
        const auto& c = parsed->at("color");
        if (!c.is_array() || c.size() < 3 || c.size() > 4)
            throw std::runtime_error("expected [r, g, b(, a)] at /color");
        // A double beyond float's range does not convert (undefined behaviour), so check first.
        auto channel = [&](std::size_t i) {
            if (!c[i].is_number() || std::fabs(c[i].get<double>()) > 3.4e38)
                throw std::runtime_error("expected a number at /color/" + std::to_string(i));
            return c[i].get<float>();
        };
        // Alpha is optional: [1, 0.5, 0] gives an opaque colour with alpha 1.
        material->color = {channel(0), channel(1), channel(2), c.size() == 4 ? channel(3) : 1.0f};
        if (parsed->contains("texture")) {
            const auto& t = (*parsed)["texture"];
            if (!t.is_string()) throw std::runtime_error("expected a picture path at /texture");
            std::string problem;
            // An undecodable picture does not refuse the material, which then gets the
            // placeholder. Null comes back only when the path does not resolve to a file.
            material->texture = LoadTextureOrPlaceholder(t.get<std::string>(), problem);
            if (!material->texture) throw std::runtime_error("at /texture: " + problem);
        }
    } catch (const std::exception& e) {
        error = "material " + Quote(path) + ": " + e.what();
        return nullptr;
    }
    materials_.emplace(std::string(path), material);
    return material;
}

AssetRef<AnimationClip> Resources::LoadAnimationClip(std::string_view path, std::string& error) {
    if (auto it = animationClips_.find(path); it != animationClips_.end()) return it->second;
    auto file = ResolveAsset(path, error);
    if (!file) return nullptr;
    std::string text;
    std::string problem;
    if (!Guarded(problem, [&] { return ReadText(*file, kMaxDataFileBytes, text, problem); })) {
        error = "animation clip " + Quote(path) + " " + problem;
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = file->stem().string();
    clip->path = std::string(path);
    // Parse fills the clip directly, so the clip enters the cache only if the whole text was
    // accepted.
    if (!AnimationClip::Parse(text, *clip, problem)) {
        error = "animation clip " + Quote(path) + ": " + problem;
        return nullptr;
    }
    animationClips_.emplace(std::string(path), clip);
    return clip;
}

AssetRef<VideoClip> Resources::LoadVideoClip(std::string_view path, std::string& error) {
    if (auto it = videoClips_.find(path); it != videoClips_.end()) return it->second;
    auto file = ResolveAsset(path, error);
    if (!file) return nullptr;
    auto clip = std::make_shared<VideoClip>();
    clip->name = file->stem().string();
    clip->path = std::string(path);
    std::string problem;
    if (!Guarded(problem, [&] { return ReadVideo(*file, *clip, problem); })) {
        error = "video " + Quote(path) + " " + problem;
        return nullptr;
    }
    // As with sounds, a refused video is not remembered and is read again on the next request.
    videoClips_.emplace(std::string(path), clip);
    return clip;
}

AssetRef<Texture> Resources::Placeholder(std::string_view path, const std::string& problem,
                                         float* scale) {
    if (auto it = placeholders_.find(path); it != placeholders_.end()) {
        if (scale) *scale = it->second.scale;
        return it->second.texture;
    }
    // The header, when it is whole, gives the picture's size; nothing else of it is used.
    Placeheld held;
    std::string ignored;
    // If the size cannot be read, width and height that are not above 0 make FillPlaceholderFor
    // use a full square.
    if (auto file = ResolveAsset(path, ignored)) ReadPictureSize(*file, held.width, held.height);
    auto texture = std::make_shared<Texture>();
    texture->name = std::filesystem::path(std::string(path)).stem().string();
    texture->path = std::string(path);
    held.scale = FillPlaceholderFor(held.width, held.height, *texture);
    held.texture = texture;
    placeholders_.emplace(std::string(path), held);
    // Reached only when the placeholder is first made, since later requests return from the cache
    // above; the log gets one line per picture.
    Log::Error(problem + "; a placeholder is drawn in its place");
    if (scale) *scale = held.scale;
    return texture;
}

// Null means that the path itself is wrong. When a placeholder is returned, error still holds the
// decoding message, so callers must judge by the pointer and not by the string.
AssetRef<Texture> Resources::LoadTextureOrPlaceholder(std::string_view path, std::string& error) {
    // Asked first because LoadTexture does not remember failures; otherwise the broken file would
    // be decoded again on each request.
    if (auto it = placeholders_.find(path); it != placeholders_.end()) return it->second.texture;
    if (!ResolveAsset(path, error)) return nullptr;
    if (AssetRef<Texture> texture = LoadTexture(path, error)) return texture;
    return Placeholder(path, error, nullptr);
}

AssetRef<Sprite> Resources::LoadSpriteOrPlaceholder(std::string_view path, std::string& error) {
    if (auto it = placeholderSprites_.find(path); it != placeholderSprites_.end())
        return it->second;
    if (!ResolveAsset(path, error)) return nullptr;
    // With a good picture the normal path is taken, so a faulty sidecar remains an error and gives
    // null, not a placeholder. The second texture request inside LoadSprite is answered from the
    // cache.
    if (LoadTexture(path, error)) return LoadSprite(path, error);
    float scale = 1;
    AssetRef<Texture> texture = Placeholder(path, error, &scale);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name;
    sprite->path = texture->path;
    // The sidecar's pixels per unit still sizes it, read against the picture's own size.
    const Placeheld& held = placeholders_.find(path)->second;
    if (held.width > 0 && held.height > 0) {
        // The stub carries only the original size, so that a border valid for the real picture
        // also passes the check; against the smaller placeholder it could be refused, and the
        // pixels per unit would be lost with it. The border itself is not copied, as it is
        // measured in the original's pixels.
        auto stub = std::make_shared<Texture>();
        stub->width = held.width;
        stub->height = held.height;
        Sprite authored;
        authored.texture = stub;
        std::string ignored;
        if (ReadSpriteSidecar(path, authored, ignored))
            sprite->pixelsPerUnit = authored.pixelsPerUnit;
    }
    // Keeps the size in the world. A picture 1024 pixels wide at 100 pixels per unit covers 10.24
    // units; its placeholder is 64 wide with scale 0.0625, so 6.25 pixels per unit gives 64 / 6.25
    // = 10.24 again.
    sprite->pixelsPerUnit *= scale;
    sprite->texture = texture;
    placeholderSprites_.emplace(std::string(path), sprite);
    return sprite;
}

AssetRef<AudioClip> Resources::LoadClipOrSilence(std::string_view path, std::string& error) {
    if (auto it = silentClips_.find(path); it != silentClips_.end()) return it->second;
    if (!ResolveAsset(path, error)) return nullptr;
    if (AssetRef<AudioClip> clip = LoadClip(path, error)) return clip;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::filesystem::path(std::string(path)).stem().string();
    clip->path = std::string(path);
    silentClips_.emplace(std::string(path), clip);
    // The clip is stored before this, so later requests return early and the message appears once
    // per path.
    Log::Error(error + "; it plays as silence");
    return clip;
}

}  // namespace platform
