#include "platform/core/Routine.h"

#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->AddWaiter(h.promise().slot, WaitKind::Seconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->AddWaiter(h.promise().slot, WaitKind::NextFrame, 0);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->AddWaiter(h.promise().slot, WaitKind::EndOfFrame, 0);
}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine,
                                      std::vector<RoutineHandle>* track) {
    Routine::Handle frame = routine.Release();
    if (!frame) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(states_.size());
        states_.push_back({});
    }
    State& s = states_[slot];
    s.frame = frame;
    s.owner = Ref<Component>(owner);
    s.live = true;
    s.running = false;
    s.stopRequested = false;
    frame.promise().scheduler = this;
    frame.promise().slot = slot;
    ++live_;
    RoutineHandle handle{slot, s.generation};
    // Known to the owner before the first step, which may stop all of the owner's routines.
    if (track) track->push_back(handle);
    Resume(slot);
    // The component learns the handle only when this returns, so a first step that switches
    // its own object off cannot stop it through the component: end it at its first wait.
    const State& after = states_[slot];
    if (after.live && after.generation == handle.generation) {
        const Component* c = after.owner.Get();
        if (!c || !c->Object().ActiveInHierarchy()) Finish(slot);
    }
    return handle;
}

void RoutineScheduler::AddWaiter(std::uint32_t slot, WaitKind kind, double seconds) {
    // The frame in progress: a wait for the next frame begun anywhere in it, its start pass
    // included, resumes in the frame after.
    Waiter w{slot, states_[slot].generation, 0, clock_.FramesBegun()};
    switch (kind) {
        case WaitKind::Seconds:
            w.due = clock_.Time() + seconds;
            waiting_.push_back(w);
            break;
        case WaitKind::NextFrame:
            w.due = clock_.Time();
            waiting_.push_back(w);
            break;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(w);
            break;
    }
}

void RoutineScheduler::Resume(std::uint32_t slot) {
    State& s = states_[slot];
    if (!s.owner.Live()) {
        Finish(slot);
        return;
    }
    s.running = true;
    // `states_` may grow while the routine runs (it can start others): index, don't hold.
    s.frame.resume();
    states_[slot].running = false;
    if (states_[slot].frame.done() || states_[slot].stopRequested) Finish(slot);
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    State& s = states_[slot];
    if (!s.live) return;
    if (s.frame.done() && s.frame.promise().error) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(s.frame.promise().error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Component* owner = s.owner.Get();
        Log::Error((owner ? owner->ClassName() + ": " : std::string()) +
                       "routine stopped by an error: " + what,
                   owner ? &owner->Object() : nullptr);
    }
    Routine::Handle frame = s.frame;
    s.frame = {};
    s.live = false;
    s.owner.Reset();
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(slot);
    --live_;
    // Destroying the frame runs destructors of the routine's locals, which may touch the
    // scheduler; the slot is already released.
    frame.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.Empty() || handle.slot >= states_.size()) return;
    State& s = states_[handle.slot];
    if (!s.live || s.generation != handle.generation) return;
    if (s.running) {
        s.stopRequested = true;
        return;
    }
    Finish(handle.slot);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.Empty() || handle.slot >= states_.size()) return false;
    const State& s = states_[handle.slot];
    return s.live && s.generation == handle.generation && !s.stopRequested;
}

void RoutineScheduler::ResumeWaiting() {
    // Waits added while resuming go to the fresh `waiting_`; those not due are kept in
    // front of them, since they began waiting earlier.
    scratch_.clear();
    scratch_.swap(waiting_);
    std::vector<Waiter>& kept = kept_;  // members, so steady frames allocate nothing
    kept.clear();
    const std::int64_t frame = clock_.FramesBegun();
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        const Waiter w = scratch_[i];
        if (!Current(w)) continue;
        if (w.beganFrame < frame && clock_.Reached(w.due)) {
            Resume(w.slot);
        } else {
            kept.push_back(w);
        }
    }
    if (!kept.empty()) {
        kept.insert(kept.end(), waiting_.begin(), waiting_.end());
        waiting_.swap(kept);
    }
}

void RoutineScheduler::ResumeEndOfFrame() {
    std::vector<Waiter> due;
    due.swap(endOfFrame_);
    for (const Waiter& w : due)
        if (Current(w)) Resume(w.slot);
}

void RoutineScheduler::StopEverything() {
    for (std::uint32_t i = 0; i < states_.size(); ++i)
        if (states_[i].live && !states_[i].running) Finish(i);
    waiting_.clear();
    endOfFrame_.clear();
}

}  // namespace platform
