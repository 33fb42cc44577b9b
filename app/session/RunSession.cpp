/*
 * Builds everything one run of the engine needs, steps it, and takes it down again. Begin installs
 * the assets, the trace and the preference store as the process's current ones and loads the first
 * scene last, when all of them are in place. End undoes whatever part of that was reached, so the
 * constructor can call it after a failed Begin, and Finish and the destructor can both call it on
 * one session.
 */
#include "app/session/RunSession.h"

#include <stdlib.h>

#include <cassert>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "app/session/RunSetup.h"
#include "platform/core/Calendar.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/data/PreferenceStore.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneLoader.h"

namespace dockyard {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// A new empty folder under the system's temporary folder, or an empty path with `error` set.
fs::path MakeTemporaryFolder(std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for the preference store: " + ec.message();
        return {};
    }
    std::string pattern = (base / "dockyard-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it gets a writable, null-terminated copy, which
    // afterwards holds the real folder name.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) {
        error = "cannot make a temporary folder for the preference store in '" + base.string() +
                "': " + std::strerror(errno);
        return {};
    }
    return fs::path(buffer.data());
}

}  // namespace

RunSession::RunSession(const RunSessionOptions& options) {
    if (!Begin(options)) End();
}

RunSession::~RunSession() {
    End();
}

bool RunSession::Begin(const RunSessionOptions& options) {
    resources_ = OpenAssets(options.assets, error_);
    if (!resources_) return false;
    Resources::SetCurrent(resources_.get());

    RegisterAllComponents();
    Random::Seed(options.seed);
    Calendar::Configure(options.day, options.systemDate);

    engine_ = std::make_unique<platform::Engine>();
    // A step of zero or less leaves the clock as the engine made it; the headless runner passes 1
    // / fps, so 50 fps gives 0.02.
    if (options.fixedStep > 0) engine_->GetClock().UseFixedStep(options.fixedStep);

    if (!options.tracePath.empty()) {
        trace_ = std::make_unique<Trace>();
        if (!trace_->Open(options.tracePath)) {
            error_ = "cannot write the trace file '" + options.tracePath + "'";
            return false;
        }
        Trace::SetCurrent(trace_.get(), &engine_->GetClock());
    }
    // Added after the trace is current and before the store and the scene exist, so that log lines
    // from loading those reach the trace.
    logSink_ = Log::AddSink([](const LogLine& line) {
        Trace::Fields fields{{"level", LogLevelName(line.level)}, {"text", line.text}};
        if (!line.context.empty()) fields["context"] = line.context;
        Trace::Event("log", fields);
    });

    fs::path prefsFolder;
    if (options.prefsFolder) {
        prefsFolder = *options.prefsFolder;
    } else {
        // Only a folder made here is kept in the member, which is what End deletes; one named by
        // the caller outlives the run.
        temporaryPrefs_ = MakeTemporaryFolder(error_);
        if (temporaryPrefs_.empty()) return false;
        prefsFolder = temporaryPrefs_;
    }
    prefs_ = std::make_unique<PreferenceStore>(prefsFolder);
    PreferenceStore::SetCurrent(prefs_.get());
    for (const auto& [key, value] : prefs_->Values())
        Trace::Event("pref_loaded", {{"key", key}, {"value", value}});

    // The first scene loads now, so that a broken one stops the run before it starts.
    SceneLoader loader(*resources_);
    if (!loader.LoadSceneInto(options.scene, engine_->GetScene(), error_)) return false;
    Trace::Event("scene", {{"name", options.scene}});
    return true;
}

void RunSession::End() {
    // The scene goes first: its destruction steps may still reach the store, the assets, the
    // trace and the log.
    if (engine_) engine_->GetScene().Clear();
    // Cleared only while it is still this session's, so that a store made current by someone else
    // stays.
    if (PreferenceStore::Current() == prefs_.get()) PreferenceStore::SetCurrent(nullptr);
    if (Resources::Current() == resources_.get()) Resources::SetCurrent(nullptr);
    // The exchange leaves 0 behind, so a second End does not remove the sink again.
    if (logSink_) Log::RemoveSink(std::exchange(logSink_, 0));
    // An earlier error is kept; a failed close is reported only when nothing went wrong before it.
    if (trace_ && !trace_->Close() && error_.empty())
        error_ = trace_->Error();  // also stops it being current
    // The trace was handed a pointer to this engine's clock, so the engine goes only after the
    // trace is closed.
    engine_.reset();
    prefs_.reset();
    resources_.reset();
    trace_.reset();
    if (!temporaryPrefs_.empty()) {
        std::error_code ignored;
        fs::remove_all(temporaryPrefs_, ignored);
        temporaryPrefs_.clear();
    }
}

bool RunSession::Finish() {
    // Read before End, which resets the engine and may still set the error when the trace cannot
    // be closed.
    const bool started = Started();
    End();
    return started && error_.empty();
}

void RunSession::Step(double delta) {
    assert(engine_ && "RunSession::Step before a successful start");
    engine_->Step(delta);
}

platform::Engine& RunSession::Engine() {
    assert(engine_ && "RunSession::Engine before a successful start");
    return *engine_;
}

}  // namespace dockyard
