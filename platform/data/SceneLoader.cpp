/*
 * Turns the JSON of a scene or template into objects inside a Scene. The work takes two passes
 * over one parsed document: the first creates objects and components and records their ids, the
 * second reads component fields, so a field may refer to an id that stands later in the file. A
 * fault found in either pass surfaces as a LoadError carrying its place in the document; it is
 * caught in one spot, which empties the target scene and turns it into a message. Loading into a
 * live scene copies roots that Resources has already built, so a faulty file is refused before the
 * live scene is touched.
 */
#include "platform/data/SceneLoader.h"

#include <algorithm>
#include <map>
#include <new>
#include <nlohmann/json.hpp>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/data/FieldReader.h"
#include "platform/data/FileLimits.h"
#include "platform/data/JsonText.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/Resources.h"

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One file being built: ids, the components whose fields wait for every id to exist.
class FileBuild : public FieldReader {
public:
    FileBuild(Resources& resources, Scene& into) : resources_(resources), into_(into) {}

    // `depth` is the object's level in the hierarchy it joins, 1 for a root.
    SceneObject& BuildObject(const json& v, SceneObject* parent, int depth) {
        // Checked before anything is created, which also bounds the recursion through "children".
        if (depth > SceneLoader::kMaxDepth)
            Fail("objects nest deeper than " + std::to_string(SceneLoader::kMaxDepth) + " levels");
        if (!v.is_object()) Fail("expected an object, found " + JsonTypeName(v));
        for (auto it = v.begin(); it != v.end(); ++it) {
            static const char* known[] = {"id",         "name",     "tag",
                                          "layer",      "active",   "transform",
                                          "components", "children", "template"};
            // A misspelt key is refused rather than skipped, so it cannot pass as a setting
            // silently left at its default.
            if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
                Scope s(*this, it.key());
                Fail("unknown key \"" + it.key() + "\"");
            }
        }
        SceneObject* object = nullptr;
        if (v.contains("template")) {
            Scope s(*this, "template");
            const json& path = v["template"];
            if (!path.is_string()) Fail("expected a resource path, found " + JsonTypeName(path));
            SceneObject* prototype = LoadTemplate(path.get<std::string>());
            int height = Height(*prototype);
            // The template's root takes the place of this object, so one level is shared: at depth
            // 3 a template of 2 levels fills levels 3 and 4, and 3 - 1 + 2 = 4 is what must stay
            // within the limit.
            if (depth - 1 + height > SceneLoader::kMaxDepth)
                Fail("with the template's " + std::to_string(height) +
                     " levels, objects nest deeper than " + std::to_string(SceneLoader::kMaxDepth) +
                     " levels");
            // The copy comes first and the remaining keys are applied on top of it: name, tag,
            // layer, active and transform override the template's values only where given, while
            // listed components and children are added to those it brought. Ids written in the
            // template's own file are not in this build's ids_.
            object = &into_.Instantiate(*prototype, parent);
        } else {
            object = &into_.CreateObject("", parent);
        }
        if (v.contains("id")) {
            Scope s(*this, "id");
            std::string id = ReadAs<std::string>(v["id"]);
            // Objects and components share one id map, so an object and a component cannot use the
            // same id either. emplace leaves the first entry in place and reports the second.
            if (!ids_.emplace(id, Target{object, nullptr}).second)
                Fail("the id \"" + id + "\" is used twice");
        }
        if (v.contains("name")) {
            Scope s(*this, "name");
            object->name = ReadAs<std::string>(v["name"]);
        }
        if (v.contains("tag")) {
            Scope s(*this, "tag");
            object->tag = ReadAs<std::string>(v["tag"]);
        }
        if (v.contains("layer")) {
            Scope s(*this, "layer");
            const json& layer = v["layer"];
            int number = layer.is_string() ? LayerByName(layer.get<std::string>()) : -1;
            if (layer.is_string() && number < 0)
                Fail("unknown layer \"" + layer.get<std::string>() +
                     "\" (see ProjectSettings.json)");
            if (!layer.is_string()) number = ReadAs<int>(layer);
            // Catches numbers from the file: 31 is accepted, 32 and -1 are refused.
            if (number < 0 || number > 31)
                Fail("layer " + std::to_string(number) + " is not in 0..31");
            object->layer = number;
        }
        if (v.contains("active")) {
            Scope s(*this, "active");
            object->SetActive(ReadAs<bool>(v["active"]));
        }
        if (v.contains("transform")) {
            Scope s(*this, "transform");
            ReadTransform(*object, v["transform"]);
        }
        if (v.contains("components")) {
            Scope s(*this, "components");
            const json& list = v["components"];
            if (!list.is_array())
                Fail("expected a list of components, found " + JsonTypeName(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                Scope item(*this, i);
                // Only attaches the component and queues its fields; they are read in ReadFields,
                // after the whole hierarchy exists.
                BuildComponent(*object, list[i]);
            }
        }
        if (v.contains("children")) {
            Scope s(*this, "children");
            const json& list = v["children"];
            if (!list.is_array()) Fail("expected a list of objects, found " + JsonTypeName(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                Scope item(*this, i);
                BuildObject(list[i], object, depth + 1);
            }
        }
        return *object;
    }

    // Second phase: every id exists now.
    void ReadFields() {
        // Components come in the order they were built, a parent's before its children's. Within
        // one component nlohmann::json iterates keys in sorted order, not in the order of the
        // file, so a field's reading must not count on another having been read first.
        for (const PendingFields& p : pending_) {
            // The scopes that led here closed in the first pass, so the saved position is put back
            // for errors to name the right component.
            SetPointer(p.pointer);
            const ClassInfo* info = p.component->Class();
            for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
                Scope s(*this, it.key());
                const FieldInfo* field = info->FindField(it.key());
                if (!field) Fail("class " + info->Name() + " has no field \"" + it.key() + "\"");
                field->read(*p.component, it.value(), *this);
            }
        }
        SetPointer("");
    }

