// The one owner of the process's shared state. Each engine service that must be reachable
// without an engine at hand (audio and haptics with their recordings and switches, the outside
// services and their event log, the trace, the current resources and preference store, the
// log's sinks, the random source, the missing-reference reports; above the engine, the game's
// once-per-run reports) keeps its state in a part: a struct private to the service's own source
// file, created here on first use. The services' static functions are thin forwarders into
// their part.
//
// Reset destroys every part, so the next use finds a fresh one, exactly as a new process
// would. A test fixture or a second front end resets this one thing instead of knowing each
// service. The parts live in the services' files rather than here so that the core knows no
// service above it and a service's state stays next to the code that reads it.
//
// Live engines are registered here too, but Reset leaves them alone: an engine owns itself and
// leaves the list when it is destroyed, in any order, so "the current engine" is always the
// most recently made one that is still alive, or none.
//
// Main thread only. (Audio's pause flag, which a mixer's thread reads, is kept outside the parts
// for that reason; a reset still switches it off.)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class Engine;

class Runtime {
public:
    static Runtime& Instance();

    // Every part back to its fresh-process state. All parts leave their slots, then are
    // destroyed newest first, so a destructor that reaches a service finds (and keeps) a fresh
    // part.
    // Objects that set themselves current (a Resources, a PreferenceStore, a Trace) and log
    // sinks (LogCapture) made before the reset are forgotten by it: make them afterwards.
    static void Reset();

    // The part of type T, made on first use (and again after a Reset).
    template <class T>
    static T& Part() {
        static const std::size_t slot = NewSlot();
        Slot& s = Instance().slots_[slot];
        if (!s.object) Instance().Fill(s, new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(s.object);
    }

    // The most recently constructed engine that is still alive, or nullptr.
    Engine* CurrentEngine() const { return engines_.empty() ? nullptr : engines_.back(); }
    void AddEngine(Engine* engine);
    void RemoveEngine(Engine* engine);

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

private:
    Runtime() = default;
    ~Runtime();

    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        std::uint64_t made = 0;  // creation order, for destruction newest first
    };
    // A fixed table, so that a part's address never moves while a mixer thread reads it.
    static constexpr std::size_t kMaxParts = 32;

    static std::size_t NewSlot();
    void Fill(Slot& slot, void* object, void (*destroy)(void*));
    bool DestroyParts();  // whether there was any

    std::array<Slot, kMaxParts> slots_{};
    std::uint64_t made_ = 0;
    std::vector<Engine*> engines_;
};

// Resets the runtime when made and again when destroyed. As a test fixture's first member it
// makes every test start from a fresh process's state and leave one behind, after everything
// declared later (engine, store, captures) is gone.
class FreshRuntime {
public:
    FreshRuntime() { Runtime::Reset(); }
    ~FreshRuntime() { Runtime::Reset(); }
    FreshRuntime(const FreshRuntime&) = delete;
    FreshRuntime& operator=(const FreshRuntime&) = delete;
};

}  // namespace platform
