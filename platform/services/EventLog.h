// The local record of calls to outside services (analytics, the publisher's level events, the
// social-network SDK). Their default implementations write each call here as one JSON line,
// {"service": ..., "call": ..., arguments...}, so that a run shows what a real SDK would have
// been told.
//
// Lines are appended to `events.log` next to the current preference store's file. With no
// store set they are kept in memory only. The recent lines are also kept in memory for tests
// and tools. Both are bounded, since a long session writes about 0.7 KB a level: memory keeps
// between kKeptLines and twice that many of the latest lines; the file is rotated once it
// passes kMaxFileBytes (it becomes `events.log.1`, replacing the one before), so the two files
// together stay under about twice that size. Neither name is followed when it is a link: a
// link under `events.log` counts as a file that cannot be written, and the rotation replaces a
// link under `events.log.1` with the log itself.
// A file that cannot be written is reported once on the log (again only after a write has
// succeeded or the file has changed); the calls go on.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EventLog {
public:
    // `arguments` must be an object (or null); its keys follow "service" and "call".
    static void Write(std::string_view service, std::string_view call,
                      const nlohmann::ordered_json& arguments = nlohmann::ordered_json::object());

    static constexpr size_t kKeptLines = 4096;
    static constexpr long long kMaxFileBytes = 256 * 1024;

    // The latest lines written since the last Clear (at least kKeptLines of them, when there
    // were that many), as JSON text without the line break, oldest first.
    static const std::vector<std::string>& Lines();
    // Every line written since the last Clear, kept or not.
    static long long Count();
    static void Clear();

    // Where lines go now: `events.log` in the current preference store's folder, or an empty
    // path when no store is set.
    static std::filesystem::path File();
};

}  // namespace platform
