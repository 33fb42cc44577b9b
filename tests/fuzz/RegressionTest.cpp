// Replays every input the fuzzers (or the issues) found harmful through the same entries the
// fuzz targets use: tests/fuzz/regressions/<target>/<case>. A regression is a crash here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzEntries.h"

namespace {

namespace fs = std::filesystem;

// Feeds each stored case file, byte for byte, to the entry whose target name matches its folder.
// The replay walks the targets rather than the folders, so a misnamed folder would be passed over
// silently; the first test catches that.
const fs::path kRegressions = fs::path(DOCKYARD_SOURCE_DIR) / "tests" / "fuzz" / "regressions";

std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryFolderNamesATarget) {
    ASSERT_TRUE(fs::is_directory(kRegressions));
    for (const fs::directory_entry& folder : fs::directory_iterator(kRegressions))
        EXPECT_NE(fuzz::Find(folder.path().filename().string()), nullptr) << folder.path();
}

TEST(FuzzRegressions, EveryCaseIsReadWithoutFault) {
    int cases = 0;
    for (const fuzz::Target& target : fuzz::Targets()) {
        fs::path folder = kRegressions / target.name;
        // A target may have no stored cases yet.
        if (!fs::is_directory(folder)) continue;
        for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
            // Names the case file in any check that fails while it is being replayed.
            SCOPED_TRACE(file.path().string());
            std::vector<std::uint8_t> bytes = ReadBytes(file.path());
            target.entry(bytes.data(), bytes.size());
            ++cases;
        }
    }
    RecordProperty("cases", cases);
    // Without this, a run that found no case files would pass.
    EXPECT_GT(cases, 0);
}

}  // namespace
