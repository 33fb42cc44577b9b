/*
 * Writes events as lines of JSON to a file or to standard output. The current trace and its clock
 * sit in one shared TraceState, which Event consults on each call. An event reaches Write only
 * while the current trace is open and has no error, so the first failure that Fail records
 * switches later events off.
 */
#include "platform/core/Trace.h"

#include <cerrno>
#include <cstring>

#include "platform/core/Clock.h"
#include "platform/core/Runtime.h"

namespace platform {
namespace {

struct TraceState {
    Trace* current = nullptr;
    const Clock* clock = nullptr;
};

TraceState& State() {
    return Runtime::Part<TraceState>();
}

}  // namespace

bool Trace::Open(const std::string& path) {
    Close();
    path_ = path;
    error_.clear();
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

bool Trace::Close() {
    // Detach before the file goes: the destructor also runs Close, and Event would otherwise
    // follow a pointer to a dead trace.
    if (State().current == this) State().current = nullptr;
    if (file_) {
        // Buffered lines reach the file only now; a full disk often shows here first.
        if (std::fflush(file_) != 0 || std::ferror(file_)) Fail(errno);
        // Standard output is flushed above but stays open, since it belongs to the process.
        if (ownsFile_ && std::fclose(file_) != 0) Fail(errno);
    }
    file_ = nullptr;
    ownsFile_ = false;
    return error_.empty();
}

void Trace::Fail(int err) {
    if (!error_.empty()) return;
    std::string where =
        path_ == "-" ? "the trace to standard output" : "the trace file '" + path_ + "'";
    // A zero errno would read as success in the message, so a general I/O error stands in.
    error_ = "cannot write " + where + ": " + std::strerror(err != 0 ? err : EIO);
}

void Trace::SetCurrent(Trace* trace, const Clock* clock) {
    State().current = trace;
    State().clock = clock;
}

void Trace::ForgetClock(const Clock* clock) {
    // The comparison leaves a clock that was set later in place.
    if (State().clock == clock) State().clock = nullptr;
}

bool Trace::Enabled() {
    const Trace* current = State().current;
    return current != nullptr && current->file_ != nullptr && current->error_.empty();
}

void Trace::Event(std::string_view event, const Fields& fields) {
    if (Enabled()) State().current->Write(event, fields);
}

void Trace::Write(std::string_view event, const Fields& fields) {
    Fields line = Fields::object();
    const Clock* clock = State().clock;
    line["frame"] = clock ? clock->Frame() : 0;
    line["time"] = clock ? clock->Time() : 0.0;
    line["event"] = event;
    // A field named like a built-in key, say "time", replaces that value but keeps its position.
    // Null fields add nothing.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 is replaced, as the strict handler would throw; indent -1 keeps the object on
    // one line.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) Fail(errno);
}

}  // namespace platform