    // Null for an unknown id and also for an id that belongs to a component. The answer is
    // complete only once the first pass is over.
    SceneObject* FindObject(std::string_view id) override {
        auto it = ids_.find(id);
        return it != ids_.end() ? it->second.object : nullptr;
    }
    // The counterpart of FindObject: null when the id is unknown or names an object.
    Component* FindComponent(std::string_view id) override {
        auto it = ids_.find(id);
        return it != ids_.end() ? it->second.component : nullptr;
    }
    SceneObject* LoadTemplate(std::string_view path) override {
        std::string error;
        SceneObject* root = resources_.LoadTemplate(path, error);
        // The reason given by Resources becomes a fault of this file, placed at the key that asked
        // for the template.
        if (!root) Fail(error);
        return root;
    }
    // A damaged picture or sound degrades (see Resources); a wrong path refuses the file.
    AssetRef<AudioClip> LoadClip(std::string_view path) override {
        return Asset(resources_.LoadClipOrSilence(path, error_));
    }
    AssetRef<Texture> LoadTexture(std::string_view path) override {
        return Asset(resources_.LoadTextureOrPlaceholder(path, error_));
    }
    AssetRef<Sprite> LoadSprite(std::string_view path) override {
        return Asset(resources_.LoadSpriteOrPlaceholder(path, error_));
    }
    // Materials, animation clips and video clips have no substitute at this level: a null result
    // refuses the file.
    AssetRef<Material> LoadMaterial(std::string_view path) override {
        return Asset(resources_.LoadMaterial(path, error_));
    }
    AssetRef<AnimationClip> LoadAnimationClip(std::string_view path) override {
        return Asset(resources_.LoadAnimationClip(path, error_));
    }
    AssetRef<VideoClip> LoadVideoClip(std::string_view path) override {
        return Asset(resources_.LoadVideoClip(path, error_));
    }
    int LayerByName(std::string_view name) override {
        return resources_.Settings().LayerByName(name);
    }

private:
    // Levels of `o` and its children; built trees are never deeper than the limit.
    static int Height(const SceneObject& o) {
        int below = 0;
        // An object without children has height 1; one with a child and a grandchild has 3.
        for (const SceneObject* child : o.Children()) below = std::max(below, Height(*child));
        return below + 1;
    }

    // What an id stands for: exactly one of the two pointers is set, the other is null.
    struct Target {
        SceneObject* object;
        Component* component;
    };
    // The fields of one component, left for the second pass. `fields` points into the parsed
    // document, which therefore has to outlive ReadFields unchanged; `pointer` is the place of
    // that object in the file.
    struct PendingFields {
        Component* component;
        const json* fields;
        std::string pointer;
    };

    template <class T>
    T ReadAs(const json& v) {
        T out{};
        ReadField(out, v, *this);
        return out;
    }

    // Passes a loaded asset through, or fails with error_. The loader call is the argument, so it
    // has finished and set error_ before this body reads it.
    template <class A>
    A Asset(A loaded) {
        if (!loaded) Fail(error_);
        return loaded;
    }

