// The runtime: one Reset brings back a fresh process's state; engines leave the current-engine
// list in any order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/AssetsFolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/media/Audio.h"
#include "platform/media/Haptics.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

// Members are constructed in declaration order before the constructor body runs, so stderr output
// goes off after FreshRuntime's own construction. They are destroyed in reverse, folder before
// runtime.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest() { Log::SetStderr(false); }

    FreshRuntime runtime;
    testing_assets::AssetsFolder folder;
};

// Each case builds two engines and removes them in one of the two possible orders, checking the
// current engine after every removal.
TEST_F(RuntimeTest, EnginesDestroyedInAnyOrderNeverLeaveADanglingCurrentOne) {
    struct Case {
        const char* order;
        bool destroyFirstMadeFirst;
    };
    for (Case c : {Case{"older first", true}, Case{"newer first", false}}) {
        SCOPED_TRACE(c.order);
        auto a = std::make_unique<Engine>();
        auto b = std::make_unique<Engine>();
        Engine* older = a.get();
        Engine* newer = b.get();
        EXPECT_EQ(Engine::CurrentOrNull(), newer);
        if (c.destroyFirstMadeFirst) {
            // The older engine is not the current one here, so removing it must leave the newer
            // one current.
            a.reset();
            EXPECT_EQ(Engine::CurrentOrNull(), newer);
            b.reset();
        } else {
            // Removing the current engine makes the lookup fall back to the survivor, which a
            // single remembered pointer could not do.
            b.reset();
            EXPECT_EQ(Engine::CurrentOrNull(), older);
            a.reset();
        }
        EXPECT_EQ(Engine::CurrentOrNull(), nullptr);
    }
}

// Reset clears process-wide state but must not forget an engine that is still alive, here one on
// the stack.
TEST_F(RuntimeTest, ResetLeavesLiveEnginesCurrent) {
    Engine engine;
    Runtime::Reset();
    EXPECT_EQ(Engine::CurrentOrNull(), &engine);
}

TEST_F(RuntimeTest, TraceOutlivingItsEngineWritesWithoutItsClock) {
    auto engine = std::make_unique<Engine>();
    engine->GetClock().UseFixedStep(1.0 / 60);
    // One step brings the clock to frame 1, the number the "before" event is expected to carry.
    engine->Step(1.0 / 60);
    const auto file = folder.Outside() / "trace.jsonl";
    Trace trace;
    ASSERT_TRUE(trace.Open(file.string()));
    Trace::SetCurrent(&trace, &engine->GetClock());
    Trace::Event("before");
    // This destroys the clock whose address the current trace was given. The next event is still
    // written, but with frame 0.
    engine.reset();
    Trace::Event("after");  // the clock is gone: no read of freed memory
    // The file is read back below, so the trace is closed first to get both lines onto disk.
    trace.Close();
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[1]["frame"], 0);
}

// Every piece of process-wide state, changed, then one Reset.
TEST_F(RuntimeTest, OneResetBringsBackAFreshProcess) {
    // The counter lives in the test, not in the service, so it can still be read after Reset has
    // replaced the service.
    struct Counting : AnalyticsService {
        int* calls;
        explicit Counting(int* c) : calls(c) {}
        void Initialize() override { ++*calls; }
    };
    int customCalls = 0;
    Services::Install(std::make_unique<Counting>(&customCalls));

    Resources resources(folder.Assets());
    Resources::SetCurrent(&resources);
    PreferenceStore store(folder.Outside() / "prefs");
    PreferenceStore::SetCurrent(&store);
    Trace trace;
    ASSERT_TRUE(trace.Open((folder.Outside() / "trace.jsonl").string()));
    Trace::SetCurrent(&trace, nullptr);
    EventLog::Write("test", "call");
    Haptics::SetEnabled(false);
    Haptics::LightImpact();
    Audio::SetPaused(true);
    Random::Seed(12345);
    // The first value after seeding is kept, to be compared with the first value after the same
    // seed is set again past the reset.
    const float seeded = Random::Value();
    int sinkLines = 0;
    Log::AddSink([&](const LogLine&) { ++sinkLines; });

    Runtime::Reset();

    // This call must reach the default service. Had the installed one survived, customCalls would
    // be 1.
    Services::Analytics().Initialize();
    EXPECT_EQ(customCalls, 0);  // the local default again
    EXPECT_EQ(Resources::Current(), nullptr);
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
    EXPECT_FALSE(Trace::Enabled());
    EXPECT_TRUE(Haptics::IsEnabled());
    EXPECT_TRUE(Haptics::Recorded().empty());
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_TRUE(Audio::RecordedPlays().empty());
    // Initialize above wrote the only line since the reset.
    EXPECT_EQ(EventLog::Lines().size(), 1u);
    // The sink added before the reset would count this line, so a count of 0 shows that it was
    // dropped.
    Log::Error("after the reset");
    EXPECT_EQ(sinkLines, 0);
    // The random source starts where a fresh process starts, not where the seed left it.
    const float fresh = Random::Value();
    // The first reset came after a seed and one draw, this one after a single unseeded draw. Equal
    // values show that the start does not depend on what was drawn before.
    Runtime::Reset();
    EXPECT_EQ(Random::Value(), fresh);
    Random::Seed(12345);
    EXPECT_EQ(Random::Value(), seeded);
}

// The destructor of the installed service asks for the analytics service while Reset is still
// running, and must get a usable one that is not itself.
TEST_F(RuntimeTest, AServiceDestroyedByTheResetFindsAFreshRuntime) {
    struct Reaching : AnalyticsService {
        // The address goes into a variable of the test, because the object is gone by the time it
        // is checked.
        AnalyticsService** seen;
        explicit Reaching(AnalyticsService** s) : seen(s) {}
        ~Reaching() override { *seen = &Services::Analytics(); }
    };
    AnalyticsService* seen = nullptr;
    Services::Install(std::make_unique<Reaching>(&seen));
    AnalyticsService* installed = &Services::Analytics();
    Runtime::Reset();
    // A value here proves that the destructor ran inside Reset.
    ASSERT_NE(seen, nullptr);
    // The old address is just compared, not dereferenced, as its object no longer exists.
    EXPECT_NE(seen, installed);
    // The service handed out in the middle of the reset is also the one that stays afterwards, so
    // Reset does not replace it again.
    EXPECT_EQ(seen, &Services::Analytics());
}

}  // namespace
}  // namespace platform
