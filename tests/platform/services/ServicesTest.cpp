/*
 * Runs the local services against the event log and the trace, checking that each call leaves its
 * JSON line on disk and in memory and its event in the trace. The installed services, the event
 * log and the current preference store are process-wide, so the fixture resets them before and
 * after each test and points the store into the trace's folder. One shared table of calls drives
 * both the default services and the fakes installed in their place. The later tests put folders,
 * plain files and links in the log's way and check that the calls go on while a failure is
 * reported once, not per call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/TraceCapture.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/data/PreferenceStore.h"
#include "platform/services/EventLog.h"
#include "platform/services/Services.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

// Binary mode keeps line ends untranslated, so the result can be compared byte for byte. A file
// that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The line ends are dropped, so this cannot tell whether the last line was terminated; use
// ReadBytes where that matters. A missing file gives no lines, the same as an empty one.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The members are built before the constructor's body runs, so the trace's folder is ready when
// the body places the store in it. They are destroyed after the destructor's body, by which time
// the store is no longer current.
class ServicesTest : public ::testing::Test {
protected:
    // State left by an earlier test would show up in the line counts, so the services and the
    // event log are cleared before the new store becomes current.
    ServicesTest() {
        Log::SetStderr(false);
        Services::Reset();
        EventLog::Clear();
        UseStore(trace.Folder() / "prefs");
    }
    ~ServicesTest() override {
        // SetCurrent was given a bare pointer, so it is withdrawn here, before the store member is
        // destroyed.
        PreferenceStore::SetCurrent(nullptr);
        Services::Reset();
        EventLog::Clear();
        Log::SetStderr(true);
    }

    // Also called in the middle of a test to move to another folder. The current pointer is
    // cleared first because the assignment below destroys the old store, which would otherwise
    // still be current at that moment.
    void UseStore(const fs::path& folder) {
        PreferenceStore::SetCurrent(nullptr);
        store = std::make_unique<PreferenceStore>(folder);
        PreferenceStore::SetCurrent(store.get());
    }
    // Spelled out by hand, not taken from EventLog::File(), so that the two can be checked against
    // each other. It names the fixture's first store even after UseStore has moved elsewhere.
    fs::path LogFile() const { return trace.Folder() / "prefs" / "events.log"; }
    // Counts only Error lines that mention events.log; warnings and errors about other things do
    // not add to it.
    int EventLogErrors() const {
        int n = 0;
        for (const LogLine& line : log.Lines())
            n += line.level == LogLevel::Error && line.text.find("events.log") != std::string::npos;
        return n;
    }

    LogCapture log;
    // Must stay above the trace, which is given its address: members are built in this order and
    // destroyed in reverse.
    Clock clock;
    trace_test::TraceCapture trace{&clock};
    // Owns the store; PreferenceStore gets only the bare pointer.
    std::unique_ptr<PreferenceStore> store;
};

// One row of the table: a call, the exact line it leaves in the event log, and its trace event
// with the fields that go with it, leaving out frame and time.
struct Call {
    // Looks its service up when it runs, not when the table is built, so the same row reaches
    // whichever implementation is installed by then.
    std::function<void()> make;
    const char* logLine;
    const char* traceEvent;
    ordered_json traceFields;
};

// The order of the rows matters: Social is initialised before ActivateApp, which would otherwise
// log a warning and fail the check for an empty log. The name passed to the trace is not always
// the service's name in the log line, so each row gives both.
const std::vector<Call>& EveryCall() {
    static const std::vector<Call> calls = {
        {[] { Services::Analytics().Initialize(); },
         R"({"service":"analytics","call":"initialize"})", "analytics_init",
         ordered_json::object()},
        {[] { Services::Analytics().ProgressionEvent(ProgressionStatus::Start, "Level_1"); },
         R"({"service":"analytics","call":"progression_event","status":"start","name":"Level_1"})",
         "analytics",
         {{"status", "start"}, {"name", "Level_1"}}},
        {[] { Services::Analytics().ProgressionEvent(ProgressionStatus::Complete, "Level_2"); },
         R"({"service":"analytics","call":"progression_event","status":"complete","name":"Level_2"})",
         "analytics",
         {{"status", "complete"}, {"name", "Level_2"}}},
        {[] { Services::Analytics().ProgressionEvent(ProgressionStatus::Fail, "Level_21"); },
         R"({"service":"analytics","call":"progression_event","status":"fail","name":"Level_21"})",
         "analytics",
         {{"status", "fail"}, {"name", "Level_21"}}},
        {[] { Services::LevelEvents().LevelStarted(1); },
         R"({"service":"level_events","call":"level_started","level":1})",
         "level_event",
         {{"kind", "started"}, {"level", 1}}},
        {[] { Services::LevelEvents().LevelCompleted(2); },
         R"({"service":"level_events","call":"level_completed","level":2})",
         "level_event",
         {{"kind", "completed"}, {"level", 2}}},
        {[] { Services::LevelEvents().LevelFailed(21); },
         R"({"service":"level_events","call":"level_failed","level":21})",
         "level_event",
         {{"kind", "failed"}, {"level", 21}}},
        {[] { Services::Social().Initialize(nullptr); },
         R"({"service":"social","call":"initialize"})",
         "social",
         {{"call", "initialize"}}},
        {[] { Services::Social().ActivateApp(); },
         R"({"service":"social","call":"activate_app"})",
         "social",
         {{"call", "activate_app"}}},
    };
    return calls;
}

TEST_F(ServicesTest, EveryDefaultCallIsOneLineInTheEventLogAndInTheTrace) {
    std::vector<std::string> expectedLines;
    std::vector<ordered_json> expectedTrace;
    for (const Call& call : EveryCall()) {
        call.make();
        expectedLines.push_back(call.logLine);
        // The event name goes in first and the fields follow in the table's order, because
        // ordered_json objects compare equal only when their keys are in the same order.
        ordered_json line = {{"event", call.traceEvent}};
        for (auto it = call.traceFields.begin(); it != call.traceFields.end(); ++it)
            line[it.key()] = it.value();
        expectedTrace.push_back(line);
    }
    EXPECT_EQ(EventLog::File(), LogFile());
    EXPECT_EQ(ReadLines(LogFile()), expectedLines);
    EXPECT_EQ(EventLog::Lines(), expectedLines);

    std::vector<ordered_json> traced;
    // Each line is taken by copy, so erasing the frame and the time, which the table does not
    // predict, leaves the captured trace as it was.
    for (ordered_json line : trace.Lines()) {
        line.erase("frame");
        line.erase("time");
        traced.push_back(line);
    }
    EXPECT_EQ(traced, expectedTrace);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ServicesTest, ExistingEventLogIsAppendedTo) {
    // An ofstream does not create missing folders, so the test makes the log's folder before it
    // writes there.
    fs::create_directories(LogFile().parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the service appends to them.
    std::ofstream(LogFile()) << "{\"service\":\"social\",\"call\":\"initialize\"}\n";
    Services::LevelEvents().LevelStarted(3);
    EXPECT_EQ(ReadBytes(LogFile()),
              "{\"service\":\"social\",\"call\":\"initialize\"}\n"
              "{\"service\":\"level_events\",\"call\":\"level_started\",\"level\":3}\n");
}

// A long session must not grow the file or the memory without end: the file moves to
// events.log.1 once it passes its size, and memory keeps only the latest lines.
TEST_F(ServicesTest, TheEventLogIsBoundedOnDiskAndInMemory) {
    fs::create_directories(LogFile().parent_path());
    fs::path previous = LogFile();
    previous += ".1";
    // Gives the rotation something to replace: the size check on this file below fails if the old
    // text is still there.
    std::ofstream(previous) << "an older rotation\n";
    // Just under the limit: the next line still goes here, the one after starts a new file.
    std::ofstream(LogFile()) << std::string(EventLog::kMaxFileBytes - 1, 'x');
    // The file is one byte short of the limit, so this line is still appended and carries it past.
    // The next call then finds it too large, moves it aside and begins a new file with its own
    // line.
    Services::LevelEvents().LevelStarted(1);
    EXPECT_GE(fs::file_size(LogFile()), static_cast<std::uintmax_t>(EventLog::kMaxFileBytes));
    Services::LevelEvents().LevelStarted(2);
    EXPECT_EQ(ReadBytes(LogFile()),
              "{\"service\":\"level_events\",\"call\":\"level_started\",\"level\":2}\n");
    EXPECT_GE(fs::file_size(previous), static_cast<std::uintmax_t>(EventLog::kMaxFileBytes));

    // Two lines are logged already and the loop adds levels 2 to lines - 1, which brings the total
    // to exactly lines. Were kKeptLines 100, lines would be 305 and the loop would make 303 calls,
    // the last with level 304.
    const long long lines = 3 * static_cast<long long>(EventLog::kKeptLines) + 5;
    for (long long i = 2; i < lines; ++i) Services::LevelEvents().LevelStarted(static_cast<int>(i));
    // Count goes on counting lines that memory has already dropped, unlike Lines().size().
    EXPECT_EQ(EventLog::Count(), lines);
    // Memory may hold anything from kKeptLines up to just under twice that, which leaves room to
    // drop old lines in batches instead of one at a time. The assert also protects the call to
    // back() below.
    ASSERT_GE(EventLog::Lines().size(), EventLog::kKeptLines);
    EXPECT_LT(EventLog::Lines().size(), 2 * EventLog::kKeptLines);
    EXPECT_EQ(EventLog::Lines().back(),
              "{\"service\":\"level_events\",\"call\":\"level_started\",\"level\":" +
                  std::to_string(lines - 1) + "}");
    // A file passes the limit by at most the line that crosses it. These lines are well under 100
    // bytes, so 200 covers the overshoot of both files.
    EXPECT_LT(fs::file_size(LogFile()) + fs::file_size(previous),
              static_cast<std::uintmax_t>(2 * EventLog::kMaxFileBytes + 200));
}

// A raw line break in a name would split one record into two, so it has to be escaped. Parsing the
// line back shows that the name survives the escaping.
TEST_F(ServicesTest, OddNamesStayOnOneLine) {
    Services::Analytics().ProgressionEvent(ProgressionStatus::Start, "Level\n\"1\"");
    Services::Analytics().ProgressionEvent(ProgressionStatus::Fail, "bad \xff byte");
    std::vector<std::string> lines = ReadLines(LogFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(ordered_json::parse(lines[0])["name"], "Level\n\"1\"");
    // The byte 0xFF cannot occur in UTF-8, so it comes back as the replacement character U+FFFD,
    // whose UTF-8 bytes are EF BF BD.
    EXPECT_EQ(ordered_json::parse(lines[1])["name"], "bad \xef\xbf\xbd byte");
    EXPECT_EQ(trace.Fields("analytics").size(), 2u);
}

TEST_F(ServicesTest, WithoutAStoreLinesAreKeptInMemoryOnly) {
    PreferenceStore::SetCurrent(nullptr);
    EXPECT_TRUE(EventLog::File().empty());
    Services::LevelEvents().LevelCompleted(4);
    EXPECT_EQ(EventLog::Lines(),
              (std::vector<std::string>{
                  R"({"service":"level_events","call":"level_completed","level":4})"}));
    // The fixture still owns a store for this folder, but it is not current, so nothing is written
    // there.
    EXPECT_FALSE(fs::exists(LogFile()));
    EXPECT_EQ(trace.Fields("level_event").size(), 1u);
    EXPECT_TRUE(log.Lines().empty());

    // Lines follow the store that is current at each call.
    UseStore(trace.Folder() / "other");
    Services::LevelEvents().LevelFailed(4);
    EXPECT_EQ(ReadLines(trace.Folder() / "other" / "events.log"),
              (std::vector<std::string>{
                  R"({"service":"level_events","call":"level_failed","level":4})"}));
}

TEST_F(ServicesTest, SocialInitialiseCallsBackOnceInitialised) {
    SocialSdk& social = Services::Social();
    EXPECT_EQ(social.Name(), "Social");
    EXPECT_FALSE(social.IsInitialized());
    int calls = 0;
    // The callback has to run inside Initialize, since calls is checked right after it returns. By
    // then the service already counts as initialised and its line is already logged, so
    // ActivateApp can be called from the callback without a warning.
    social.Initialize([&] {
        ++calls;
        EXPECT_TRUE(Services::Social().IsInitialized());
        EXPECT_EQ(EventLog::Lines().size(), 1u) << "the initialise line comes first";
        Services::Social().ActivateApp();
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(social.IsInitialized());
    EXPECT_EQ(trace.Fields("social"),
              (std::vector<ordered_json>{{{"call", "initialize"}}, {{"call", "activate_app"}}}));
    EXPECT_TRUE(log.Lines().empty());
}

// The warning goes to the ordinary log only; the event log gets the same line as for a call made
// in the right order.
TEST_F(ServicesTest, ActivatingBeforeInitialisingWarnsAndIsStillReported) {
    Services::Social().ActivateApp();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(EventLog::Lines(),
              (std::vector<std::string>{R"({"service":"social","call":"activate_app"})"}));
}

// The fakes record calls in their own vectors and write nowhere else, so any line found in the
// event log or the trace must have come from a default service.
struct FakeAnalytics : AnalyticsService {
    std::vector<std::string> calls;
    void Initialize() override { calls.push_back("init"); }
    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        calls.push_back(std::string(ProgressionStatusName(status)) + " " + std::string(name));
    }
};
struct FakeLevelEvents : LevelEvents {
    std::vector<std::string> calls;
    void LevelStarted(int level) override { calls.push_back("started " + std::to_string(level)); }
    void LevelCompleted(int level) override {
        calls.push_back("completed " + std::to_string(level));
    }
    void LevelFailed(int level) override { calls.push_back("failed " + std::to_string(level)); }
};
struct FakeSocial : SocialSdk {
    std::vector<std::string> calls;
    bool IsInitialized() const override { return false; }
    void Initialize(std::function<void()> done) override {
        calls.push_back("init");
        // The table passes a null callback, and calling an empty std::function throws.
        if (done) done();
    }
    void ActivateApp() override { calls.push_back("activate"); }
    std::string Name() const override { return "Fake"; }
};

TEST_F(ServicesTest, InstalledReplacementsReceiveTheCallsInstead) {
    auto analytics = std::make_unique<FakeAnalytics>();
    auto levels = std::make_unique<FakeLevelEvents>();
    auto social = std::make_unique<FakeSocial>();
    // Bare pointers are kept because Install takes the ownership away. They are read only before
    // the later Install and Reset calls, which may destroy the fakes.
    FakeAnalytics* a = analytics.get();
    FakeLevelEvents* l = levels.get();
    FakeSocial* s = social.get();
    // The pointer's type picks the service to replace, so each Install leaves the other two alone.
    Services::Install(std::move(analytics));
    Services::Install(std::move(levels));
    Services::Install(std::move(social));

    for (const Call& call : EveryCall()) call.make();
    EXPECT_EQ(a->calls, (std::vector<std::string>{"init", "start Level_1", "complete Level_2",
                                                  "fail Level_21"}));
    EXPECT_EQ(l->calls, (std::vector<std::string>{"started 1", "completed 2", "failed 21"}));
    EXPECT_EQ(s->calls, (std::vector<std::string>{"init", "activate"}));
    EXPECT_EQ(Services::Social().Name(), "Fake");
    EXPECT_TRUE(EventLog::Lines().empty());
    EXPECT_FALSE(fs::exists(LogFile()));
    EXPECT_TRUE(trace.Lines().empty());

    // A null replacement brings back the local default for that service alone.
    Services::Install(std::unique_ptr<AnalyticsService>());
    Services::Analytics().Initialize();
    // The table's calls all went to the fakes, so the one line here is from the restored default.
    EXPECT_EQ(EventLog::Lines().size(), 1u);
    EXPECT_EQ(Services::Social().Name(), "Fake");

    Services::Social().Initialize([] {});
    Services::Reset();
    EXPECT_EQ(Services::Social().Name(), "Social");
    EXPECT_FALSE(Services::Social().IsInitialized()) << "Reset starts from a fresh default";
}

TEST_F(ServicesTest, AnUnwritableEventLogIsReportedOnceAndTheCallsGoOn) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& temp)> breakFolder;  // returns the store's folder
    };
    // Two ways to make the log impossible to open: no folder can be created below a regular file,
    // and a folder cannot be opened as a file for writing.
    const Case cases[] = {
        {"store folder below a regular file",
         [](const fs::path& temp) {
             std::ofstream(temp / "plain") << "not a folder";
             return temp / "plain" / "prefs";
         }},
        {"events.log is a folder",
         [](const fs::path& temp) {
             fs::create_directories(temp / "taken" / "events.log");
             return temp / "taken";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseStore(c.breakFolder(trace.Folder()));
        // Both logs are cleared after the store is switched, so that each case counts only its own
        // errors and lines.
        log.Clear();
        EventLog::Clear();
        // The trace is not cleared between the cases, so its growth is measured instead.
        size_t tracedBefore = trace.Lines().size();

        Services::Analytics().ProgressionEvent(ProgressionStatus::Start, "Level_1");
        Services::LevelEvents().LevelStarted(1);
        Services::Social().ActivateApp();

        // Three calls through three services fail on the same file, yet only the first failure is
        // reported.
        EXPECT_EQ(EventLogErrors(), 1);
        const std::string path = EventLog::File().string();
        for (const LogLine& line : log.Lines()) {
            // ActivateApp without Initialize also logs a warning, which does not name the file.
            if (line.level != LogLevel::Error) continue;
            EXPECT_NE(line.text.find(path), std::string::npos) << line.text;
        }
        EXPECT_EQ(EventLog::Lines().size(), 3u);
        EXPECT_EQ(trace.Lines().size(), tracedBefore + 3);
    }
}

TEST_F(ServicesTest, AFailureIsReportedAgainOnlyAfterAWriteSucceeded) {
    fs::create_directories(LogFile());  // a folder where the file should be
    Services::LevelEvents().LevelStarted(1);
    Services::LevelEvents().LevelStarted(2);
    EXPECT_EQ(EventLogErrors(), 1);

    // fs::remove also deletes an empty folder, so the next write can create the file. That success
    // is what allows a later failure to be reported again.
    fs::remove(LogFile());
    Services::LevelEvents().LevelStarted(3);
    EXPECT_EQ(ReadLines(LogFile()),
              (std::vector<std::string>{
                  R"({"service":"level_events","call":"level_started","level":3})"}));

    fs::remove(LogFile());
    fs::create_directories(LogFile());
    Services::LevelEvents().LevelStarted(4);
    Services::LevelEvents().LevelStarted(5);
    // The log is not cleared in this test, so this is one report for each of the two runs of
    // failures. Memory still gets all five lines, including the four that never reached the disk.
    EXPECT_EQ(EventLogErrors(), 2);
    EXPECT_EQ(EventLog::Lines().size(), 5u);
}

// A link planted in the store's folder under the log's name, or under its rotated name, must
// not lead the lines (or the rotation) into the file it points at.
TEST_F(ServicesTest, LinksInTheLogsPlaceAreNotFollowed) {
    fs::create_directories(LogFile().parent_path());
    const fs::path target = trace.Folder() / "victim.txt";
    fs::path previous = LogFile();
    previous += ".1";
    for (const fs::path& link : std::vector<fs::path>{LogFile(), previous}) {
        SCOPED_TRACE(link.filename().string());
        // fs::remove deletes a link itself, not its target, and a missing file is no error, so
        // both passes start with neither name taken.
        fs::remove(LogFile());
        fs::remove(previous);
        std::ofstream(target) << "keep me\n";
        fs::create_symlink(target, link);
        if (link == previous)  // a full log, so that the next line rotates it onto the link
            std::ofstream(LogFile()) << std::string(EventLog::kMaxFileBytes, 'x');
        log.Clear();
        EventLog::Clear();

        // With the link under the log's name both calls fail, which shows that the error is given
        // once. With the link under the rotated name the first call rotates the full file and the
        // second appends to the new one.
        Services::LevelEvents().LevelStarted(1);
        Services::LevelEvents().LevelStarted(2);

        EXPECT_EQ(ReadBytes(target), "keep me\n");
        EXPECT_EQ(EventLog::Lines().size(), 2u) << "the calls go on";
        if (link == LogFile()) {
            // symlink_status looks at the link itself, where status would follow it to the target.
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(LogFile())));
            EXPECT_EQ(EventLogErrors(), 1);
            bool said = false;
            for (const LogLine& line : log.Lines())
                said |= line.text.find("symbolic link, which is not followed") != std::string::npos;
            EXPECT_TRUE(said);
        } else {
            // The rotation replaced the link itself with the full log.
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(previous)));
            // Exactly the limit: the line that set off the rotation went into the new file, not
            // onto the end of the old one.
            EXPECT_EQ(fs::file_size(previous),
                      static_cast<std::uintmax_t>(EventLog::kMaxFileBytes));
            EXPECT_EQ(EventLogErrors(), 0);
        }
    }
}

}  // namespace
}  // namespace platform
