// A temporary folder that goes with its owner, and with the process when a signal ends it:
// while one exists, SIGTERM, SIGINT and SIGHUP (where nobody else handles them) remove every
// live folder first and then end the process by the same signal, as it would have ended
// anyway. So a check stopped by its caller leaves nothing in the temporary directory.
//
// The folders are expected to be flat or nearly so (a preference store and its files); the
// removal inside the signal handler uses only calls that are safe there, and goes at most a
// few folders deep.
#pragma once

#include <filesystem>
#include <string>

namespace dockyard {

class TempFolder {
public:
    // Makes <temporary directory>/<prefix>XXXXXX; Path() is empty when it cannot.
    explicit TempFolder(const std::string& prefix = "dockyard-levels-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    int slot_ = -1;  // its place among the folders a signal removes; -1: none
};

}  // namespace dockyard
