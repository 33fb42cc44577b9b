// One run of the program, for every front end (the headless runner, the window): the assets
// folder as the current resources, every component class registered, the random source seeded,
// the engine, the trace with the log written into it, the preference store, and the first
// scene loaded. Everything it set up is taken down when it goes, on every path: a start that
// fails leaves nothing current behind, and neither does the end of a run.
//
//   dockyard::RunSessionOptions options;
//   options.assets = "assets";
//   options.fixedStep = 1.0 / 60;
//   dockyard::RunSession session(options);
//   if (!session.Started()) { report(session.Error()); return 1; }
//   while (running) session.Step(delta);
//
// The trace of a run depends only on its scene, assets, input, seed and step: without a
// preference folder the session plays on a fresh empty store in a temporary folder, removed at
// the end. A run on a given folder begins its trace with the store's starting contents, one
// "pref_loaded" event ("key", "value") per stored key in key order, before the first scene
// loads.
//
// Main thread only; one session at a time (it sets the process's current resources, store and
// trace).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
class PreferenceStore;
class Resources;
class Trace;
}  // namespace platform

namespace dockyard {

struct RunSessionOptions {
    std::filesystem::path assets;  // the assets folder; it must exist
    // The preference store's folder (a window passes PreferenceStore::DefaultFolder()); none: a
    // fresh empty store in a temporary folder, removed when the session ends.
    std::optional<std::filesystem::path> prefsFolder;
    std::string tracePath;       // empty: no trace; "-": standard output
    std::string scene = "Boot";  // the first scene
    std::uint64_t seed = 0;      // for the random source
    double fixedStep = 0;        // seconds per frame on the fixed clock; 0: real time
    // The date (platform::Calendar): a fixed day, else the system clock's when systemDate,
    // else none.
    std::optional<int> day;
    bool systemDate = false;
};

class RunSession {
public:
    // Starts the run: on failure Started() is false, Error() says why in one line naming the
    // file, and nothing the session set up is left current.
    explicit RunSession(const RunSessionOptions& options);
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    bool Started() const { return engine_ != nullptr; }
    const std::string& Error() const { return error_; }

    // One frame of `delta` seconds (the fixed step on the fixed clock). Only once started.
    void Step(double delta);
    // The run's engine, for input and draw hooks. Only once started.
    platform::Engine& Engine();

    // Takes the run down now (as the destructor would) and says whether its trace reached
    // its file whole; when not, Error() names the trace and the system's reason.
    bool Finish();

private:
    bool Begin(const RunSessionOptions& options);
    void End();

    std::string error_;
    std::filesystem::path temporaryPrefs_;  // made by the session, removed at the end
    std::unique_ptr<platform::Resources> resources_;
    std::unique_ptr<platform::Trace> trace_;
    std::unique_ptr<platform::Engine> engine_;
    std::unique_ptr<platform::PreferenceStore> prefs_;
    int logSink_ = 0;  // 0: none
};

}  // namespace dockyard
