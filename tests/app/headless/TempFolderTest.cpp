// The checker's temporary folders go with it when its caller stops it by a signal: the real
// program is started as a child, stopped while it checks, and its temporary directory is
// looked at afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/TempFolder.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Contents(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    return found;
}

class TempFolderTest : public ::testing::Test {
protected:
    TempFolderTest() {
        std::string pattern = (fs::temp_directory_path() / "dockyard-tmpdir-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        tmp_ = pattern;
    }
    ~TempFolderTest() override {
        std::error_code ignored;
        fs::remove_all(tmp_, ignored);
    }
    fs::path tmp_;
};

TEST_F(TempFolderTest, GoesWithItsOwner) {
    fs::path made;
    {
        setenv("TMPDIR", tmp_.c_str(), 1);
        dockyard::TempFolder folder("dockyard-owned-");
        unsetenv("TMPDIR");
        made = folder.Path();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.parent_path(), tmp_);
        fs::create_directories(made / "inner");
        std::ofstream(made / "inner" / "file") << "x";
    }
    EXPECT_FALSE(fs::exists(made));
}

TEST_F(TempFolderTest, ACheckStoppedByASignalLeavesNoFolderBehind) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("TMPDIR", tmp_.c_str(), 1);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execl(DOCKYARD_BINARY, DOCKYARD_BINARY, "--check-levels", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Wait until the check has made its folders and is at work in them (not a measure of
        // time: the check of every level runs far longer than this wait can).
        bool working = false;
        for (int i = 0; i < 600 && !working; ++i) {
            for (const fs::path& p : Contents(tmp_))
                working |= fs::exists(p / "prefs.json") &&
                           p.filename().string().rfind("dockyard-levels-", 0) == 0;
            if (!working) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_TRUE(working) << "the check never made its folder";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), signal) << "ended by the signal it was sent";
        EXPECT_TRUE(Contents(tmp_).empty()) << Contents(tmp_).front();
    }
}

}  // namespace
