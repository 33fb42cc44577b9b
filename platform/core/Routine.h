// Routines: C++20 coroutines started on a component that wait across frames.
//
//   Routine Blink() {
//       co_await WaitSeconds(0.5);
//       co_await NextFrame();
//       co_await EndOfFrame();
//   }
//   RoutineHandle h = StartRoutine(Blink());
//
// The scheduler resumes each routine itself from the frame loop; there is no symmetric
// transfer, which g++ 12 does not turn into tail calls below -O2.
#pragma once

#include <cstdint>
#include <exception>
#include <vector>

#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"

namespace platform {

class Component;
class Clock;
class RoutineScheduler;

struct RoutineHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0: empty
    bool Empty() const { return generation == 0; }
    explicit operator bool() const { return !Empty(); }
    friend constexpr bool operator==(RoutineHandle, RoutineHandle) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at first so the scheduler can register it before its first step.
        co::suspend_always initial_suspend() noexcept { return {}; }
        // The scheduler destroys finished frames itself.
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine frame to the caller (the scheduler).
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

enum class WaitKind { Seconds, NextFrame, EndOfFrame };

// Resumes in the first frame whose time is at or after the time of the wait plus `seconds`,
// and never in the frame the wait began (a wait of 0 is the next frame).
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the front end has drawn this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Registers the routine on `owner` and runs its first step. The handle is appended to
    // `track` before that step runs.
    RoutineHandle Start(Component& owner, Routine routine,
                        std::vector<RoutineHandle>* track = nullptr);
    // A no-op for an empty or finished handle. A routine that stops itself ends at its next
    // wait.
    void Stop(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const { return live_; }

    // Frame step 8: timed and next-frame waits.
    void ResumeWaiting();
    // Frame step 12.
    void ResumeEndOfFrame();
    // Ends every routine (the engine shutting down).
    void StopEverything();

    void AddWaiter(std::uint32_t slot, WaitKind kind, double seconds);

private:
    struct State {
        Routine::Handle frame;
        Ref<Component> owner;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Waiter {
        std::uint32_t slot;
        std::uint32_t generation;
        double due;
        std::int64_t beganFrame;
    };

    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    bool Current(const Waiter& w) const {
        return states_[w.slot].live && states_[w.slot].generation == w.generation;
    }

    const Clock& clock_;
    std::vector<State> states_;
    std::vector<std::uint32_t> free_;
    std::vector<Waiter> waiting_;  // seconds and next-frame, in the order they began waiting
    std::vector<Waiter> endOfFrame_;
    std::vector<Waiter> scratch_;
    std::vector<Waiter> kept_;
    std::size_t live_ = 0;
};

}  // namespace platform
