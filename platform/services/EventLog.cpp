#include "platform/services/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/data/PreferenceStore.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

constexpr const char* kFileName = "events.log";

struct EventLogState {
    std::vector<std::string> lines;
    long long count = 0;
    // The file whose failure was reported last; empty once a write succeeds.
    fs::path reportedFailure;
};

EventLogState& State() {
    return Runtime::Part<EventLogState>();
}

// O_NOFOLLOW: a link planted under the log's name must not get our lines appended to its target;
// the rename in Append replaces a link at `<file>.1` itself, never what it points at.
int OpenForAppend(const fs::path& file, std::string& problem) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    problem = errno == ELOOP ? std::string("it is a symbolic link, which is not followed")
                             : std::string("cannot open it: ") + std::strerror(errno);
    return -1;
}

// Appends `text` through an O_APPEND descriptor, which writes a line of ordinary length in one
// piece, so that two runs sharing a folder do not mix their lines. A file past its size is
// moved to `<file>.1` first. Returns what failed, or an empty string.
std::string Append(const fs::path& file, const std::string& text) {
    std::string problem;
    int fd = OpenForAppend(file, problem);
    if (fd < 0) return problem;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size >= EventLog::kMaxFileBytes) {
        fs::path previous = file;
        previous += ".1";
        // Another run may rotate at the same moment; either way the next open starts a new file.
        if (::rename(file.c_str(), previous.c_str()) == 0) {
            ::close(fd);
            fd = OpenForAppend(file, problem);
            if (fd < 0) return problem;
        }
    }
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::string("cannot write it: ") + std::strerror(errno);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 && problem.empty())
        problem = std::string("cannot close it: ") + std::strerror(errno);
    return problem;
}

}  // namespace

void EventLog::Write(std::string_view service, std::string_view call,
                     const ordered_json& arguments) {
    ordered_json line = ordered_json::object();
    line["service"] = service;
    line["call"] = call;
    if (arguments.is_object())
        for (auto it = arguments.begin(); it != arguments.end(); ++it) line[it.key()] = it.value();
    // Names come from game code and may hold anything; escaping keeps them on one line and
    // replacing broken UTF-8 keeps the dump from throwing.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    EventLogState& state = State();
    ++state.count;
    // Dropping the older half at once keeps the cost per line constant.
    if (state.lines.size() >= 2 * kKeptLines)
        state.lines.erase(state.lines.begin(),
                          state.lines.begin() + static_cast<std::ptrdiff_t>(kKeptLines));
    state.lines.push_back(text);

    fs::path file = File();
    if (file.empty()) return;
    std::string problem = Append(file, text + "\n");
    if (problem.empty()) {
        state.reportedFailure.clear();
        return;
    }
    if (state.reportedFailure == file) return;
    state.reportedFailure = file;
    std::string quoted =
        ordered_json(file.string()).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    Log::Error("Event log " + quoted + " cannot be written (" + problem +
               "); the calls go on and their lines are kept in memory only");
}

const std::vector<std::string>& EventLog::Lines() {
    return State().lines;
}

long long EventLog::Count() {
    return State().count;
}

void EventLog::Clear() {
    State().lines.clear();
    State().count = 0;
}

fs::path EventLog::File() {
    PreferenceStore* store = PreferenceStore::Current();
    if (!store) return {};
    return store->File().parent_path() / kFileName;
}

}  // namespace platform
