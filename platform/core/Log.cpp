/*
 * Builds one line per message, prints it to stderr if its level passes the threshold, then hands
 * it to every registered sink. The settings and sinks live in a part of the Runtime, fetched anew
 * on each call. A LogCapture is itself a sink, collecting lines from its construction to its
 * destruction.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace platform {
namespace {

struct SinkEntry {
    int id;
    Log::Sink sink;
};

struct LogState {
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool toStderr = true;
    LogLevel stderrThreshold = LogLevel::Warning;
};

LogState& State() {
    return Runtime::Part<LogState>();
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value that is none of the enumerators.
    return "info";
}

void Log::Info(std::string_view text, const SceneObject* context) {
    Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const SceneObject* context) {
    Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const SceneObject* context) {
    Write(LogLevel::Error, text, context);
}

void Log::Write(LogLevel level, std::string_view text, const SceneObject* context) {
    // The line owns copies of the text and the object's name, so a sink may keep it after both are
    // gone.
    LogLine line{level, std::string(text), context ? context->name : std::string()};
    LogState& state = State();
    // The switch and the threshold govern stderr alone; sinks get lines of every level.
    if (state.toStderr && level >= state.stderrThreshold) {
        std::string ctx = line.context.empty() ? "" : " (" + line.context + ")";
        std::fprintf(stderr, "[%s] %s%s\n", LogLevelName(level).data(), line.text.c_str(),
                     ctx.c_str());
    }
    // A sink may add or remove sinks; call a snapshot.
    auto sinks = state.sinks;
    // A sink added during this loop first hears the next line, and one removed during it still
    // gets this one.
    for (auto& entry : sinks) entry.sink(line);
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    int id = state.nextId++;
    state.sinks.push_back({id, std::move(sink)});
    return id;
}

void Log::RemoveSink(int id) {
    auto& sinks = State().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderr(bool on) {
    State().toStderr = on;
}

void Log::SetStderrThreshold(LogLevel lowest) {
    State().stderrThreshold = lowest;
}

LogLevel Log::StderrThreshold() {
    return State().stderrThreshold;
}

// The sink holds this object's address, so the destructor has to unregister it before the lines go
// away.
LogCapture::LogCapture() : id_(Log::AddSink([this](const LogLine& l) { lines_.push_back(l); })) {}
LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
}

// Counts matching lines, not occurrences: a fragment found twice in one line adds 1. The object's
// name is not searched.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
