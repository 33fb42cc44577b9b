// The local record of calls to outside services (analytics, the publisher's level events, the
// social-network SDK). Their default implementations write each call here as one JSON line,
// {"service": ..., "call": ..., arguments...}, so that a run shows what a real SDK would have
// been told.
//
// Lines are appended to `events.log` next to the current preference store's file. With no
// store set they are kept in memory only. Every line is also kept in memory for tests and tools.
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

    // Every line written since the last Clear, as JSON text without the line break.
    static const std::vector<std::string>& Lines();
    static void Clear();

    // Where lines go now: `events.log` in the current preference store's folder, or an empty
    // path when no store is set.
    static std::filesystem::path File();
};

}  // namespace platform