    // Sets only the parts that are present; the others keep what the object already has, which for
    // a template's copy are the template's values. All are relative to the parent.
    void ReadTransform(SceneObject& object, const json& t) {
        if (!t.is_object()) Fail("expected an object, found " + JsonTypeName(t));
        for (auto it = t.begin(); it != t.end(); ++it) {
            Scope s(*this, it.key());
            if (it.key() == "position")
                object.SetLocalPosition(ReadAs<Vec3>(it.value()));
            else if (it.key() == "rotation")
                object.SetLocalRotation(ReadAs<Quat>(it.value()));
            else if (it.key() == "scale")
                object.SetLocalScale(ReadAs<Vec3>(it.value()));
            else
                Fail("unknown key \"" + it.key() + "\" (expected position, rotation or scale)");
        }
    }

    void BuildComponent(SceneObject& object, const json& v) {
        if (!v.is_object()) Fail("expected a component, found " + JsonTypeName(v));
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it.key() != "type" && it.key() != "id" && it.key() != "enabled" &&
                it.key() != "fields") {
                Scope s(*this, it.key());
                Fail("unknown key \"" + it.key() + "\" (expected type, id, enabled or fields)");
            }
        const ClassInfo* info = nullptr;
        {
            // The scope is open before the check, so a missing type is reported at "type" too. It
            // closes before the other keys are read.
            Scope s(*this, "type");
            if (!v.contains("type")) Fail("a component needs a \"type\"");
            std::string type = ReadAs<std::string>(v["type"]);
            info = ClassRegistry::Global().Find(type);
            if (!info) Fail("unknown component type \"" + type + "\"");
        }
        Component* c = object.AddComponent(info->Create());
        if (v.contains("id")) {
            Scope s(*this, "id");
            std::string id = ReadAs<std::string>(v["id"]);
            if (!ids_.emplace(id, Target{nullptr, c}).second)
                Fail("the id \"" + id + "\" is used twice");
        }
        if (v.contains("enabled")) {
            Scope s(*this, "enabled");
            c->SetEnabled(ReadAs<bool>(v["enabled"]));
        }
        if (v.contains("fields")) {
            Scope s(*this, "fields");
            if (!v["fields"].is_object())
                Fail("expected an object of field values, found " + JsonTypeName(v["fields"]));
            // `v` is const, so the address is that of the value in the document itself, not of a
            // copy. Pointer() is taken while the "fields" scope is open and thus includes it.
            pending_.push_back({c, &v["fields"], Pointer()});
        }
    }

    Resources& resources_;
    Scene& into_;
    // std::less<> lets the Find methods search by string_view without building a string.
    std::map<std::string, Target, std::less<>> ids_;
    std::vector<PendingFields> pending_;
    // The last message from an asset loader, kept here between the call and Asset().
    std::string error_;
};

}  // namespace

// The name used in messages, starting at the assets folder: with the root /game/assets,
// /game/assets/Scenes/Menu.json becomes assets/Scenes/Menu.json. When no relative path can be
// found, the path is given as it came.
std::string SceneLoader::DisplayName(const Resources& resources, const fs::path& file) {
    std::error_code ec;
    fs::path rel = fs::relative(file, fs::weakly_canonical(resources.Root(), ec), ec);
    return ec || rel.empty() ? file.string() : (resources.Root().filename() / rel).string();
}

bool SceneLoader::Build(const fs::path& file, bool isTemplate, Scene& into,
                        std::vector<SceneObject*>& roots, std::string& error) {
    const std::string name = DisplayName(resources_, file);
    std::string text;
    std::string problem;
    try {
        // Reading has its own guard against memory running out, since the one in BuildText covers
        // only parsing and building. Nothing has been added to `into` or `roots` at this point.
        if (!Resources::ReadText(file, isTemplate ? kMaxTemplateFileBytes : kMaxSceneFileBytes,
                                 text, problem)) {
            error = name + ": " + problem;
            return false;
        }
    } catch (const std::bad_alloc&) {
        error = name + ": " + kOutOfMemory;
        return false;
    }
    return BuildText(name, text, isTemplate, into, roots, error);
}

// For text already in memory; `name` serves only to begin error messages.
bool SceneLoader::BuildSceneText(const std::string& name, const std::string& text, Scene& staging,
                                 std::vector<SceneObject*>& roots, std::string& error) {
    return BuildText(name, text, false, staging, roots, error);
}

bool SceneLoader::BuildTemplateText(const std::string& name, const std::string& text, Scene& holder,
                                    std::vector<SceneObject*>& roots, std::string& error) {
    return BuildText(name, text, true, holder, roots, error);
}

