// A trace written to a temporary folder for the length of a test, read back line by line.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"

namespace trace_test {

class TraceCapture {
public:
    explicit TraceCapture(const platform::Clock* clock) : clock_(clock) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trace-test-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        EXPECT_FALSE(folder_.empty()) << "cannot create a temporary folder";
        Reopen();
    }
    ~TraceCapture() {
        platform::Trace::SetCurrent(nullptr, nullptr);
        trace_.Close();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // A folder the test may use; removed with the capture.
    const std::filesystem::path& Folder() const { return folder_; }

    // Every line written since the capture began, key order kept.
    const std::vector<nlohmann::ordered_json>& Lines() {
        trace_.Close();  // flushes
        std::ifstream in(File());
        for (std::string line; std::getline(in, line);)
            lines_.push_back(nlohmann::ordered_json::parse(line));
        Reopen();
        return lines_;
    }

    // The lines of one event, without "frame", "time" and "event".
    std::vector<nlohmann::ordered_json> Fields(const std::string& event) {
        std::vector<nlohmann::ordered_json> out;
        for (nlohmann::ordered_json line : Lines()) {
            if (line["event"] != event) continue;
            line.erase("frame");
            line.erase("time");
            line.erase("event");
            out.push_back(line);
        }
        return out;
    }

private:
    std::filesystem::path File() const { return folder_ / "trace.jsonl"; }
    void Reopen() {
        EXPECT_TRUE(trace_.Open(File().string()));
        platform::Trace::SetCurrent(&trace_, clock_);
    }

    const platform::Clock* clock_;
    std::filesystem::path folder_;
    platform::Trace trace_;
    std::vector<nlohmann::ordered_json> lines_;
};

}  // namespace trace_test
