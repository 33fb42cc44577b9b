/*
 * Checks that scene files, and the templates, materials and settings they rely on, become live
 * objects with their references resolved, and that a faulty one is refused with its place named
 * and the live scene left as it was. The fixture registers two component classes, fills a small
 * assets folder and passes a test's JSON to SceneLoader as the scene "Test"; an empty error means
 * it loaded. The components append to the shared list calls, which shows what ran and in what
 * order. Later tests ask for a scene by name instead, where the change takes place in the next
 * engine step.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/AssetsFolder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/data/LoadFailures.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace {

using namespace platform;
using testing_assets::AssetsFolder;

// Blue skips to 7, so a loader that took a name's position for its value would be caught. A file
// may give the name or the number.
enum class Hue { Red = 0, Green = 1, Blue = 7 };

// A plain record rather than a component. Its reference sits inside a vector inside a component,
// and must still be turned into one to the live object.
struct Stop {
    float wait = 0;
    Ref<SceneObject> at;
    static void Describe(RecordBuilder<Stop>& r) {
        r.Field("wait", &Stop::wait);
        r.Field("at", &Stop::at);
    }
};

// Written by Everything's methods and emptied in SetUp, since it outlives a single test.
std::vector<std::string> calls;

// Carries fields of many kinds so that one scene file can exercise them together. The names given
// in Describe are the keys a file must use; a misspelt one such as "speeed" is refused.
class Everything : public Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Hue hue = Hue::Red;
    Vec2 v2;
    Vec3 v3;
    Vec2i cell;
    Color tint;
    Quat turn;
    std::vector<int> numbers;
    Ref<SceneObject> other;
    Ref<Everything> peer;
    std::vector<Ref<SceneObject>> list;
    // The same type as other, but a file fills it with {"template": ...} rather than {"ref": ...},
    // and it then points at the loaded template outside the scene.
    Ref<SceneObject> prefab;
    AssetRef<AudioClip> clip;
    AssetRef<Sprite> sprite;
    AssetRef<Material> material;
    std::vector<Stop> stops;
    SceneEvent onPing;

    static void Describe(ClassBuilder<Everything>& c) {
        c.Field("flag", &Everything::flag)
            .Field("count", &Everything::count)
            .Field("speed", &Everything::speed)
            .Field("label", &Everything::label)
            .Field("hue", &Everything::hue)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("cell", &Everything::cell)
            .Field("tint", &Everything::tint)
            .Field("turn", &Everything::turn)
            .Field("numbers", &Everything::numbers)
            .Field("other", &Everything::other)
            .Field("peer", &Everything::peer)
            .Field("list", &Everything::list)
            .Field("prefab", &Everything::prefab)
            .Field("clip", &Everything::clip)
            .Field("sprite", &Everything::sprite)
            .Field("material", &Everything::material)
            .Field("stops", &Everything::stops)
            .Field("onPing", &Everything::onPing);
        // These names are what a file's "operation" refers to. The method's signature decides the
        // argument: Ping takes none, and Add refuses a string.
        c.Operation("Ping", &Everything::Ping).Operation("Add", &Everything::Add);
    }
    void Ping() { calls.push_back("Ping " + Name()); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n) + " " + Name()); }

protected:
    // Runs on creation in the live scene, so an entry here during a refused load would mean that
    // objects had gone live too early.
    void OnCreate() override { calls.push_back("create " + Name()); }
};

// Used by the Boat template to point at its own child, which shows whether a copy's references
// stay inside that copy.
class Hull : public Component {
public:
    Ref<SceneObject> mast;
    static void Describe(ClassBuilder<Hull>& c) { c.Field("mast", &Hull::mast); }
};

}  // namespace

// A specialization has to be declared in a namespace that encloses the template's, so the unnamed
// namespace is closed for it and opened again below. The values are written out because Blue is
// not 2, and a refused name is answered with this list in this order.
template <>
struct platform::EnumNames<Hue> {
    static constexpr std::pair<const char*, int> values[] = {{"Red", 0}, {"Green", 1}, {"Blue", 7}};
};

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClassRegistry::Global().Register<Everything>("Everything");
        ClassRegistry::Global().Register<Hull>("Hull");
        calls.clear();
        Log::SetStderr(false);
        // A layer's number is its position here, with empty strings holding the unused places:
        // "Water" is 4 and "Grid" is 8.
        folder.Write("ProjectSettings.json",
                     R"({"layers": ["Default", "", "", "", "Water", "", "", "", "Grid"]})");
        folder.WriteWav("Sounds/click.wav", 80);
        folder.WritePng("Sprites/dot.png");
        folder.Write("Materials/Red.json", R"({"color": [1, 0, 0, 1]})");
        // The hull refers to "mast" before the child of that id appears, so ids have to be
        // resolved after the whole template is read. The tag and layer set here are what an
        // instance keeps when the scene file does not mention them.
        folder.Write("Resources/Templates/Boat.json", R"({"root": {
            "id": "boat", "name": "Boat", "tag": "Block", "layer": "Water",
            "components": [{"type": "Hull", "id": "hull", "fields": {"mast": {"ref": "mast"}}}],
            "children": [{"id": "mast", "name": "Mast", "transform": {"position": [0, 2, 0]}}]
        }})");
        resources = std::make_unique<Resources>(folder.Assets());
        Resources::SetCurrent(resources.get());
        engine.GetClock().UseFixedStep(1.0 / 60);
    }
    void TearDown() override {
        // The current Resources is a shared pointer to an object this fixture owns. It is cleared
        // here because the fixture's members are destroyed after TearDown.
        Resources::SetCurrent(nullptr);
        Log::SetStderr(true);
    }

    // Loads `text` as the scene "Test" through the engine; returns the error, if any.
    std::string LoadScene(const std::string& text) {
        // The file name stays the same, so a second call in one test overwrites the first scene
        // and must see the new text.
        folder.Write("Scenes/Test.json", text);
        SceneLoader loader(*resources);
        std::string error;
        loader.LoadSceneInto("Test", engine.GetScene(), error);
        return error;
    }

    AssetsFolder folder;
    std::unique_ptr<Resources> resources;
    Engine engine;
};

// One valid scene that several tests share, also the seed for the random mutations. It holds the
// less obvious forms: references to ids that come later, a null in a list, an enum and a layer
// given as numbers, a colour without alpha, and a component field whose ref names an object.
// Changing it means changing the expectations in those tests.
const char* kFullScene = R"({"objects": [
  {"id": "harbour", "name": "Harbour", "transform": {"position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "children": [
     {"id": "a", "name": "A", "layer": 8, "tag": "Grid", "components": [
        {"type": "Everything", "id": "ea", "fields": {
           "flag": true, "count": -3, "speed": 2.5, "label": "hello", "hue": "Blue",
           "v2": [1, 2], "v3": [1, 2, 3], "cell": [4, 5], "tint": [0.5, 0.25, 1], "turn": [0, 90, 0],
           "numbers": [1, 2, 3], "other": {"ref": "b"}, "peer": {"ref": "eb"},
           "list": [{"ref": "a"}, null, {"ref": "harbour"}],
           "prefab": {"template": "Templates/Boat"},
           "clip": "Sounds/click.wav", "sprite": "Sprites/dot.png", "material": "Materials/Red.json",
           "stops": [{"wait": 0.5, "at": {"ref": "b"}}, {"wait": 1}],
           "onPing": [{"target": {"ref": "eb"}, "operation": "Ping"},
                      {"target": {"ref": "b"}, "operation": "Add", "argument": 4}]}}]},
     {"id": "b", "name": "B", "active": true, "components": [
        {"type": "Everything", "id": "eb", "enabled": false, "fields": {"hue": 1, "peer": {"ref": "a"}}}]}
   ]},
  {"template": "Templates/Boat", "id": "boat1", "name": "Boat One", "transform": {"position": [5, 0, 0]}},
  {"name": "Sleeper", "active": false, "components": [{"type": "Everything"}]}
]})";

TEST_F(SceneLoaderTest, EveryFieldTypeLoadsAndReferencesPointIntoTheLiveScene) {
    ASSERT_EQ(LoadScene(kFullScene), "");
    Scene& scene = engine.GetScene();
    SceneObject* a = scene.FindByName("A");
    SceneObject* b = scene.FindByName("B");
    SceneObject* harbour = scene.FindByName("Harbour");
    ASSERT_TRUE(a && b && harbour);
    EXPECT_EQ(a->Parent(), harbour);
    EXPECT_EQ(a->layer, 8);
    EXPECT_EQ(a->tag, "Grid");
    // The file gives degrees about each axis, which are stored as a rotation and converted back,
    // hence the tolerance.
    EXPECT_NEAR(harbour->LocalEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(harbour->LocalScale(), (Vec3{2, 2, 2}));

    auto* ea = a->GetComponent<Everything>();
    auto* eb = b->GetComponent<Everything>();
    ASSERT_TRUE(ea && eb);
    EXPECT_TRUE(ea->flag);
    EXPECT_EQ(ea->count, -3);
    EXPECT_FLOAT_EQ(ea->speed, 2.5f);
    EXPECT_EQ(ea->label, "hello");
    EXPECT_EQ(ea->hue, Hue::Blue);
    EXPECT_EQ(eb->hue, Hue::Green);
    EXPECT_EQ(ea->v2, (Vec2{1, 2}));
    EXPECT_EQ(ea->v3, (Vec3{1, 2, 3}));
    EXPECT_EQ(ea->cell, (Vec2i{4, 5}));
    // The file gives three numbers, so alpha takes the value 1.
    EXPECT_EQ(ea->tint, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_NEAR(Angle(ea->turn, Quat::Euler({0, 90, 0})), 0, 0.1);
    EXPECT_EQ(ea->numbers, (std::vector<int>{1, 2, 3}));
    // References name the live objects, not the staging copies the file was built in.
    EXPECT_EQ(ea->other.Get(), b);
    EXPECT_EQ(ea->peer.Get(), eb);
    // The file's ref is "a", the object's id and not the component's. As the field wants an
    // Everything, the loader takes the one on that object.
    EXPECT_EQ(eb->peer.Get(), ea);
    ASSERT_EQ(ea->list.size(), 3u);
    EXPECT_EQ(ea->list[0].Get(), a);
    // A null keeps its place in the list, so the third entry is still the harbour.
    EXPECT_FALSE(ea->list[1]);
    EXPECT_EQ(ea->list[2].Get(), harbour);
    ASSERT_EQ(ea->stops.size(), 2u);
    EXPECT_FLOAT_EQ(ea->stops[0].wait, 0.5f);
    EXPECT_EQ(ea->stops[0].at.Get(), b);
    // The second stop leaves out "at", and its reference stays empty.
    EXPECT_FALSE(ea->stops[1].at);
    ASSERT_TRUE(ea->clip);
    EXPECT_EQ(ea->clip->name, "click");
    EXPECT_EQ(ea->clip->samples.size(), 80u);
    // 80 frames at 8000 Hz last 0.01 s.
    EXPECT_NEAR(ea->clip->Length(), 0.01, 1e-9);
    ASSERT_TRUE(ea->sprite && ea->sprite->texture);
    EXPECT_EQ(ea->sprite->texture->width, 2);
    EXPECT_EQ(ea->sprite->texture->rgba[0], 255);  // red first pixel
    EXPECT_EQ(ea->sprite->texture->rgba[5], 255);  // green second
    ASSERT_TRUE(ea->material);
    EXPECT_EQ(ea->material->color, (Color{1, 0, 0, 1}));
    EXPECT_FALSE(eb->Enabled());

    // The template field names the loaded template, which never runs in the scene.
    ASSERT_TRUE(ea->prefab);
    EXPECT_EQ(ea->prefab->name, "Boat");
    EXPECT_FALSE(ea->prefab->ActiveInHierarchy());
    EXPECT_NE(ea->prefab->GetScene(), &scene);

    // The template instance is a live copy with its own references remapped.
    SceneObject* boat = scene.FindByName("Boat One");
    ASSERT_TRUE(boat);
    // The scene file overrides the name and the position. The tag and the layer come from the
    // template, where "Water" resolves to 4.
    EXPECT_EQ(boat->tag, "Block");
    EXPECT_EQ(boat->layer, 4);
    EXPECT_EQ(boat->LocalPosition(), (Vec3{5, 0, 0}));
    auto* hull = boat->GetComponent<Hull>();
    ASSERT_TRUE(hull && hull->mast);
    // Had the reference still named the template's own mast, its parent would be the template's
    // root and not this boat.
    EXPECT_EQ(hull->mast->Parent(), boat);

    // Bound listeners reach the live targets.
    calls.clear();
    ea->onPing.Invoke();
    // Listeners run in file order. The second one's target is the object "b", yet Add reaches the
    // component on it, and both run although that component is disabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"Ping B", "Add 4 B"}));

    // Creation steps ran in file order, and not for the inactive object.
    SceneObject* sleeper = scene.FindByName("Sleeper");
    // The lookup by name finds inactive objects too, so a null here would mean the object was not
    // loaded.
    ASSERT_TRUE(sleeper);
    EXPECT_FALSE(sleeper->ActiveInHierarchy());
}

TEST_F(SceneLoaderTest, CreationStepsRunInFileOrderOnlyForActiveObjects) {
    ASSERT_EQ(LoadScene(kFullScene), "");
    // Sleeper has an Everything as well but is inactive, so it adds no entry. B's component is
    // disabled and still gets its creation step: the object's being active decides, not the
    // component's being enabled.
    EXPECT_EQ(calls, (std::vector<std::string>{"create A", "create B"}));
}

TEST_F(SceneLoaderTest, InstantiatingTheTemplateTwiceGivesIndependentCopies) {
    ASSERT_EQ(LoadScene(kFullScene), "");
    Scene& scene = engine.GetScene();
    // The template is reached through the field that names it, the way a component would get at it
    // to make copies during play.
    SceneObject* prefab = scene.FindByName("A")->GetComponent<Everything>()->prefab.Get();
    ASSERT_TRUE(prefab);
    SceneObject& one = scene.Instantiate(*prefab);
    SceneObject& two = scene.Instantiate(*prefab);
    Hull* h1 = one.GetComponent<Hull>();
    Hull* h2 = two.GetComponent<Hull>();
    EXPECT_EQ(h1->mast->Parent(), &one);
    EXPECT_EQ(h2->mast->Parent(), &two);
    // Moving one copy's mast shows whether anything is shared: the other copy's and the template's
    // must both stay at (0, 2, 0).
    h1->mast->SetLocalPosition({9, 9, 9});
    EXPECT_EQ(h2->mast->LocalPosition(), (Vec3{0, 2, 0}));
    EXPECT_EQ(prefab->FindChild("Mast")->LocalPosition(), (Vec3{0, 2, 0}));
    // The template itself is inactive in its hierarchy, and its copies must not inherit that.
    EXPECT_TRUE(one.ActiveInHierarchy());
}

// A faulty scene and part of the message it must give. The name becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct Malformed {
    const char* name;
    std::string text;
    const char* expected;  // a fragment of the message
};

// Joins the fixture, with its folder and LoadScene, to the parameter interface, so the cases run
// in the same surroundings as the other tests.
class MalformedSceneTest : public SceneLoaderTest,
                           public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedSceneTest, IsRefusedWithOneMessageAndLeavesNothing) {
    const Malformed& m = GetParam();
    // An object that was there before the load. The count of 1 and the same address below show
    // that a refusal neither adds to the scene nor replaces what it held.
    SceneObject& keep = engine.GetScene().CreateObject("Keep");
    std::string error = LoadScene(m.text);
    EXPECT_NE(error.find("Scenes/Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(m.expected), std::string::npos) << error;
    EXPECT_EQ(engine.GetScene().ObjectCount(), 1u);
    EXPECT_EQ(engine.GetScene().Roots().front(), &keep);
    // No creation step ran either, so the fault was found before any of the file's components came
    // to life.
    EXPECT_TRUE(calls.empty());
}

// Places are JSON pointers counted from 0, so /objects/1/id is the second object, where a repeated
// id is reported. 4294967296 is 2^32, one more than 32 bits can hold. In WrongComponentClassRef
// the id exists, but its object has only a Hull. Columns count from 1: in FieldBeyondDouble the
// number starts at the 42nd character.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedSceneTest,
    ::testing::Values(
        Malformed{"BadJson", R"({"objects": [{"name": "A",}]})", "line 1, column"},
        Malformed{"UnknownType",
                  R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                  "at /objects/0/components/0/type: unknown component type \"Nope\""},
        Malformed{
            "UnknownField",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"speeed": 1}}]}]})",
            "at /objects/0/components/0/fields/speeed: class Everything has no field"},
        Malformed{
            "WrongType",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"speed": "fast"}}]}]})",
            "at /objects/0/components/0/fields/speed: expected a number, found a string"},
        Malformed{
            "UnknownEnumName",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"hue": "Pink"}}]}]})",
            "unknown name \"Pink\" (expected one of Red, Green, Blue)"},
        Malformed{
            "DanglingId",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"other": {"ref": "ghost"}}}]}]})",
            "at /objects/0/components/0/fields/other/ref: no object or component has the id "
            "\"ghost\""},
        Malformed{
            "MissingResource",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"clip": "Sounds/none.wav"}}]}]})",
            "no file \"Sounds/none.wav\""},
        Malformed{"MissingTemplate", R"({"objects": [{"template": "Templates/Ghost"}]})",
                  "at /objects/0/template: resource \"Templates/Ghost\""},
        Malformed{
            "PathEscapingAssets",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"clip": "../secret.wav"}}]}]})",
            "leaves the assets folder"},
        Malformed{
            "AbsolutePath",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"material": "/etc/passwd"}}]}]})",
            "must be relative"},
        Malformed{"DuplicateId", R"({"objects": [{"id": "x"}, {"id": "x"}]})",
                  "at /objects/1/id: the id \"x\" is used twice"},
        Malformed{"UnknownLayer", R"({"objects": [{"layer": "Sky"}]})", "unknown layer \"Sky\""},
        Malformed{"UnknownObjectKey", R"({"objects": [{"nam": "A"}]})",
                  "at /objects/0/nam: unknown key"},
        Malformed{"WrongComponentClassRef",
                  R"({"objects": [{"id": "h", "components": [{"type": "Hull"}]},
                      {"components": [{"type": "Everything", "fields": {"peer": {"ref": "h"}}}]}]})",
                  "is not (or has no component of) the field's class"},
        Malformed{
            "UnknownOperation",
            R"({"objects": [{"components": [{"type": "Everything", "id": "e", "fields": {"onPing": [{"target": {"ref": "e"}, "operation": "Pong"}]}}]}]})",
            "has no operation \"Pong\""},
        Malformed{
            "WrongArgument",
            R"({"objects": [{"components": [{"type": "Everything", "id": "e", "fields": {"onPing": [{"target": {"ref": "e"}, "operation": "Add", "argument": "x"}]}}]}]})",
            "takes an int, given a string"},
        Malformed{
            "IntOutOfRange",
            R"({"objects": [{"components": [{"type": "Everything", "fields": {"count": 4294967296}}]}]})",
            "out of range"},
        Malformed{"NotAnObject", R"([1, 2])", "expected an object with \"objects\""},
        // The parser throws these as out of range, not as a syntax error.
        Malformed{"NumberBeyondDouble", "[1e400]", "number out of range at line 1, column 2"},
        Malformed{"FieldBeyondDouble",
                  R"({"objects": [{"transform": {"position": [1e999, 0, 0]}}]})",
                  "number out of range at line 1, column 42: '1e999'"}),
    [](const ::testing::TestParamInfo<Malformed>& info) { return info.param.name; });

TEST_F(SceneLoaderTest, LinkLeavingTheAssetsFolderIsRefused) {
    // These three bytes are no WAV, so the expected message shows that the link was refused before
    // its target was decoded.
    AssetsFolder::WriteBytes(folder.Outside() / "secret.wav", {1, 2, 3});
    std::filesystem::create_directories(folder.Assets() / "Sounds");
    // The path "Sounds/link.wav" is relative and has no "..", so only following the link shows
    // where it leads.
    std::filesystem::create_symlink(folder.Outside() / "secret.wav",
                                    folder.Assets() / "Sounds/link.wav");
    std::string error = LoadScene(
        R"({"objects": [{"components": [{"type": "Everything", "fields": {"clip": "Sounds/link.wav"}}]}]})");
    EXPECT_NE(error.find("leads outside the assets folder"), std::string::npos) << error;
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, BrokenTemplateNamesItsOwnFileAndPlace) {
    folder.Write("Resources/Templates/Broken.json",
                 R"({"root": {"components": [{"type": "Hull", "fields": {"mast": 3}}]}})");
    std::string error = LoadScene(R"({"objects": [{"template": "Templates/Broken"}]})");
    // The place is given within the template, from its /root, and not as the position in the scene
    // that uses it, so whoever edits the template can find the fault.
    EXPECT_NE(error.find("Resources/Templates/Broken.json at /root/components/0/fields/mast"),
              std::string::npos)
        << error;
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, TemplateWithANumberBeyondDoubleIsRefusedNamingIt) {
    // 1e999 is beyond the largest double, about 1.8e308, so the parser stops there. That a tag
    // should not be a number at all does not come up.
    folder.Write("Resources/Templates/Huge.json", R"({"root": {"name": "A", "tag": 1e999}})");
    std::string error = LoadScene(R"({"objects": [{"template": "Templates/Huge"}]})");
    EXPECT_NE(error.find("Resources/Templates/Huge.json: number out of range"), std::string::npos)
        << error;
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, MaterialAndSettingsBeyondRangeAreRefused) {
    folder.Write("Materials/Huge.json", R"({"color": [1e400, 0, 0]})");
    // 1e39 fits a double but not a float, whose largest value is about 3.4e38. The file parses and
    // the fault is found on reading the colour, so the message can name /color/0, while 1e400
    // fails in the parser.
    folder.Write("Materials/Wide.json", R"({"color": [1e39, 0, 0]})");
    std::string error;
    EXPECT_FALSE(resources->LoadMaterial("Materials/Huge.json", error));
    EXPECT_NE(error.find("number out of range"), std::string::npos) << error;
    EXPECT_FALSE(resources->LoadMaterial("Materials/Wide.json", error));
    EXPECT_NE(error.find("/color/0"), std::string::npos) << error;

    // A folder of its own, because the settings written in SetUp are valid. The fault is reported
    // through SettingsError and not by a load.
    AssetsFolder other;
    other.Write("ProjectSettings.json", R"({"layers": ["Default"], "gravity": -1e400})");
    Resources settings(other.Assets());
    EXPECT_NE(settings.SettingsError().find("number out of range"), std::string::npos)
        << settings.SettingsError();
}

// Nested objects {"children": [{"children": [...]}]}, `levels` deep.
std::string Nested(int levels) {
    // The first loop opens the objects and the second closes them, so two levels give {"name":
    // "L0", "children": [{"name": "L1", "children": []}]}. Text is built in loops, so the depth
    // asked for costs this function no stack.
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

TEST_F(SceneLoaderTest, NestingBeyondTheLimitIsRefusedNamingThePlace) {
    constexpr int kLimit = SceneLoader::kMaxDepth;
    // Exactly at the limit the scene must load with an object for each level, which fixes the
    // boundary from the accepted side.
    EXPECT_EQ(LoadScene(R"({"objects": [)" + Nested(kLimit) + "]}"), "");
    EXPECT_EQ(engine.GetScene().ObjectCount(), static_cast<std::size_t>(kLimit));
    engine.GetScene().Clear();

    // The place, 514 steps deep, is named by its first and last steps: a message of a line,
    // not of 2,900 characters.
    const std::string place =
        "/objects/0/children/0/children/0/.../children/0/children/0/children/0 (514 steps)";
    // One level over the limit and far over it (the stack ran out at about 23,000 levels).
    for (int levels : {kLimit + 1, 40000}) {
        // The first level too many is the 257th. Its place has 2 steps for /objects/0 and 2 for
        // each of 256 further levels, 514 in all. With 40000 levels the refusal must come at that
        // same place, so the expected text is shared.
        SCOPED_TRACE(levels);
        std::string error = LoadScene(R"({"objects": [)" + Nested(levels) + "]}");
        EXPECT_NE(error.find("Scenes/Test.json at " + place + ": objects nest deeper than 256"),
                  std::string::npos)
            << error.substr(0, 200);
        // The object names and the full pointer must stay out of the message, however deep the
        // file goes.
        EXPECT_LT(error.size(), 200u);
        EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
    }
}

TEST_F(SceneLoaderTest, TemplatesCountTowardsTheNestingLimit) {
    // A template 200 levels deep, used 100 levels down: 299 levels in all.
    folder.Write("Resources/Templates/Deep.json", R"({"root": )" + Nested(200) + "}");
    // Neither part is too deep alone: the scene opens 99 levels and the template has 200. The
    // limit is passed only when the template's depth is added to that of the place using it.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < 99; ++i) text += R"({"children": [)";
    text += R"({"template": "Templates/Deep"})";
    for (int i = 0; i < 99; ++i) text += "]}";
    std::string error = LoadScene(text + "]}");
    EXPECT_NE(error.find("with the template's 200 levels, objects nest deeper than 256"),
              std::string::npos)
        << error.substr(0, 200);
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);

    // A chain of templates each using the next.
    for (int i = 0; i < 300; ++i)
        folder.Write("Resources/Templates/Chain" + std::to_string(i) + ".json",
                     R"({"root": {"children": [{"template": "Templates/Chain)" +
                         std::to_string(i + 1) + R"("}]}})");
    // Ends the chain with a valid file, so depth is the only fault: following it gives 301 levels,
    // though each file in it holds at most two. A missing last file would give another message.
    folder.Write("Resources/Templates/Chain300.json", R"({"root": {}})");
    error = LoadScene(R"({"objects": [{"template": "Templates/Chain0"}]})");
    EXPECT_NE(error.find("nest deeper than 256"), std::string::npos) << error.substr(0, 200);
    EXPECT_EQ(engine.GetScene().ObjectCount(), 0u);
}

TEST_F(SceneLoaderTest, TemplateThatContainsItselfIsRefused) {
    folder.Write("Resources/Templates/Loop.json",
                 R"({"root": {"children": [{"template": "Templates/Loop"}]}})");
    std::string error = LoadScene(R"({"objects": [{"template": "Templates/Loop"}]})");
    // The cycle is recognised as such and is not left to run into the depth limit, whose message
    // would hide the cause.
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, SceneLoadByNameReplacesTheSceneNextFrameAndKeepsItOnFailure) {
    folder.Write("Scenes/Good.json",
                 R"({"objects": [{"name": "Fresh", "components": [{"type": "Everything"}]}]})");
    folder.Write("Scenes/Bad.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})");
    // Stands for the scene in play. Whether it can still be found tells which side of a scene
    // change the engine is on.
    engine.GetScene().CreateObject("Old").AddComponent<Everything>();
    LogCapture log;

    // The request only notes the name; the load and its refusal happen in the step that follows.
    RequestSceneByName(engine, "Bad");
    engine.Step(1.0 / 60);
    EXPECT_EQ(log.Count("Scenes/Bad.json at /objects/0/components/0/type"), 1);
    EXPECT_TRUE(engine.GetScene().FindByName("Old"));

    // A number the parser cannot hold, in a scene loaded during play.
    folder.Write("Scenes/Huge.json", R"({"objects": [{"name": "Huge", "tag": 1e400}]})");
    RequestSceneByName(engine, "Huge");
    engine.Step(1.0 / 60);
    EXPECT_EQ(log.Count("Scenes/Huge.json: number out of range"), 1);
    EXPECT_TRUE(engine.GetScene().FindByName("Old"));
    // The last failure stands for a front end to show until a scene loads.
    EXPECT_EQ(LoadFailures::SceneFailure().rfind("scene \"Huge\" cannot be loaded: ", 0), 0u)
        << LoadFailures::SceneFailure();

    RequestSceneByName(engine, "Good");
    EXPECT_TRUE(engine.GetScene().FindByName("Old"));  // not before the next frame
    engine.Step(1.0 / 60);
    EXPECT_FALSE(engine.GetScene().FindByName("Old"));
    SceneObject* fresh = engine.GetScene().FindByName("Fresh");
    ASSERT_TRUE(fresh);
    // The step that brings the new scene in also starts its components, so there is no frame with
    // the object present but not started.
    EXPECT_TRUE(fresh->GetComponent<Everything>()->IsStarted());
    EXPECT_EQ(engine.GetScene().Name(), "Good");
    // The successful load clears the failure left by "Huge".
    EXPECT_EQ(LoadFailures::SceneFailure(), "");
}

// Every level change reloads the game scene: it is built once and copied after that, and an
// edited file (same size, within the same clock tick) is built again.
TEST_F(SceneLoaderTest, AReloadedSceneIsBuiltOnceUntilItsFileChanges) {
    folder.Write("Scenes/Again.json", R"({"objects": [{"name": "AAAA"}]})");
    std::string error;
    const std::vector<SceneObject*>* first = resources->LoadScene("Again", error);
    ASSERT_TRUE(first) << error;
    // The same pointer means the kept build was handed out again and the file was not built a
    // second time.
    EXPECT_EQ(resources->LoadScene("Again", error), first);
    for (int round = 0; round < 2; ++round) {
        RequestSceneByName(engine, "Again");
        engine.Step(1.0 / 60);
        EXPECT_TRUE(engine.GetScene().FindByName("AAAA"));
    }
    // Two scene changes through the engine worked on copies, so the kept build is still the one
    // from the first load.
    EXPECT_EQ(resources->LoadScene("Again", error), first);

    // "BBBB" is as long as "AAAA", so the file's size does not give the edit away.
    folder.Write("Scenes/Again.json", R"({"objects": [{"name": "BBBB"}]})");
    RequestSceneByName(engine, "Again");
    engine.Step(1.0 / 60);
    EXPECT_FALSE(engine.GetScene().FindByName("AAAA"));
    EXPECT_TRUE(engine.GetScene().FindByName("BBBB"));

    // A file broken since the last build is refused, not served from the old build.
    folder.Write("Scenes/Again.json", R"({"objects": [{"name": 5}]})");
    EXPECT_FALSE(resources->LoadScene("Again", error));
    EXPECT_NE(error.find("Again.json"), std::string::npos) << error;
}

// Random mutations of a valid file must be refused or loaded, never crash or corrupt memory
// (the sanitizer build runs this too).
TEST_F(SceneLoaderTest, RandomlyMutatedFilesNeverCrash) {
    const std::string base = kFullScene;
    // A fixed seed makes a failure repeatable. The generator's sequence is set by the C++
    // standard, and taking remainders avoids the library's distributions, whose results may differ
    // between platforms.
    std::mt19937 random(12345);
    // Mostly JSON punctuation, digits and the letters of true, false and null, so many edits get
    // past the first characters of the parser. The draws below use sizeof alphabet - 1 to leave
    // out the closing zero.
    const char alphabet[] = "{}[]\",:0123456789.-eE truefalsnl\\/abcxyz";
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = base;
        int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The text cannot become empty here: at most 4 edits remove up to 8 characters each
            // from a scene far longer than that, so the remainder is well defined.
            std::size_t at = random() % text.size();
            switch (random() % 3) {
                case 0:
                    // erase stops at the end of the text when fewer characters are left than asked
                    // for.
                    text.erase(at, 1 + random() % 8);
                    break;
                case 1:
                    text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]);
                    break;
                default:
                    text[at] = alphabet[random() % (sizeof alphabet - 1)];
                    break;
            }
        }
        // Some mutations still load, for instance a changed digit, and their objects would
        // otherwise pile up over the 400 rounds.
        engine.GetScene().Clear();
        if (!LoadScene(text).empty()) ++refused;
    }
    // Guards the test itself: with no refusals at all, the edits would not be reaching the error
    // paths.
    EXPECT_GT(refused, 0);
}

}  // namespace
