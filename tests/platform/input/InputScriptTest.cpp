/*
 * Checks the text format that scripts pointer, click and key events, and then how such a script
 * drives a running engine. The parsing half feeds text or files in and looks at either the event
 * list or the one error that replaces it. The playing half steps an engine at 60 frames a second,
 * with the script player queueing due events from the engine's input hook. Recorder components
 * write what they receive or poll to a shared journal, each entry ending in its frame number, so
 * one list comparison covers content, order and timing. The journal pointer is set only while a
 * playing fixture lives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/AssetsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputScriptPlayer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

using namespace platform;

struct MalformedCase {
    const char* line;
    const char* fragment;  // part of the message after "<file>:<line>: "
};

// One bad line refuses the whole script, even with valid lines before and after it.
TEST(InputScriptParse, MalformedLinesNameTheFileAndTheLine) {
    // Words are case-sensitive, and a number must fill its whole word and be finite: "1.5s", "nan"
    // and "1e999" are all refused. Extra words at the end are errors too, not ignored.
    const MalformedCase cases[] = {
        {"0.5 pointer press 1 2", "'press'"},
        {"soon pointer down 1 2", "the time 'soon'"},
        {"-1 key A down", "the time '-1'"},
        {"nan key A down", "the time 'nan'"},
        {"1.5s key A down", "the time '1.5s'"},
        {"1", "missing after the time"},
        {"1 jump 3", "unknown event 'jump'"},
        {"1 Pointer down 1 2", "unknown event 'Pointer'"},
        {"1 pointer", "'down', 'move' or 'up'"},
        {"1 pointer down 1", "needs a screen point"},
        {"1 pointer down 1 2 3", "unexpected '3'"},
        {"1 pointer move 1 y", "'y' is not a number"},
        {"1 pointer up 1e999 2", "'1e999' is not a number"},
        {"1 pointer down world 1 2", "needs a world point"},
        {"1 pointer down world 1 2 z", "'z' is not a number"},
        {"1 pointer down world 1 2 3 4", "unexpected '4'"},
        {"1 click", "needs the name"},
        {"1 key", "needs a key name"},
        {"1 key Q down", "unknown key 'Q'"},
        {"1 key a down", "unknown key 'a'"},
        {"1 key A", "needs 'down' or 'up'"},
        {"1 key A press", "found 'press'"},
        {"1 key A down now", "unexpected 'now'"},
    };
    for (const MalformedCase& c : cases) {
        // Comments and blank lines count as lines.
        std::string text =
            "# header\n\n  0 key A down\n" + std::string(c.line) + "\n0.1 key A up\n";
        InputScriptParse parsed = InputScript::Parse(text, "taps.txt");
        EXPECT_FALSE(parsed.script) << c.line;
        // rfind with position 0 matches only at the start, so this is a "begins with" check. The
        // bad line is number 4, after the header, the blank line and the valid key event.
        EXPECT_EQ(parsed.error.rfind("taps.txt:4: ", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.fragment), std::string::npos) << parsed.error;
    }
}

TEST(InputScriptParse, ReadsEveryFormOfEvent) {
    // Mixes CRLF and LF endings, tabs, repeated spaces and a last line without a newline; none of
    // these may leak into a value.
    InputScriptParse parsed = InputScript::Parse(
        "# a comment\r\n"
        "\r\n"
        "   # an indented comment\n"
        "0 pointer down 10 20\n"
        "0.25\tpointer move  -5.5 1e2\n"
        "0.5 pointer up world 1 -2 3.5\r\n"
        "1 click   Play Button  \n"
        "2 key Escape down\n"
        "2 key Left up",
        "ok.txt");
    ASSERT_TRUE(parsed.script) << parsed.error;
    const auto& e = parsed.script->Events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].kind, ScriptedInput::Kind::Pointer);
    EXPECT_EQ(e[0].action, InputEvent::Kind::PointerDown);
    EXPECT_EQ(e[0].screen, (Vec2{10, 20}));
    // Events keep their line number in the file, not their index: three comment or blank lines
    // come before the first one.
    EXPECT_EQ(e[0].line, 4);
    EXPECT_DOUBLE_EQ(e[1].time, 0.25);
    EXPECT_EQ(e[1].action, InputEvent::Kind::PointerMove);
    EXPECT_EQ(e[1].screen, (Vec2{-5.5f, 100}));
    EXPECT_EQ(e[2].kind, ScriptedInput::Kind::PointerAtWorld);
    EXPECT_EQ(e[2].action, InputEvent::Kind::PointerUp);
    EXPECT_EQ(e[2].world, (Vec3{1, -2, 3.5f}));
    EXPECT_EQ(e[3].kind, ScriptedInput::Kind::Click);
    // A click's name runs to the end of the line, so the inner space stays while the spaces around
    // it are trimmed.
    EXPECT_EQ(e[3].objectName, "Play Button");
    EXPECT_EQ(e[4].kind, ScriptedInput::Kind::Key);
    EXPECT_EQ(e[4].key, Key::Escape);
    EXPECT_EQ(e[4].action, InputEvent::Kind::KeyDown);
    EXPECT_EQ(e[5].key, Key::Left);
    EXPECT_EQ(e[5].action, InputEvent::Kind::KeyUp);
    EXPECT_EQ(e[5].line, 9);
}

// Success with no events differs from failure: the script is present but empty.
TEST(InputScriptParse, AnEmptyScriptIsFine) {
    InputScriptParse parsed = InputScript::Parse("\n# nothing\n\n", "empty.txt");
    ASSERT_TRUE(parsed.script);
    EXPECT_TRUE(parsed.script->Events().empty());
}

TEST(InputScriptParse, LoadReadsAFileAndNamesItInErrors) {
    testing_assets::AssetsFolder folder;
    folder.Write("good.txt", "0.5 key W down\n");
    folder.Write("bad.txt", "0.5 key W down\n0.6 key W sideways\n");
    InputScriptParse good = InputScript::Load(folder.Assets() / "good.txt");
    ASSERT_TRUE(good.script) << good.error;
    EXPECT_EQ(good.script->Events().size(), 1u);

    std::string bad = (folder.Assets() / "bad.txt").string();
    InputScriptParse parsed = InputScript::Load(bad);
    EXPECT_FALSE(parsed.script);
    // Load puts the path in front of the line number just as it was passed in, so the message can
    // be traced to the file.
    EXPECT_EQ(parsed.error.rfind(bad + ":2: ", 0), 0u) << parsed.error;

    std::string missing = (folder.Assets() / "missing.txt").string();
    InputScriptParse none = InputScript::Load(missing);
    EXPECT_FALSE(none.script);
    EXPECT_NE(none.error.find(missing), std::string::npos);
}

TEST(InputScriptParse, OnlyARegularFileIsReadAsAScript) {
    testing_assets::AssetsFolder folder;
    // A folder once ran as an empty script, and /dev/zero was read without end.
    std::vector<std::filesystem::path> files{folder.Assets(), "/dev/zero"};
#ifndef __EMSCRIPTEN__  // node's file system, which WebAssembly tests run on, has no FIFOs
    // Opening a FIFO to read blocks until a writer comes, and none does here. Load has to refuse
    // it by its file type first, or the test would hang.
    std::filesystem::path fifo = folder.Assets() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    files.push_back(fifo);
#endif
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.string());
        InputScriptParse parsed = InputScript::Load(file);
        EXPECT_FALSE(parsed.script);
        // No line number here, as the file is refused as a whole before any line is read.
        EXPECT_EQ(parsed.error, file.string() + ": the input script is not a regular file");
    }
}

TEST(InputScriptParse, ALineLongerThanTheLimitIsRefusedNamingIt) {
    const std::string event = "0 key A down";
    // Padded with spaces to exactly the limit: 12 characters of event and 4084 spaces make 4096,
    // which still parses. The limit is inclusive.
    const std::string exact = event + std::string(InputScript::kMaxLineLength - event.size(), ' ');
    std::string text = event + "\n" + exact + "\n";
    EXPECT_TRUE(InputScript::Parse(text, "s.txt").script);
    // Eight characters of "1 click " plus 4096 more go over the limit, on the third line.
    text += "1 click " + std::string(InputScript::kMaxLineLength, 'x') + "\n";
    InputScriptParse parsed = InputScript::Parse(text, "s.txt");
    EXPECT_FALSE(parsed.script);
    EXPECT_EQ(parsed.error, "s.txt:3: the line is longer than 4096 characters");
}

// --- playing a script

std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
public:
    // Set only on the fixture's own recorder. Those on boxes note just their callbacks; if they
    // polled as well, each pointer edge would be journaled once per recorder.
    bool watchState = false;

    void OnPointerPress() override { Note("press " + Name()); }
    void OnPointerRelease() override { Note("release " + Name()); }

    static void Note(const std::string& what) {
        if (!journal) return;
        journal->push_back(what + "@" + std::to_string(Engine::Current().GetClock().Frame()));
    }

protected:
    // Runs after the input step: what the frame's input state reads.
    void Update() override {
        if (!watchState) return;
        if (Input::PointerDown()) Note("down " + Where());
        if (Input::PointerUp()) Note("up " + Where());
        // Keys that go down in one frame are noted in the order of this list. The number in the
        // entry is the enum's value, so reordering Key changes the expected strings.
        for (Key k : {Key::A, Key::D, Key::W, Key::S})
            if (Input::KeyDown(k)) Note("key " + std::to_string(static_cast<int>(k)));
    }

private:
    // Adding 0.5 before the cast rounds to the nearest pixel for coordinates that aren't negative:
    // 998.4 becomes 998.
    static std::string Where() {
        Vec2 p = Input::PointerPosition();
        return std::to_string(static_cast<int>(p.x + 0.5f)) + "," +
               std::to_string(static_cast<int>(p.y + 0.5f));
    }
};

class InputScriptPlayerTest : public ::testing::Test {
protected:
    InputScriptPlayerTest() {
        Log::SetStderr(false);
        // With a fixed step, frame n stands at n/60 s, which the expected frame numbers rely on.
        engine.GetClock().UseFixedStep(1.0 / 60);
        journal = &entries;
        engine.GetScene().CreateObject("Recorder").AddComponent<Recorder>()->watchState = true;
    }
    ~InputScriptPlayerTest() override {
        // Cleared before the members are destroyed, so a callback during the engine's teardown
        // finds no journal and writes nothing.
        journal = nullptr;
        Log::SetStderr(true);
    }

    // Runs the frames itself, so the scene, camera and screen size must be set up before the call.
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Play(const std::string& text, int frames) {
        InputScriptParse parsed = InputScript::Parse(text, "test.txt");
        ASSERT_TRUE(parsed.script) << parsed.error;
        player = InputScriptPlayer(std::move(*parsed.script), "test.txt");
        // The hook runs inside Step ahead of the frame's input handling, so an event queued here
        // is already seen by that frame's Update.
        engine.onInput = [this] { player.QueueDue(engine); };
        for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
    }

    // Five units of half height over 960 pixels give 192 pixels a unit, with the world origin at
    // (540, 960). The tag is what makes it the main camera that world points need.
    Camera& MakeCamera() {
        SceneObject& cam = engine.GetScene().CreateObject("Camera");
        cam.tag = "MainCamera";
        cam.SetPosition({0, 0, -10});
        auto* c = cam.AddComponent<Camera>();
        c->orthographic = true;
        c->orthographicSize = 5;
        return *c;
    }

    // Declaration order matters: members go in reverse, so the engine is destroyed first, while
    // the player its hook uses, the log and the entries still exist.
    std::vector<std::string> entries;
    LogCapture log;
    InputScriptPlayer player;
    Engine engine;
};

TEST_F(InputScriptPlayerTest, EventsApplyInTheFirstFrameAtOrAfterTheirTimeInFileOrder) {
    Play(
        "0 pointer down 100 200\n"
        "0.05 key A down\n"    // exactly frame 3
        "0.0501 key D down\n"  // just after: frame 4
        "0.1 pointer up 300 400\n"
        "0.1 pointer down 500 600\n"  // same frame, after the up: the input hands it on next
        "0.3 key S down\n"
        "0.2 key W down\n",  // earlier than the line above, still in its own frame
        20);
    EXPECT_EQ(entries,
              (std::vector<std::string>{"down 100,200@1", "key 0@3", "key 1@4", "up 300,400@6",
                                        "down 500,600@7", "key 2@12", "key 3@18"}));
    // Twenty frames reach 0.333 s, past the last event at 0.3 s.
    EXPECT_TRUE(player.Finished());
}

TEST_F(InputScriptPlayerTest, EventsDueTogetherGoInFileOrderWhateverTheirTimes) {
    // Both are due in frame 1 (1/60 s); the later time comes first in the file.
    Play(
        "0.01 key A down\n"
        "0.001 key D down\n"
        "0.02 key W down\n"
        "0.02 key S down\n",
        3);
    EXPECT_EQ(entries, (std::vector<std::string>{"key 0@1", "key 1@1", "key 2@2", "key 3@2"}));
    EXPECT_TRUE(player.Finished());
}

TEST_F(InputScriptPlayerTest, ScreenPointsAreScaledFromTheReferenceScreen) {
    // Half the 1080 by 1920 reference each way, so the scripted (216, 96) arrives as (108, 48).
    engine.Screen() = {540, 960};
    Play("0 pointer down 1080 1920\n0.02 pointer up 216 96\n", 2);
    EXPECT_EQ(entries, (std::vector<std::string>{"down 540,960@1", "up 108,48@2"}));
}

TEST_F(InputScriptPlayerTest, AScriptedPressOnAColliderReachesItAndItsReleaseFollows) {
    MakeCamera();
    for (auto [name, x] : {std::pair{"Left", -2.0f}, std::pair{"Right", 2.0f}}) {
        SceneObject& box = engine.GetScene().CreateObject(name);
        box.SetPosition({x, 0, 0});
        box.AddComponent<BoxCollider>();
        box.AddComponent<Recorder>();
    }
    Play(
        "0.1 pointer down world -2 0.2 0\n"
        "0.2 pointer move world 2 0 0\n"
        "0.3 pointer up world 2 0 0\n",
        20);
    // Left is 2 units of 5 half height left of the centre: 540 - 2 * 192 pixels.
    EXPECT_EQ(entries, (std::vector<std::string>{"press Left@6", "down 156,998@6",
                                                 "release Left@18", "up 924,960@18"}));
}

TEST_F(InputScriptPlayerTest, AWorldPointWithoutACameraIsReportedAndSkipped) {
    // The skipped event doesn't stop the script: the key still arrives in frame 3.
    Play("0 pointer down world 1 2 3\n0.05 key A down\n", 5);
    EXPECT_EQ(entries, (std::vector<std::string>{"key 0@3"}));
    EXPECT_EQ(log.Count("test.txt:1: no main camera"), 1);
}

TEST_F(InputScriptPlayerTest, ClickPressesAndReleasesOnTheNamedElementsCentre) {
    SceneObject& canvas = engine.GetScene().CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    // An inactive element of the same name comes first and is passed over.
    SceneObject& hidden = engine.GetScene().CreateObject("Hidden", &canvas);
    // Deactivating the parent is enough to make the button created under it inactive.
    hidden.SetActive(false);
    engine.GetScene().CreateObject("Play Button", &hidden).AddComponent<RectTransform>();
    SceneObject& play = engine.GetScene().CreateObject("Play Button", &canvas);
    auto* rt = play.AddComponent<RectTransform>();
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({0, -400});
    // The image is the element the press lands on; the button on the same object turns the press
    // and release into a click.
    play.AddComponent<Image>();
    int clicks = 0;
    play.AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });

    Play("0.05 click Play Button\n0.1 click Quit\n", 10);
    EXPECT_EQ(clicks, 1);
    // The press is the interface's: the world's polled pointer never reads it.
    EXPECT_TRUE(entries.empty());
    // The rectangle is centred on the canvas and moved 400 down: 960 - 400 = 560. The pointer
    // stays there, as the click on "Quit" finds no element and moves nothing.
    EXPECT_EQ(engine.GetInput().Position(), (Vec2{540, 560}));
    EXPECT_EQ(log.Count("test.txt:2: no active UI element named \"Quit\""), 1);
}

}  // namespace
