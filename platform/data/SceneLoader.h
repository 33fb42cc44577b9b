// Builds scene and template files.
//
//   scene file     {"objects": [object, ...]}
//   template file  {"root": object}
//   object         {"id": "boat", "name": "Boat", "tag": "Block", "layer": "Grid" | 8,
//                   "active": true,
//                   "transform": {"position": [x, y, z], "rotation": [ex, ey, ez] (degrees),
//                                 "scale": [x, y, z]},
//                   "components": [{"type": "BoxCollider", "id": "hull", "enabled": true,
//                                   "fields": {"size": [1, 1, 1]}}],
//                   "children": [object, ...]}
//   template use   {"template": "Templates/Boat", plus any object key above but "template"}
//
// Objects nest at most kMaxDepth levels (a root is level 1), templates' own levels included;
// a deeper file is refused, naming the place.
// Ids are unique within a file and name objects and components for references. A file is
// built completely in a dormant staging scene first, so a fault anywhere leaves nothing
// behind; errors name the file and the JSON pointer (or line and column) of the fault.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Resources;
class Scene;
class SceneObject;

class SceneLoader {
public:
    // Deep enough for any authored hierarchy; the limit keeps the builder's recursion (and that
    // of every walk over the built objects) far from the end of the stack.
    static constexpr int kMaxDepth = 256;
    // What follows a file's name when memory ran out while loading it.
    static constexpr const char* kOutOfMemory = "cannot be loaded: memory ran out while reading it";

    explicit SceneLoader(Resources& resources) : resources_(resources) {}

    // Builds a template file's root into `holder` (a dormant scene).
    bool BuildTemplate(const std::filesystem::path& file, Scene& holder,
                       std::vector<SceneObject*>& roots, std::string& error);
    // Builds a template from its text, made at run time rather than read from a file;
    // `name` stands for the file in messages.
    bool BuildTemplateText(const std::string& name, const std::string& text, Scene& holder,
                           std::vector<SceneObject*>& roots, std::string& error);
    // Builds a scene from its text, read by the caller; `name` stands for the file in messages.
    bool BuildSceneText(const std::string& name, const std::string& text, Scene& staging,
                        std::vector<SceneObject*>& roots, std::string& error);
    // Builds a scene file's objects into `staging` (a dormant scene).
    bool BuildScene(const std::filesystem::path& file, Scene& staging,
                    std::vector<SceneObject*>& roots, std::string& error);
    // Loads the scene `name` into `live`, replacing nothing: on success the file's objects
    // are instantiated there (all of them active first, then the creation steps in file
    // order). On failure `live` is untouched.
    bool LoadSceneInto(std::string_view name, Scene& live, std::string& error);
    // The same, but on success `live` is cleared first (every object disabled and destroyed):
    // a scene replaced by a file that fails to build keeps running.
    bool ReplaceScene(std::string_view name, Scene& live, std::string& error);

    // The file as messages name it: its path from the assets folder's parent
    // ("assets/Scenes/Game.json"), or the whole path when it lies elsewhere.
    static std::string DisplayName(const Resources& resources, const std::filesystem::path& file);

private:
    bool Load(std::string_view name, Scene& live, bool replace, std::string& error);
    bool Build(const std::filesystem::path& file, bool isTemplate, Scene& into,
               std::vector<SceneObject*>& roots, std::string& error);
    bool BuildText(const std::string& name, const std::string& text, bool isTemplate, Scene& into,
                   std::vector<SceneObject*>& roots, std::string& error);
    bool BuildParsed(const std::string& name, const std::string& text, bool isTemplate, Scene& into,
                     std::vector<SceneObject*>& roots, std::string& error);

    Resources& resources_;
};

// Replaces the engine's scene with the scene file `name` at the start of the next frame.
// A file that cannot be loaded logs one error and the current scene stays.
class Engine;
void RequestSceneByName(Engine& engine, std::string name);

}  // namespace platform
