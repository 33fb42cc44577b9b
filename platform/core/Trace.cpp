#include "platform/core/Trace.h"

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
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "w");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

void Trace::Close() {
    if (State().current == this) State().current = nullptr;
    if (file_ && ownsFile_)
        std::fclose(file_);
    else if (file_)
        std::fflush(file_);
    file_ = nullptr;
    ownsFile_ = false;
}

void Trace::SetCurrent(Trace* trace, const Clock* clock) {
    State().current = trace;
    State().clock = clock;
}

void Trace::ForgetClock(const Clock* clock) {
    if (State().clock == clock) State().clock = nullptr;
}

bool Trace::Enabled() {
    const Trace* current = State().current;
    return current != nullptr && current->file_ != nullptr;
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
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
}

}  // namespace platform
