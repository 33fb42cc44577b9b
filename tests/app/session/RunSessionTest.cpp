// The run session: a start that fails and the end of a run both leave nothing current, and a
// run without a preference folder plays on a temporary store that goes with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/session/RunSession.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"

namespace dockyard {
namespace {

namespace fs = std::filesystem;

// Everything a session may set is clear.
void ExpectNothingCurrent() {
    EXPECT_EQ(platform::Resources::Current(), nullptr);
    EXPECT_EQ(platform::PreferenceStore::Current(), nullptr);
    EXPECT_EQ(platform::Engine::CurrentOrNull(), nullptr);
    EXPECT_FALSE(platform::Trace::Enabled());
}

// Each test gets a folder of its own, and TMPDIR points at a subfolder of it while the test runs.
// Whatever a session creates in the system's temporary place can therefore be listed by
// TempEntries and goes away with the folder.
class RunSessionTest : public ::testing::Test {
protected:
    RunSessionTest() {
        platform::Log::SetStderr(false);
        std::string pattern = (fs::temp_directory_path() / "dockyard-session-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so the real folder name is known
        // only after the call. A constructor cannot use gtest's ASSERT macros, which return from
        // the function, so a failure is thrown.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        fs::create_directories(Temp());
        // The session's temporary store goes here, where the test can see it.
        const char* old = std::getenv("TMPDIR");
        // Copied before setenv, which may invalidate the pointer getenv returned. An empty
        // optional means the variable was not set at all, which the destructor has to tell apart
        // from a variable set to an empty string.
        if (old) oldTmp_ = old;
        ::setenv("TMPDIR", Temp().c_str(), 1);
    }
    // TMPDIR belongs to the whole process, so it is put back for the tests that follow. The
    // error_code overload keeps a failed removal from throwing out of a destructor.
    ~RunSessionTest() override {
        if (oldTmp_)
            ::setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    fs::path Dir() const { return dir_; }
    fs::path Temp() const { return dir_ / "tmp"; }
    std::vector<fs::path> TempEntries() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(Temp())) out.push_back(e.path());
        return out;
    }
    static RunSessionOptions Shipped() {
        RunSessionOptions o;
        o.assets = DOCKYARD_SOURCE_DIR "/assets";
        o.fixedStep = 1.0 / 60;
        o.scene = "Demo";
        return o;
    }

    platform::FreshRuntime runtime;

private:
    fs::path dir_;
    std::optional<std::string> oldTmp_;
};

// Each case takes options that would start and spoils one thing; the error has to contain the text
// in `names`, so a start that fails for some other reason does not pass.
TEST_F(RunSessionTest, AFailedStartLeavesNothingCurrentAndNoTemporaryStore) {
    const fs::path broken = Dir() / "broken assets";
    fs::create_directories(broken);
    // This parses as JSON, but "layers" holds a number. The folder has no scene either, so looking
    // for the settings file's name in the error shows which problem stopped the start.
    std::ofstream(broken / "ProjectSettings.json") << "{\"layers\": 7}";

    struct Case {
        const char* what;
        RunSessionOptions options;
        std::string names;
    };
    std::vector<Case> cases;
    cases.push_back({"missing scene", Shipped(), "Scenes/NoSuchScene.json"});
    cases.back().options.scene = "NoSuchScene";
    cases.push_back({"missing assets folder", Shipped(), "no such assets"});
    cases.back().options.assets = Dir() / "no such assets";
    cases.push_back({"broken project settings", Shipped(), "ProjectSettings.json"});
    cases.back().options.assets = broken;
    cases.push_back({"trace that cannot be written", Shipped(), "no folder/t.jsonl"});
    cases.back().options.tracePath = (Dir() / "no folder" / "t.jsonl").string();
    // Here the trace path can be written, unlike in the case before, so the failed start also has
    // to leave tracing off.
    cases.push_back({"scene missing, trace open", Shipped(), "Scenes/NoSuchScene.json"});
    cases.back().options.scene = "NoSuchScene";
    cases.back().options.tracePath = (Dir() / "t.jsonl").string();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            RunSession session(c.options);
            EXPECT_FALSE(session.Started());
            EXPECT_NE(session.Error().find(c.names), std::string::npos) << session.Error();
            EXPECT_EQ(session.Error().find('\n'), std::string::npos) << session.Error();
            // Checked twice: here the failed session still exists and must already have cleared
            // everything, and after the block its destructor must not have changed that.
            ExpectNothingCurrent();
            EXPECT_TRUE(TempEntries().empty());
        }
        ExpectNothingCurrent();
    }
}

TEST_F(RunSessionTest, ARunSetsUpEverythingAndTakesItAllDownAtTheEnd) {
    RunSessionOptions options = Shipped();
    options.tracePath = (Dir() / "t.jsonl").string();
    fs::path store;
    {
        RunSession session(options);
        ASSERT_TRUE(session.Started()) << session.Error();
        ASSERT_NE(platform::Resources::Current(), nullptr);
        EXPECT_EQ(platform::Resources::Current()->Root(), options.assets);
        ASSERT_NE(platform::PreferenceStore::Current(), nullptr);
        // The path is kept now because Current() is null once the session ends, and the check that
        // the folder is gone still needs it.
        store = platform::PreferenceStore::Current()->File().parent_path();
        // A fresh store in the temporary folder, not the per-user one.
        EXPECT_EQ(store.parent_path(), Temp());
        EXPECT_EQ(&session.Engine(), platform::Engine::CurrentOrNull());
        EXPECT_TRUE(platform::Trace::Enabled());
        for (int i = 0; i < 30; ++i) session.Step(options.fixedStep);
        // Exactly 30 after 30 steps, so starting the session must not count as a frame.
        EXPECT_EQ(session.Engine().GetClock().Frame(), 30);
        // Gives the store a value to hold, so the removal checked below is that of a store in use,
        // not an untouched one.
        platform::PreferenceStore::SetCurrentInt("written", 1);
    }
    ExpectNothingCurrent();
    EXPECT_FALSE(fs::exists(store));
    EXPECT_TRUE(TempEntries().empty());
}

TEST_F(RunSessionTest, AGivenFolderKeepsItsStore) {
    RunSessionOptions options = Shipped();
    options.prefsFolder = Dir() / "prefs";
    {
        RunSession session(options);
        ASSERT_TRUE(session.Started()) << session.Error();
        platform::PreferenceStore::SetCurrentInt("kept", 4);
    }
    ExpectNothingCurrent();
    // A second store opened on the same folder after the session has ended, so the 4 can only come
    // from what was saved there.
    platform::PreferenceStore again(Dir() / "prefs");
    EXPECT_EQ(again.GetInt("kept"), 4);
    EXPECT_TRUE(TempEntries().empty());
}

}  // namespace
}  // namespace dockyard
