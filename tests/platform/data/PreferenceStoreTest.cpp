/*
 * Checks a store of integer preferences that keeps its values in memory and in one JSON file,
 * prefs.json. Opening a store loads that file, and each change is saved before the call returns,
 * bringing in what other processes have stored meanwhile. Most tests write through one store and
 * read back through a second one on the same folder, so that they see the file and not the first
 * store's memory. Crashes and competing writers are played by forked child processes, which report
 * over pipes and leave with _exit.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty string.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed on return, so the bytes are there for the
// store opened next.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Lists folders as well as files, but only directly inside the given folder. Tests compare the
// whole set, so a leftover temporary or set-aside file makes them fail.
std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Gives each test an empty folder of its own and keeps the errors it provokes off the terminal.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters in place, so the string must be
        // writable and holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        temp_ = pattern;
        Log::SetStderr(false);
    }
    void TearDown() override {
        Log::SetStderr(true);
        std::error_code ec;
        // The overload with an error code does not throw for a file that cannot be removed, so the
        // cleanup cannot fail the test.
        fs::remove_all(temp_, ec);
    }

    fs::path temp_;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopening) {
    // Besides the range ends of int, the keys try what a file format or a path could trip over: an
    // empty key, quotes, line breaks, characters outside ASCII and names that look like paths.
    const std::vector<std::pair<std::string, int>> values = {
        {"coin", 120},
        {"negative", -7},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"zero", 0},
        {"", 5},
        {"with space", 6},
        {"quote \" and \\ backslash", 7},
        {"line\nbreak\ttab", 8},
        {"n\u00e9e \u65e5\u672c \U0001F6A2", 9},
        {"../../escape/attempt", 10},
        {"prefs.json", 11},
    };
    // Begins before the first store is opened, so complaints from loading are caught too.
    LogCapture log;
    {
        // The inner scope ends this store before the file is opened again.
        PreferenceStore store(temp_);
        EXPECT_EQ(store.File(), temp_ / "prefs.json");
        EXPECT_FALSE(store.HasKey("coin"));
        EXPECT_EQ(store.GetInt("coin"), 0);
        EXPECT_EQ(store.GetInt("coin", 42), 42);
        store.SetInt("coin", 1);  // overwritten below
        for (const auto& [key, value] : values) store.SetInt(key, value);
        for (const auto& [key, value] : values) {
            EXPECT_TRUE(store.HasKey(key)) << key;
            // 99 is not among the values, so a lost key cannot pass as a stored one.
            EXPECT_EQ(store.GetInt(key, 99), value) << key;
        }
    }
    PreferenceStore reopened(temp_);
    for (const auto& [key, value] : values) EXPECT_EQ(reopened.GetInt(key, 99), value) << key;
    EXPECT_EQ(reopened.GetInt("missing", -3), -3);

    // The file is a plain JSON object of exactly these keys, and keys never became paths.
    nlohmann::json onDisk = nlohmann::json::parse(ReadBytes(temp_ / "prefs.json"));
    ASSERT_TRUE(onDisk.is_object());
    // Together with the loop below this rules out extra keys, and a count that is off would also
    // show an overwritten key stored twice.
    EXPECT_EQ(onDisk.size(), values.size());
    for (const auto& [key, value] : values) EXPECT_EQ(onDisk.value(key, 99), value) << key;
    EXPECT_EQ(Names(temp_), std::set<std::string>{"prefs.json"});
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeleted) {
    {
        PreferenceStore store(temp_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.DeleteKey("a");
        // Deleting a key that was never there is allowed and changes nothing.
        store.DeleteKey("never set");
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_EQ(store.GetInt("a", -1), -1);
    }
    PreferenceStore reopened(temp_);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_EQ(reopened.GetInt("b"), 2);
}

TEST_F(PreferenceStoreTest, CreatesTheFolderWithParents) {
    fs::path folder = temp_ / "data" / "share" / "dockyard";
    LogCapture log;
    PreferenceStore store(folder);
    // The folder exists as soon as the store is open, before anything has been written.
    EXPECT_TRUE(fs::is_directory(folder));
    store.SetInt("first", 1);
    EXPECT_EQ(nlohmann::json::parse(ReadBytes(folder / "prefs.json")).value("first", 0), 1);
    EXPECT_TRUE(log.Lines().empty());
}

// The store holds all values in memory, so a save after the folder has vanished brings back the
// older keys as well as the new one.
TEST_F(PreferenceStoreTest, RecreatesAFolderRemovedWhileRunning) {
    fs::path folder = temp_ / "prefs";
    PreferenceStore store(folder);
    store.SetInt("coin", 3);
    fs::remove_all(folder);
    LogCapture log;
    store.SetInt("gem", 4);
    EXPECT_TRUE(log.Lines().empty());
    PreferenceStore reopened(folder);
    // Set before the folder was removed. A missing file must not be read as a deletion of its
    // keys.
    EXPECT_EQ(reopened.GetInt("coin"), 3);
    EXPECT_EQ(reopened.GetInt("gem"), 4);
}

// A trace event belongs to each SetInt call, even one that repeats the stored value, while
// DeleteKey adds none. Three calls therefore leave two events.
TEST_F(PreferenceStoreTest, EveryWriteIsTraced) {
    Trace trace;
    fs::path tracePath = temp_ / "trace.jsonl";
    ASSERT_TRUE(trace.Open(tracePath.string()));
    Clock clock;
    // The trace and the clock are locals of this test, so the pointers are taken back below before
    // they go out of scope.
    Trace::SetCurrent(&trace, &clock);
    PreferenceStore store(temp_ / "prefs");
    store.SetInt("sound", 1);
    store.SetInt("sound", 1);
    store.DeleteKey("sound");
    // Closed before the file is read, so that the lines are all in it.
    trace.Close();
    Trace::SetCurrent(nullptr, nullptr);

    std::istringstream lines(ReadBytes(tracePath));
    std::vector<nlohmann::json> events;
    for (std::string line; std::getline(lines, line);)
        events.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event["event"], "pref");
        EXPECT_EQ(event["key"], "sound");
        EXPECT_EQ(event["value"], 1);
    }
}

TEST_F(PreferenceStoreTest, CurrentStoreIsClearedWhenItIsDestroyed) {
    // Starts from no current store, whatever ran before in this process.
    PreferenceStore::SetCurrent(nullptr);
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
    {
        // Leaving this scope destroys the store, and that alone has to clear the current pointer;
        // nothing here resets it by hand.
        PreferenceStore store(temp_);
        PreferenceStore::SetCurrent(&store);
        PreferenceStore::Current()->SetInt("SceneSaved", 4);
        EXPECT_EQ(PreferenceStore::Current()->GetInt("SceneSaved"), 4);
    }
    EXPECT_EQ(PreferenceStore::Current(), nullptr);
}

// A damaged prefs.json and the part of the log line that tells what is wrong with it.
struct BrokenFile {
    const char* name;
    std::string bytes;
    const char* problem;  // expected in the log line
};

// Each damaged file must be moved aside byte for byte, reported in one error line and replaced by
// an empty store that works.
TEST_F(PreferenceStoreTest, BrokenFileIsKeptAsideReportedOnceAndReplaced) {
    // The garbage bytes carry an explicit length because they contain zeros, which would end a
    // plain C string. The truncated text is 21 characters long, so the parser stops at column 22;
    // the int32 cases lie one step outside the range at either end.
    const std::vector<BrokenFile> cases = {
        {"truncated", R"({"coin": 12, "gem": 3)", "line 1, column 22"},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff junk", 16), "line 1, column 1"},
        {"empty", "", "line 1, column 1: syntax error while parsing value - unexpected end"},
        {"array", "[1, 2, 3]", "expected an object of integers, found array"},
        {"string value", R"({"coin": 5, "gem": "12"})", R"(value of key "gem" is not a 32-bit)"},
        {"above int32", R"({"coin": 2147483648})", R"(value of key "coin" is not a 32-bit)"},
        {"below int32", R"({"coin": -2147483649})", R"(value of key "coin" is not a 32-bit)"},
        {"fraction", R"({"coin": 1.5})", R"(value of key "coin" is not a 32-bit)"},
        {"boolean", R"({"n\u00e9e": true})", "value of key \"n\u00e9e\" is not a 32-bit"},
        {"nested", R"({"coin": {"value": 1}})", R"(value of key "coin" is not a 32-bit)"},
        // The parser reports these as out of range, not as a syntax error.
        {"beyond double", "1e400", "number out of range at line 1, column 1: '1e400'"},
        {"beyond double inside", "{\"coin\": 5,\n \"gem\": -1e999}",
         "number out of range at line 2, column 9: '-1e999'"},
    };
    for (const BrokenFile& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path folder = temp_ / c.name;
        fs::create_directories(folder);
        WriteBytes(folder / "prefs.json", c.bytes);

        // Spans both openings below, so the final count shows that the second one had nothing more
        // to report.
        LogCapture log;
        {
            PreferenceStore store(folder);
            ASSERT_EQ(log.Lines().size(), 1u);
            const LogLine& line = log.Lines()[0];
            EXPECT_EQ(line.level, LogLevel::Error);
            EXPECT_NE(line.text.find((folder / "prefs.json").string()), std::string::npos)
                << line.text;
            EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
            // The line also has to tell the user where the old file went.
            EXPECT_NE(line.text.find("prefs.json.corrupt"), std::string::npos) << line.text;

            EXPECT_EQ(ReadBytes(folder / "prefs.json.corrupt"), c.bytes);
            // Nothing is rescued from a broken file: the string case holds a valid coin of 5, and
            // even that key must be missing.
            EXPECT_FALSE(store.HasKey("coin"));
            // Opening has already put a valid empty object in place, before any value is set.
            EXPECT_EQ(nlohmann::json::parse(ReadBytes(folder / "prefs.json")),
                      nlohmann::json::object());
            store.SetInt("coin", 5);
        }
        PreferenceStore reopened(folder);
        EXPECT_EQ(reopened.GetInt("coin"), 5);
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

// The first free name is taken: with .corrupt and .corrupt-2 in use, the new file becomes
// .corrupt-3.
TEST_F(PreferenceStoreTest, EarlierKeptAsideFilesAreNeverOverwritten) {
    WriteBytes(temp_ / "prefs.json.corrupt", "first");
    WriteBytes(temp_ / "prefs.json.corrupt-2", "second");
    WriteBytes(temp_ / "prefs.json", "third {");
    LogCapture log;
    PreferenceStore store(temp_);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("prefs.json.corrupt-3"), std::string::npos);
    EXPECT_EQ(ReadBytes(temp_ / "prefs.json.corrupt"), "first");
    EXPECT_EQ(ReadBytes(temp_ / "prefs.json.corrupt-2"), "second");
    EXPECT_EQ(ReadBytes(temp_ / "prefs.json.corrupt-3"), "third {");
}

TEST_F(PreferenceStoreTest, FolderInPlaceOfTheFileIsKeptAside) {
    // The folder has something in it, so it can only be moved as a whole; the check on its content
    // below shows that nothing was deleted.
    fs::create_directories(temp_ / "prefs.json" / "inside");
    LogCapture log;
    PreferenceStore store(temp_);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("not a regular file"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(temp_ / "prefs.json.corrupt" / "inside"));
    store.SetInt("coin", 2);
    EXPECT_EQ(PreferenceStore(temp_).GetInt("coin"), 2);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PreferenceStoreTest, UnwritableFolderKeepsValuesInMemoryAndSavesThemLater) {
    // A regular file where a parent folder should be stops the folder from being made even for
    // root, which file permissions would not.
    fs::path blocker = temp_ / "blocker";
    WriteBytes(blocker, "a regular file");
    fs::path folder = blocker / "prefs";
    LogCapture log;
    PreferenceStore store(folder);
    store.SetInt("coin", 10);
    store.SetInt("coin", 11);
    store.SetInt("gem", 3);
    store.SetInt("sound", 1);
    store.DeleteKey("sound");
    EXPECT_EQ(store.GetInt("coin"), 11);
    EXPECT_EQ(store.GetInt("gem"), 3);
    EXPECT_FALSE(store.HasKey("sound"));
    // Opening and five changes all meet the same obstacle, yet it is reported only once.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find(folder.string()), std::string::npos);

    // Once the folder can be made, the next write saves everything held in memory.
    fs::remove(blocker);
    // This write also carries the keys set during the failure, with their latest values.
    store.SetInt("vibrate", 1);
    EXPECT_EQ(log.Lines().size(), 1u);
    PreferenceStore reopened(folder);
    EXPECT_EQ(reopened.GetInt("coin"), 11);
    EXPECT_EQ(reopened.GetInt("gem"), 3);
    EXPECT_EQ(reopened.GetInt("vibrate"), 1);
    // The deletion made while nothing could be saved holds as well.
    EXPECT_FALSE(reopened.HasKey("sound"));
}

TEST_F(PreferenceStoreTest, KeyThatIsNotUtf8StaysInMemoryAndSparesTheFile) {
    // The byte 0xff never occurs in valid UTF-8, and JSON text has to be UTF-8.
    const std::string badKey = "bad \xff key";
    LogCapture log;
    {
        PreferenceStore store(temp_);
        store.SetInt("coin", 1);
        store.SetInt(badKey, 2);
        // The second write of the same key must not add a second log line.
        store.SetInt(badKey, 3);
        // A good key set after the bad one still has to reach the file.
        store.SetInt("gem", 4);
        EXPECT_EQ(store.GetInt(badKey), 3);
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("not valid UTF-8"), 1);
    }
    PreferenceStore reopened(temp_);
    EXPECT_EQ(reopened.GetInt("coin"), 1);
    EXPECT_EQ(reopened.GetInt("gem"), 4);
    EXPECT_FALSE(reopened.HasKey(badKey));
    // Still the single line from before: the file itself loads without complaint.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which differs from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the text getenv points to may change once the variable is
        // set again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist before is removed again and not left behind empty.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all, as opposed to set to an empty string.
    std::optional<std::string> old_;
};

// XDG_DATA_HOME counts only when it holds an absolute path; when it is unset, empty or relative,
// the folder under HOME is used.
TEST(PreferenceStoreFolder, FollowsTheXdgDataHomeThenHome) {
    ScopedEnv home("HOME", "/home/player");
    const fs::path fromHome = "/home/player/.local/share/dockyard";
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(PreferenceStore::DefaultFolder(), fs::path("/data/xdg/dockyard"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(PreferenceStore::DefaultFolder(), fromHome);
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "");
        EXPECT_EQ(PreferenceStore::DefaultFolder(), fromHome);
    }
    {
        // Relative values are invalid for XDG_DATA_HOME and must be ignored.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(PreferenceStore::DefaultFolder(), fromHome);
    }
}

// Child side of the crash test: counts up from what is on disk, writing "counter" then
// "mirror" (= -counter), and reports each counter value on `ack` once SetInt has returned.
// So on disk "mirror" is -counter or one step behind. Runs until killed; if the parent goes
// away, the write to the pipe ends it.
[[noreturn]] void RunWriter(const fs::path& folder, int ack) {
    PreferenceStore store(folder);
    // Picks up where the last killed writer stopped, so the counter grows over all rounds. On the
    // first run the key is missing and this is 0.
    int start = store.GetInt("counter");
    // The previous writer may have been killed between its two keys; catch up first.
    store.SetInt("mirror", -start);
    for (int i = start + 1; i < INT_MAX; ++i) {
        store.SetInt("counter", i);
        // Sent only after SetInt has returned, so the parent never hears of a value that is not
        // yet saved. A write this small goes into the pipe whole or not at all, so a kill cannot
        // leave half a number.
        if (::write(ack, &i, sizeof i) != sizeof i) ::_exit(3);
        store.SetInt("mirror", -i);
    }
    ::_exit(0);
}

// The last value the child acknowledged after `first`.
int LastAck(int fd, int first) {
    // Stays the result when nothing more was acknowledged. Reading stops at the end of the pipe,
    // which comes only when every write end is closed; the child must be dead and the parent must
    // have closed its own copy, or this waits forever.
    int last = first;
    int value = 0;
    while (::read(fd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST_F(PreferenceStoreTest, KilledWriterAlwaysLeavesTheOldOrTheNewStore) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no fork() under WebAssembly: these tests need a second process to kill";
#endif
    constexpr int kRounds = 200;
    // A fixed seed gives the same delays on each run, though where a kill lands still depends on
    // scheduling.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 3000);
    int onDisk = 0;  // counter found by the last check
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ack[0]);
            // Never returns, so the child cannot go on into the parent's part of the loop.
            RunWriter(temp_, ack[1]);
        }
        ::close(ack[1]);
        // The delay starts once the child is writing, so every kill lands inside the write loop.
        int first = 0;
        // Blocks until the child's first acknowledged write. A result of 0 means that the child
        // ended without writing; it is checked only after the child has been waited for.
        ssize_t got = ::read(ack[0], &first, sizeof first);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof first)) << "the writer never wrote";
        // Any other ending means that the writer stopped on its own and the round tested no kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;
        // Read after the child's death, so these are the last acknowledgements there will ever be.
        int acked = LastAck(ack[0], first);
        ::close(ack[0]);

        LogCapture log;
        PreferenceStore store(temp_);
        // A log line would mean that the file was found damaged or could not be read.
        ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        // Acknowledged writes are on disk; the one in flight at the kill may or may not be.
        int counter = store.GetInt("counter");
        // With 41 as the last acknowledged value the file holds 41 or 42: the child may die after
        // saving 42 and before reporting it.
        ASSERT_TRUE(counter == acked || counter == acked + 1)
            << "counter " << counter << ", last acknowledged " << acked;
        // Strictly greater, because each round waited for at least one acknowledged write beyond
        // the value it started from.
        ASSERT_GT(counter, onDisk) << "the child started from an older store";
        // Both keys come from one whole file, never from two different writes mixed.
        int mirror = store.GetInt("mirror");
        // With a counter of 42 the mirror is -42 or, if the kill came between the two keys, -41.
        ASSERT_TRUE(mirror == -counter || mirror == -(counter - 1))
            << "counter " << counter << ", mirror " << mirror;
        onDisk = counter;
    }
    // The counter rises by one per write of that key, so the final value tells how many the run
    // got through.
    RecordProperty("writes", onDisk);
    // Nothing was ever kept aside, and opening removed the temporary files of killed writers.
    EXPECT_EQ(Names(temp_), std::set<std::string>{"prefs.json"});
}

// Child side of the shared-folder test: writes base + 1, base + 2, ... under "value" (and a
// key whose length changes, so that files differ in size), acknowledging each.
[[noreturn]] void RunSharingWriter(const fs::path& folder, int base, int ack) {
    Log::SetStderr(false);
    PreferenceStore store(folder);
    for (int i = 1; i < 1000000; ++i) {
        store.SetInt("value", base + i);
        // The key name ends in 0 to 39 letters, so both writers keep adding keys of different
        // lengths until all forty exist.
        store.SetInt("pad" + std::string(static_cast<std::size_t>(i % 40), 'x'), i);
        if (::write(ack, &i, sizeof i) != sizeof i) ::_exit(3);
    }
    ::_exit(0);
}

TEST_F(PreferenceStoreTest, TwoWritersKilledAtRandomAlwaysLeaveAWrittenValue) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no fork() under WebAssembly: these tests need a second process to kill";
#endif
    constexpr int kRounds = 60;
    // A writer counts to less than a million above its base, so the two ranges never meet and a
    // value shows who wrote it.
    constexpr int kBase[2] = {1000000, 2000000};
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    // A value from before either writer, outside both ranges.
    PreferenceStore(temp_).SetInt("value", 7);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pid_t child[2];
        int ack[2][2];
        for (int c = 0; c < 2; ++c) {
            ASSERT_EQ(::pipe(ack[c]), 0);
            // The parent closes its write end of one pipe before it forks the next child. The
            // second child therefore does not inherit the first one's write end, and LastAck finds
            // the end of that pipe once the first child is dead.
            child[c] = ::fork();
            ASSERT_GE(child[c], 0);
            if (child[c] == 0) {
                ::close(ack[c][0]);
                RunSharingWriter(temp_, kBase[c], ack[c][1]);
            }
            ::close(ack[c][1]);
        }
        int acked[2] = {0, 0};
        // Both must have written before either is killed, so that they really compete for the
        // file.
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(::read(ack[c][0], &acked[c], sizeof acked[c]),
                      static_cast<ssize_t>(sizeof acked[c]))
                << "writer " << c << " never wrote";
        // The writers die one after the other; until its own kill the second one keeps writing,
        // possibly right after the first has died in the middle of a save.
        for (int c = 0; c < 2; ++c) {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
            ::kill(child[c], SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child[c], &status, 0), child[c]);
            acked[c] = LastAck(ack[c][0], acked[c]);
            ::close(ack[c][0]);
        }

        LogCapture log;
        PreferenceStore store(temp_);
        ASSERT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        ASSERT_TRUE(store.HasKey("value"));
        int value = store.GetInt("value");
        // The value counts as written if it is the initial 7 or lies in one writer's range up to
        // one past its last acknowledgement, which allows for a save finished but not yet
        // reported.
        bool written = value == 7;
        for (int c = 0; c < 2; ++c)
            written = written || (value > kBase[c] && value <= kBase[c] + acked[c] + 1);
        ASSERT_TRUE(written) << "value " << value << " was never written";
    }
    // Whatever the killed writers left half done has been cleared away by the stores opened after
    // them.
    EXPECT_EQ(Names(temp_), std::set<std::string>{"prefs.json"});
}

// Permissions, unlike corruption, may change by the next run: the file stays where it is and
// nothing is written over it. As root every file is readable, so the check runs as nobody.
TEST_F(PreferenceStoreTest, FileUnreadableByPermissionsIsReportedAndLeftInPlace) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no fork() under WebAssembly: these tests need a second process to kill";
#endif
    const std::string saved = "{\"coin\": 42}\n";
    WriteBytes(temp_ / "prefs.json", saved);
    fs::permissions(temp_ / "prefs.json", fs::perms::none);
    // The folder itself stays writable, so that keeping the file aside would be possible.
    fs::permissions(temp_, fs::perms::all);
    // The child's log line travels back over this pipe, since the parent cannot see the child's
    // memory.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        // The group is changed first, because after setuid the process no longer has the right to
        // do it. Exit code 10 means that the change failed.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
        Log::SetStderr(false);
        LogCapture log;
        PreferenceStore store(temp_);
        // The save cannot go to disk, but the value must still be readable from this store, and no
        // second log line may follow.
        store.SetInt("gem", 3);
        std::string text = log.Lines().empty() ? "" : log.Lines()[0].text;
        (void)!::write(report[1], text.data(), text.size());
        // The new key is held in memory, while coin stays unknown because the file could not be
        // read.
        bool inMemory = store.GetInt("gem") == 3 && !store.HasKey("coin");
        ::_exit(log.Lines().size() == 1 && inMemory ? 0 : 11);
    }
    ::close(report[1]);
    std::string text;
    char buffer[512];
    // Reads until the child has closed its end, so the text is complete before the child is waited
    // for.
    for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // 10 stands for failing to change the user, 11 for a wrong number of log lines or wrong values
    // in memory.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ": " << text;
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    EXPECT_NE(text.find("left in place"), std::string::npos) << text;
    // Reading is allowed again, so the parent can compare the content without being root.
    fs::permissions(temp_ / "prefs.json", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(Names(temp_), std::set<std::string>{"prefs.json"});
    // Byte for byte as saved, without the key that the child set.
    EXPECT_EQ(ReadBytes(temp_ / "prefs.json"), saved);
    EXPECT_EQ(PreferenceStore(temp_).GetInt("coin"), 42);
}

// A link at a temporary file's place is never written through: each write makes a new file.
TEST_F(PreferenceStoreTest, WritesNeverFollowALinkPlantedInTheFolder) {
    fs::path victim = temp_ / "victim";
    WriteBytes(victim, "keep me");
    PreferenceStore store(temp_);
    for (int i = 0; i < 5; ++i) store.SetInt("coin", i);
    // Plant links at every name a leftover writer of this process could have used before.
    fs::create_symlink(victim, temp_ / "prefs.json.tmp");
    // With the link in place a save has to succeed, and the file that the link points to must keep
    // its content.
    store.SetInt("coin", 9);
    EXPECT_EQ(ReadBytes(victim), "keep me");
    EXPECT_EQ(PreferenceStore(temp_).GetInt("coin"), 9);
}

// Runs `body` in a child process and waits for it; the child's exit code is returned.
template <typename Body>
int InChild(Body body) {
    pid_t child = ::fork();
    if (child == 0) {
        // Expectations that fail in here do not reach the parent's test; only the exit code does,
        // so the body should be kept to plain work.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 when a signal ended the child, so a crash cannot pass for an exit code of 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The lost update: an instance that loaded before another reached level 10 and then toggled a
// switch must not write the level counter back.
TEST_F(PreferenceStoreTest, AnotherProcessesKeysSurviveThisProcessesSave) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no fork() under WebAssembly: these tests need a second process";
#endif
    PreferenceStore(temp_).SetInt("SceneSaved", 1);
    // Loads SceneSaved as 1 and stays open while the other process moves on.
    PreferenceStore early(temp_);
    // The parent waits for the child here, so all of its changes are on disk before early saves
    // again.
    ASSERT_EQ(InChild([&] {
                  PreferenceStore other(temp_);
                  other.SetInt("SceneSaved", 10);
                  other.SetInt("coin", 30);
                  other.DeleteKey("gone");
              }),
              0);
    early.SetInt("sound", 0);
    // The save merges both ways: it keeps the other process's keys in the file and also takes them
    // into this store's memory.
    EXPECT_EQ(early.GetInt("SceneSaved"), 10) << "the save brings in what is on disk";
    PreferenceStore reopened(temp_);
    EXPECT_EQ(reopened.GetInt("SceneSaved"), 10);
    EXPECT_EQ(reopened.GetInt("coin"), 30);
    EXPECT_EQ(reopened.GetInt("sound", 1), 0);

    // This process's own changes win for its own keys, deletions included.
    ASSERT_EQ(InChild([&] { PreferenceStore(temp_).SetInt("vibrate", 1); }), 0);
    // Removes only this one key; vibrate, which was written after the last save of early, has to
    // survive it.
    early.DeleteKey("coin");
    PreferenceStore last(temp_);
    EXPECT_FALSE(last.HasKey("coin"));
    EXPECT_EQ(last.GetInt("vibrate"), 1);
    EXPECT_EQ(last.GetInt("SceneSaved"), 10);
}

// Two processes writing at the same time, each its own keys: every key of both ends on disk
// with its last value (whole-file writes lose one side's keys within a few rounds).
TEST_F(PreferenceStoreTest, TwoProcessesWritingAtOnceLoseNoKey) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no fork() under WebAssembly: these tests need a second process";
#endif
    constexpr int kKeys = 60;
    pid_t child[2];
    for (int c = 0; c < 2; ++c) {
        child[c] = ::fork();
        ASSERT_GE(child[c], 0);
        if (child[c] == 0) {
            PreferenceStore store(temp_);
            for (int i = 0; i < kKeys; ++i) {
                // Keys a0 to a59 for one child and b0 to b59 for the other, so each has keys that
                // the other never sets.
                std::string name = std::string(1, static_cast<char>('a' + c)) + std::to_string(i);
                store.SetInt(name, i);
                // The one key both set over and over, which makes each of them save between the
                // other's saves.
                store.SetInt("shared", c);
            }
            ::_exit(0);
        }
    }
    // Both children have to be finished before the file is judged.
    for (pid_t pid : child) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PreferenceStore store(temp_);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kKeys; ++i) {
            std::string name = std::string(1, static_cast<char>('a' + c)) + std::to_string(i);
            // A single save that ignored the other process's latest file would lose one of these
            // and return -1.
            EXPECT_EQ(store.GetInt(name, -1), i) << name;
        }
    // Either child may have written last, so both values are right, but the key must exist.
    EXPECT_TRUE(store.GetInt("shared", -1) == 0 || store.GetInt("shared", -1) == 1);
    EXPECT_EQ(Names(temp_), std::set<std::string>{"prefs.json"});
}

TEST_F(PreferenceStoreTest, SavingAValueAlreadyStoredWritesNothing) {
    PreferenceStore store(temp_);
    // A missing key reads as 0 as well, yet storing 0 for it is a real change and must be written;
    // the write count of 2 shows it.
    store.SetInt("coin", 0);
    store.SetInt("gem", 0);
    ASSERT_EQ(store.WriteCount(), 2);
    // Each write makes a new file in place of the old one, so an unchanged inode number confirms,
    // apart from the store's own counter, that nothing was written.
    struct stat before {};
    ASSERT_EQ(::stat((temp_ / "prefs.json").c_str(), &before), 0);
    store.SetInt("coin", 0);
    store.SetInt("gem", 0);
    EXPECT_EQ(store.WriteCount(), 2);
    struct stat after {};
    ASSERT_EQ(::stat((temp_ / "prefs.json").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was replaced";
    // A different value must be written again, so the shortcut depends on the value and not merely
    // on the key being there.
    store.SetInt("coin", 5);
    EXPECT_EQ(store.WriteCount(), 3);
    // Deleting a key that does not exist changes nothing either, so it costs no write.
    store.DeleteKey("missing");
    EXPECT_EQ(store.WriteCount(), 3);
}

}  // namespace
}  // namespace platform
