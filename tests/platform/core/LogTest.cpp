/*
 * Checks which log lines reach standard error and which reach a capture sink. The threshold and
 * the on/off switch belong to the whole process, so each test sets what it needs on `Log` and
 * relies on the fixture's reset to undo it. Tests of the terminal write one line through `Shown`
 * and compare the exact text, newline included. The sink test reads a `LogCapture` instead, with
 * the terminal's output thrown away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

// Each case starts from a fresh log, as a new process would, and leaves one behind.
class LogTest : public ::testing::Test {
protected:
    LogTest() { Runtime::Reset(); }
    ~LogTest() override { Runtime::Reset(); }
    void SetUp() override {
#ifdef __EMSCRIPTEN__
        GTEST_SKIP() << "standard error is not a descriptor the test can capture under WebAssembly";
#endif
    }

    // What standard error shows for one line written at `level`.
    static std::string Shown(LogLevel level, const std::string& text,
                             const SceneObject* context = nullptr) {
        ::testing::internal::CaptureStderr();
        // The write has to fall between the two capture calls. Googletest allows one capture of
        // standard error at a time, so `Shown` must not be called while another is open.
        Log::Write(level, text, context);
        return ::testing::internal::GetCapturedStderr();
    }
};

// One row per pairing of threshold and line level. When `set` is false, `threshold` is not read.
struct ThresholdCase {
    const char* name;
    bool set;  // false: the log's own default
    LogLevel threshold;
    LogLevel level;
    bool shown;
};

const std::vector<ThresholdCase> kThresholdCases = {
    {"default hides info", false, LogLevel::Info, LogLevel::Info, false},
    {"default shows warnings", false, LogLevel::Info, LogLevel::Warning, true},
    {"default shows errors", false, LogLevel::Info, LogLevel::Error, true},
    {"verbose shows info", true, LogLevel::Info, LogLevel::Info, true},
    {"verbose shows warnings", true, LogLevel::Info, LogLevel::Warning, true},
    {"verbose shows errors", true, LogLevel::Info, LogLevel::Error, true},
    {"quiet back to warnings hides info", true, LogLevel::Warning, LogLevel::Info, false},
    {"errors only hides warnings", true, LogLevel::Error, LogLevel::Warning, false},
    {"errors only shows errors", true, LogLevel::Error, LogLevel::Error, true},
};

TEST_F(LogTest, StandardErrorShowsTheLinesAtOrAboveItsThreshold) {
    for (const ThresholdCase& c : kThresholdCases) {
        SCOPED_TRACE(c.name);
        // Without this reset a row would inherit the threshold set by the row before it.
        Runtime::Reset();
        if (c.set) {
            // Set from the other end first, so that only the last setting can explain the case.
            Log::SetStderrThreshold(c.threshold == LogLevel::Info ? LogLevel::Error
                                                                  : LogLevel::Info);
            Log::SetStderrThreshold(c.threshold);
        }
        const std::string text = "line at " + std::string(LogLevelName(c.level));
        const std::string shown = Shown(c.level, text);
        // For example, "verbose shows info" expects "[info] line at info\n", while a hidden line
        // must leave nothing at all, not even a newline.
        EXPECT_EQ(shown, c.shown ? "[" + std::string(LogLevelName(c.level)) + "] " + text + "\n"
                                 : std::string());
    }
}

TEST_F(LogTest, TheShownLineNamesItsContextObject) {
    Log::SetStderrThreshold(LogLevel::Info);
    Scene scene;
    EXPECT_EQ(Shown(LogLevel::Info, "wau", &scene.CreateObject("Red Boat")),
              "[info] wau (Red Boat)\n");
}

// The threshold is the terminal's alone: every other sink gets every line, in order.
TEST_F(LogTest, SinksGetEveryLineWhateverTheThreshold) {
    for (LogLevel threshold : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        SCOPED_TRACE(LogLevelName(threshold));
        Log::SetStderrThreshold(threshold);
        // Made anew for each threshold, so the count below is 3 each time and not a running total.
        LogCapture capture;
        ::testing::internal::CaptureStderr();
        Log::Info("wau");
        Log::Warning("low tide");
        Log::Error("sunk");
        ::testing::internal::GetCapturedStderr();
        // An assert, because the indexing that follows needs the three lines to exist.
        ASSERT_EQ(capture.Lines().size(), 3u);
        EXPECT_EQ(capture.Lines()[0].level, LogLevel::Info);
        EXPECT_EQ(capture.Lines()[0].text, "wau");
        EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
        EXPECT_EQ(capture.Lines()[2].level, LogLevel::Error);
    }
}

TEST_F(LogTest, StandardErrorOffShowsNothingEvenVerbose) {
    // The lowest threshold lets every level through, so only the switch can explain the silence.
    Log::SetStderrThreshold(LogLevel::Info);
    Log::SetStderr(false);
    EXPECT_EQ(Shown(LogLevel::Error, "sunk"), "");
    Log::SetStderr(true);
    // The exact match also shows that the line written while the output was off is not told later.
    EXPECT_EQ(Shown(LogLevel::Error, "sunk"), "[error] sunk\n");
}

}  // namespace
}  // namespace platform