bool SceneLoader::BuildText(const std::string& name, const std::string& text, bool isTemplate,
                            Scene& into, std::vector<SceneObject*>& roots, std::string& error) {
    // Memory that runs out while parsing or building refuses this file, as any fault in it
    // would; the program goes on without it.
    try {
        return BuildParsed(name, text, isTemplate, into, roots, error);
    } catch (const std::bad_alloc&) {
        // BuildParsed has been unwound, so its document and id map are gone already. The
        // half-built objects go too, and `roots` with them, since its pointers lead to those
        // objects.
        roots.clear();
        into.Clear();
        error = name + ": " + kOutOfMemory;
        return false;
    }
}

// `into` must be a scene set aside for this file: a fault clears all of it, not just what this
// call added. `roots` is filled in file order and is empty again after a fault in building.
bool SceneLoader::BuildParsed(const std::string& name, const std::string& text, bool isTemplate,
                              Scene& into, std::vector<SceneObject*>& roots, std::string& error) {
    std::string parseError;
    std::optional<json> parsed = ParseJsonText(text, parseError);
    if (!parsed) {
        error = name + ": " + parseError;
        return false;
    }
    // Stays alive to the end of the function because the build keeps pointers into it.
    const json& doc = *parsed;
    FileBuild build(resources_, into);
    try {
        if (!doc.is_object())
            build.Fail(std::string("expected an object with \"") +
                       (isTemplate ? "root" : "objects") + "\"");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != (isTemplate ? "root" : "objects")) {
                FieldReader::Scope s(build, it.key());
                build.Fail("unknown key \"" + it.key() + "\"");
            }
        if (isTemplate) {
            FieldReader::Scope s(build, "root");
            if (!doc.contains("root")) build.Fail("a template file needs a \"root\" object");
            roots.push_back(&build.BuildObject(doc["root"], nullptr, 1));
        } else {
            FieldReader::Scope s(build, "objects");
            if (!doc.contains("objects") || !doc["objects"].is_array())
                build.Fail("a scene file needs a list of \"objects\"");
            const json& list = doc["objects"];
            // An empty list is valid and gives a scene without roots.
            for (std::size_t i = 0; i < list.size(); ++i) {
                FieldReader::Scope item(build, i);
                roots.push_back(&build.BuildObject(list[i], nullptr, 1));
            }
        }
        // Runs after the last root is built, so a field in the first root can refer to an id in
        // the last.
        build.ReadFields();
    } catch (const LoadError& e) {
        error = name + " at " + ShortJsonPointer(e.Pointer()) + ": " + e.what();
        into.Clear();
        roots.clear();
        return false;
    }
    return true;
}

bool SceneLoader::BuildTemplate(const fs::path& file, Scene& holder,
                                std::vector<SceneObject*>& roots, std::string& error) {
    return Build(file, true, holder, roots, error);
}

bool SceneLoader::BuildScene(const fs::path& file, Scene& staging, std::vector<SceneObject*>& roots,
                             std::string& error) {
    return Build(file, false, staging, roots, error);
}

// Adds to what `live` already holds, though the scene takes the new name.
bool SceneLoader::LoadSceneInto(std::string_view name, Scene& live, std::string& error) {
    return Load(name, live, false, error);
}

bool SceneLoader::ReplaceScene(std::string_view name, Scene& live, std::string& error) {
    return Load(name, live, true, error);
}

bool SceneLoader::Load(std::string_view name, Scene& live, bool replace, std::string& error) {
    // Comes before any change to `live`: when it fails, the scene that is running stays whole,
    // even for a replacement.
    const std::vector<SceneObject*>* roots = resources_.LoadScene(name, error);
    if (!roots) return false;
    if (replace) live.Clear();
    live.SetName(std::string(name));
    // The kept roots are only copied from, so the next load of the same scene can use them again.
    live.InstantiateAll(*roots);
    return true;
}

void RequestSceneByName(Engine& engine, std::string name) {
    // The callback holds its own copy of the name, as it may run after this function has returned.
    // The current Resources are looked up when it runs, not when the load is requested.
    engine.RequestSceneLoad([name](Scene& scene) {
        Resources* resources = Resources::Current();
        // The message for a missing Resources; a failed ReplaceScene puts its own reason in its
        // place.
        std::string error = "no assets folder is set";
        if (!resources || !SceneLoader(*resources).ReplaceScene(name, scene, error)) {
            Log::Error("scene \"" + name + "\" cannot be loaded: " + error);
            LoadFailures::RecordScene("scene \"" + name + "\" cannot be loaded: " + error);
            return;
        }
        LoadFailures::SceneLoaded();
        Trace::Event("scene", {{"name", name}});
    });
}

}  // namespace platform
