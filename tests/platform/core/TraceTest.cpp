/*
 * Checks that Trace reports failed writes through Close and Error, using the Linux device
 * /dev/full, which opens normally but refuses written data for lack of space.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace platform {
namespace {

// Enough events to fill the stream's buffer several times, so writes fail before the close.
void WriteEvents(Trace& trace, const Clock& clock, int count) {
    Trace::SetCurrent(&trace, &clock);
    for (int i = 0; i < count; ++i) Trace::Event("tick", {{"i", i}, {"pad", std::string(64, 'x')}});
    // The current trace is process-wide, so it is cleared before the caller's trace goes out of
    // scope.
    Trace::SetCurrent(nullptr, nullptr);
}

TEST(TraceTest, AFullDiskIsReportedOnceByClose) {
    Clock clock;
    // A single event can wait in the buffer until Close, while 1000 overflow it earlier. Both must
    // end in the same error.
    for (int count : {1, 1000}) {
        SCOPED_TRACE(count);
        Trace trace;
        ASSERT_TRUE(trace.Open("/dev/full"));
        WriteEvents(trace, clock, count);
        EXPECT_FALSE(trace.Close());
        EXPECT_EQ(trace.Error(),
                  "cannot write the trace file '/dev/full': No space left on device");
    }
}

TEST(TraceTest, AWrittenTraceClosesWithoutError) {
    Clock clock;
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("trace-test-" + std::to_string(::getpid()));
    Trace trace;
    ASSERT_TRUE(trace.Open(file.string()));
    WriteEvents(trace, clock, 1000);
    EXPECT_TRUE(trace.Close());
    EXPECT_EQ(trace.Error(), "");
    // Each of the 1000 events carries 64 characters of padding, so the file must exceed 64000
    // bytes.
    EXPECT_GT(std::filesystem::file_size(file), 1000u * 64);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace platform
