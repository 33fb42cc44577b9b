/*
 * Pins down when routines, C++ coroutines owned by a component, start, resume, stop and fail
 * within the frame loop. A test hangs lambdas on a Hooks component, starts routines, runs frames
 * and compares the journal, whose lines read as text@frame. StartRoutine runs the body up to its
 * first wait; after that the scheduler resumes it in a later pass. At 60 frames per second a wait
 * of 0.1 seconds begun in frame 1 ends in frame 7, which many expected lines rest on.
 * DestructionProbe counts show when a routine's locals die.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/FrameFixture.h"
#include "platform/core/Clock.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace {

using frame_test::DestructionProbe;
using frame_test::Hooks;
using frame_test::Journal;
using frame_test::Lines;
using platform::EndOfFrame;
using platform::NextFrame;
using platform::Ref;
using platform::Routine;
using platform::RoutineHandle;
using platform::WaitSeconds;

class RoutineTest : public frame_test::FrameFixture {
protected:
    platform::RoutineScheduler& Routines() { return engine->Routines(); }
};

// The tag is taken by value because coroutine parameters are copied into the coroutine's own
// storage; a reference could dangle once the caller's statement ends. The journal is only pointed
// to and must outlive the routine.
Routine WaitThenNote(Journal* j, double seconds, std::string tag) {
    co_await WaitSeconds(seconds);
    j->Note(tag);
}

Routine NextFrameThenNote(Journal* j, std::string tag) {
    co_await NextFrame();
    j->Note(tag);
}

// Notes its first step and its resumption; its local counts its own destruction.
Routine Guarded(Journal* j, int* destroyed, double seconds) {
    // Lives in the coroutine's storage, so it is destroyed both when the body finishes and when a
    // waiting routine is stopped. If the body never begins, nothing is counted.
    DestructionProbe probe(destroyed);
    j->Note("first step");
    co_await WaitSeconds(seconds);
    j->Note("resumed");
}

TEST_F(RoutineTest, WaitSecondsResumesInTheFirstFrameWhoseTimeHasCome) {
    struct Case {
        const char* name;
        double fps;
        bool fromUpdate;  // begun in the Update of frame 1, else in Start
        double seconds;
        std::int64_t frame;
    };
    // The expected frame is 1 + seconds * fps, rounded up: 0.2 s at 60 fps gives 13, and at 7 fps
    // it gives 2.4, so frame 3. Zero seconds would give frame 1 itself, but the earliest
    // resumption is the next frame, so 2.
    const Case cases[] = {
        // Start runs in frame 1 after its clock has moved, like Update: the wait begins at
        // frame 1's time either way.
        {"60 fps, Start", 60, false, 0.2, 13},
        {"60 fps, Update", 60, true, 0.2, 13},
        {"30 fps, Start", 30, false, 0.2, 7},
        {"30 fps, Update", 30, true, 0.2, 7},
        {"60 fps, Start, 0.35 s", 60, false, 0.35, 22},
        {"7 fps, Start, a whole second", 7, false, 1.0, 8},
        {"7 fps, Start, between two frames", 7, false, 0.2, 3},
        {"7 fps, Update, between two frames", 7, true, 0.3, 4},
        {"60 fps, Update, zero seconds is the next frame", 60, true, 0.0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart(c.fps);
        Hooks& h = AddHooks("Waiter");
        auto begin = [&](Hooks& self) {
            self.StartRoutine(WaitThenNote(&journal, c.seconds, "resume"));
        };
        if (c.fromUpdate) {
            h.onUpdate = [&, begin](Hooks& self) {
                // Update runs every frame, so the check keeps it to a single start.
                if (Frame() == 1) begin(self);
            };
        } else {
            h.onStart = begin;
        }
        RunTo(c.frame + 3);
        EXPECT_EQ(journal.lines, Lines{"resume@" + std::to_string(c.frame)});
        ASSERT_EQ(journal.times.size(), 1u);
        EXPECT_NEAR(journal.times[0], static_cast<double>(c.frame) / c.fps, 1e-9);
        EXPECT_EQ(Routines().Count(), 0u);
    }
}

// Two end-of-frame waits follow each other, so the second must carry over to the next frame
// instead of ending in the same pass.
Routine EveryStep(Journal* j) {
    j->Note("first step");
    co_await NextFrame();
    j->Note("next frame");
    co_await EndOfFrame();
    j->Note("end of frame");
    co_await EndOfFrame();
    j->Note("end of frame");
}

TEST_F(RoutineTest, WaitsResumeAtTheirPlaceInTheFrame) {
    Hooks& h = AddHooks("A");
    engine->onDraw = [&] { journal.Note("draw"); };
    h.onUpdate = [&](Hooks& self) {
        journal.Note("update");
        // Started inside Update, so the first step's note falls between frame 1's update and late
        // notes.
        if (Frame() == 1) self.StartRoutine(EveryStep(&journal));
    };
    h.onLateUpdate = [&](Hooks&) { journal.Note("late"); };
    RunTo(3);
    // Next frame: after that frame's Update; end of frame: after LateUpdate and drawing.
    EXPECT_EQ(journal.lines, (Lines{"update@1", "first step@1", "late@1", "draw@1",  //
                                    "update@2", "next frame@2", "late@2", "draw@2",
                                    "end of frame@2",  //
                                    "update@3", "late@3", "draw@3", "end of frame@3"}));
}

TEST_F(RoutineTest, WaitsBegunInStartWaitForTheNextFrame) {
    // A wait begun in the start pass of frame 1 belongs to frame 1: its next frame is frame
    // 2; its end of frame is frame 1's.
    Hooks& h = AddHooks("A");
    engine->onDraw = [&] { journal.Note("draw"); };
    h.onStart = [&](Hooks& self) {
        journal.Note("start");
        self.StartRoutine(NextFrameThenNote(&journal, "next frame"));
        // The journal comes in as a parameter and not as a capture: captures live in the lambda
        // object, a temporary gone at the end of this statement, while parameters are copied into
        // the coroutine and last as long as it does.
        self.StartRoutine([](Journal* j) -> Routine {
            co_await EndOfFrame();
            j->Note("end of frame");
        }(&journal));
    };
    h.onUpdate = [&](Hooks&) { journal.Note("update"); };
    RunTo(2);
    EXPECT_EQ(journal.lines, (Lines{"start@1", "update@1", "draw@1", "end of frame@1", "update@2",
                                    "next frame@2", "draw@2"}));
}

TEST_F(RoutineTest, RepeatedWaitsResumeOncePerFrame) {
    // A routine that waits again while being resumed waits for the next frame's pass,
    // never the pass that is running.
    Hooks& h = AddHooks("A");
    h.onUpdate = [&](Hooks& self) {
        // All three start in frame 3's Update. The end-of-frame wait can still finish in that
        // frame, hence end@3, while the other two have to wait for frame 4. With three, three and
        // four rounds the last notes of end, zero and next fall in frames 5, 6 and 7.
        if (Frame() != 3) return;
        self.StartRoutine([](Journal* j) -> Routine {
            for (int i = 0; i < 4; ++i) {
                co_await NextFrame();
                j->Note("next");
            }
        }(&journal));
        self.StartRoutine([](Journal* j) -> Routine {
            for (int i = 0; i < 3; ++i) {
                co_await EndOfFrame();
                j->Note("end");
            }
        }(&journal));
        self.StartRoutine([](Journal* j) -> Routine {
            for (int i = 0; i < 3; ++i) {
                co_await WaitSeconds(0);
                j->Note("zero");
            }
        }(&journal));
    };
    RunTo(10);
    EXPECT_EQ(journal.lines, (Lines{"end@3", "next@4", "zero@4", "end@4", "next@5", "zero@5",
                                    "end@5", "next@6", "zero@6", "next@7"}));
}

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutine) {
    Hooks& h = AddHooks("A");
    RoutineHandle waiting, finished;
    h.onStart = [&](Hooks& self) {
        journal.Note("before");
        waiting = self.StartRoutine(Guarded(&journal, &destroyedLocals, 1.0));
        journal.Note("between");
        // Has no wait, so it runs to its end inside StartRoutine and its probe is gone before the
        // call returns.
        finished = self.StartRoutine([](Journal* j, int* destroyed) -> Routine {
            DestructionProbe probe(destroyed);
            j->Note("never waits");
            co_return;
        }(&journal, &destroyedLocals));
        journal.Note("after");
        // The one that ended in its first step is already gone, locals and all.
        EXPECT_EQ(destroyedLocals, 1);
    };
    Run();
    EXPECT_EQ(journal.lines,
              (Lines{"before@1", "first step@1", "between@1", "never waits@1", "after@1"}));
    EXPECT_TRUE(Routines().IsRunning(waiting));
    // The handle was still issued for a routine that finished at once; being non-empty does not
    // mean running.
    EXPECT_FALSE(finished.Empty());
    EXPECT_FALSE(Routines().IsRunning(finished));
    EXPECT_EQ(Routines().Count(), 1u);
}

TEST_F(RoutineTest, RoutinesDueTogetherResumeInTheOrderTheyBeganWaiting) {
    Hooks& h = AddHooks("A");
    // Turns a number of frames at 60 per second into seconds, so a wait begun in frame n falls due
    // at n plus that number.
    auto seconds = [](double frames) { return frames / 60.0; };
    h.onUpdate = [&](Hooks& self) {
        switch (Frame()) {
            case 1:
                // Started first, but its latest wait begins in frame 7's routine step, after
                // the waits begun in frame 7's Update.
                self.StartRoutine([](Journal* j, const platform::Clock* clock) -> Routine {
                    for (;;) {
                        co_await NextFrame();
                        // Leaves the loop in frame 8, on the wait begun in frame 7's routine pass,
                        // which comes after that frame's Update. R3 and R4 have begun waiting by
                        // then, so R0 comes last.
                        if (clock->Frame() == 8) break;
                    }
                    j->Note("R0");
                }(&journal, &engine->GetClock()));
                // Due at 7.9 frames: resumes in frame 8.
                self.StartRoutine(WaitThenNote(&journal, seconds(6.9), "R1"));
                break;
            case 2:
                // Due earlier, at 7.1 frames, but began waiting later.
                self.StartRoutine(WaitThenNote(&journal, seconds(5.1), "R2"));
                break;
            case 7:
                self.StartRoutine(WaitThenNote(&journal, 0, "R3"));
                self.StartRoutine(NextFrameThenNote(&journal, "R4"));
                break;
        }
    };
    RunTo(9);
    EXPECT_EQ(journal.lines, (Lines{"R1@8", "R2@8", "R3@8", "R4@8", "R0@8"}));
}

TEST_F(RoutineTest, ARoutineStartedFromAnotherRoutinesStepRunsItsFirstStepThere) {
    Hooks& a = AddHooks("A");
    Hooks& b = AddHooks("B");
    a.onUpdate = [&](Hooks& self) {
        if (Frame() != 1) return;
        self.StartRoutine([](Journal* j, Hooks* other) -> Routine {
            co_await NextFrame();
            j->Note("A before");
            // This call returns when the new body reaches its first wait, so "B first" lands
            // between A's two notes. B owns the routine although A's step starts it.
            other->StartRoutine([](Journal* j) -> Routine {
                j->Note("B first");
                co_await NextFrame();
                j->Note("B resumed");
            }(j));
            j->Note("A after");
            co_await NextFrame();
            j->Note("A again");
        }(&journal, &b));
    };
    RunTo(4);
    // B began waiting before A's second wait, so it resumes first; never in the pass that
    // started it.
    EXPECT_EQ(journal.lines,
              (Lines{"A before@2", "B first@2", "A after@2", "B resumed@3", "A again@3"}));
}

TEST_F(RoutineTest, StartingManyRoutinesFromAStepLeavesTheRunningOneIntact) {
    Hooks& a = AddHooks("A");
    int resumed = 0;
    a.onUpdate = [&](Hooks& self) {
        if (Frame() != 1) return;
        self.StartRoutine([](Journal* j, Hooks* owner, int* count) -> Routine {
            co_await NextFrame();
            // Grows the scheduler's tables while this routine is the one running.
            for (int i = 0; i < 300; ++i)
                owner->StartRoutine([](int* c) -> Routine {
                    co_await NextFrame();
                    ++*c;
                }(count));
            // Uses j after the 300 starts, so a running routine whose own storage had been moved
            // or freed could fail here.
            j->Note("started them");
            co_await NextFrame();
            j->Note("resumed");
        }(&journal, &self, &resumed));
    };
    RunTo(4);
    EXPECT_EQ(journal.lines, (Lines{"started them@2", "resumed@3"}));
    EXPECT_EQ(resumed, 300);
    EXPECT_EQ(Routines().Count(), 0u);
}

// --- stopping

TEST_F(RoutineTest, StoppingAWaitingRoutineEndsItAtOnce) {
    Hooks& h = AddHooks("A");
    RoutineHandle handle;
    h.onStart = [&](Hooks& self) {
        handle = self.StartRoutine(Guarded(&journal, &destroyedLocals, 0.1));
    };
    RunTo(3);
    ASSERT_TRUE(Routines().IsRunning(handle));
    EXPECT_EQ(destroyedLocals, 0);
    // The wait of 0.1 seconds would end in frame 7, so the routine is still waiting after frame 3.
    // Its locals are destroyed inside this call, not in the next pass.
    h.StopRoutine(handle);
    EXPECT_EQ(destroyedLocals, 1);
    EXPECT_FALSE(Routines().IsRunning(handle));
    EXPECT_EQ(Routines().Count(), 0u);
    RunTo(20);
    EXPECT_EQ(journal.lines, Lines{"first step@1"});
    // Stopping it again is harmless.
    h.StopRoutine(handle);
    EXPECT_EQ(destroyedLocals, 1);
}

TEST_F(RoutineTest, StoppingAnEmptyOrFinishedHandleTouchesNothingElse) {
    Hooks& h = AddHooks("A");
    RoutineHandle first;
    h.onStart = [&](Hooks& self) {
        first = self.StartRoutine(NextFrameThenNote(&journal, "first"));
    };
    Run(2);
    ASSERT_FALSE(Routines().IsRunning(first));
    // The finished routine's place goes to the next one; the old handle must not reach it.
    RoutineHandle second = h.StartRoutine(Guarded(&journal, &destroyedLocals, 0.05));
    // This precondition gives the test its meaning: both handles name one slot, so only the rest
    // of the handle can tell the finished routine from the running one.
    ASSERT_EQ(second.slot, first.slot);
    h.StopRoutine(first);
    h.StopRoutine(RoutineHandle{});
    // Made up, not given out by StartRoutine; stopping it must do nothing.
    Routines().Stop(RoutineHandle{12345, 7});
    EXPECT_TRUE(Routines().IsRunning(second));
    // Begun between frames, at frame 2's time, the wait of 3 frames ends in frame 5.
    RunTo(6);
    EXPECT_EQ(journal.lines, (Lines{"first@2", "first step@2", "resumed@5"}));
}

TEST_F(RoutineTest, StopAllRoutinesEndsEveryRoutineOfThatComponentOnly) {
    Hooks& a = AddHooks("A");
    Hooks& b = AddHooks("B");
    a.onStart = [&](Hooks& self) {
        self.StartRoutine(Guarded(&journal, &destroyedLocals, 0.1));
        self.StartRoutine([](Journal* j, int* destroyed) -> Routine {
            DestructionProbe probe(destroyed);
            co_await NextFrame();
            co_await NextFrame();
            j->Note("next frame");
        }(&journal, &destroyedLocals));
        self.StartRoutine([](Journal* j, int* destroyed) -> Routine {
            DestructionProbe probe(destroyed);
            co_await EndOfFrame();
            // The second wait keeps this routine alive after frame 1, whose end-of-frame pass has
            // already run when the test stops it.
            co_await EndOfFrame();
            j->Note("end of frame");
        }(&journal, &destroyedLocals));
    };
    b.onStart = [&](Hooks& self) { self.StartRoutine(WaitThenNote(&journal, 0.1, "B")); };
    Run();
    journal.Clear();
    a.StopAllRoutines();
    EXPECT_EQ(destroyedLocals, 3);
    EXPECT_EQ(Routines().Count(), 1u);
    RunTo(10);
    EXPECT_EQ(journal.lines, Lines{"B@7"});
}

TEST_F(RoutineTest, DeactivatingTheObjectOrAnAncestorStopsItsRoutines) {
    for (bool parent : {false, true}) {
        SCOPED_TRACE(parent ? "parent" : "own object");
        Restart(60);
        destroyedLocals = 0;
        platform::SceneObject& root = MakeObject("Root");
        Hooks& h = AddHooks("A", &root);
        Hooks& other = AddHooks("B");
        h.onStart = [&](Hooks& self) {
            self.StartRoutine(Guarded(&journal, &destroyedLocals, 0.1));
            self.StartRoutine([](Journal* j, int* destroyed) -> Routine {
                DestructionProbe probe(destroyed);
                for (;;) {
                    co_await EndOfFrame();
                    j->Note("end of frame");
                }
            }(&journal, &destroyedLocals));
        };
        // Switched off from another component's Update, mid-frame.
        other.onUpdate = [&](Hooks&) {
            // Frame 2's Update comes before its end-of-frame pass, so the looping routine has
            // noted frame 1 only.
            if (Frame() == 2) (parent ? root : h.Object()).SetActive(false);
            // Switching it back on must not revive the stopped routines or run Start again; a
            // revived wait would show by frame 7.
            if (Frame() == 3) (parent ? root : h.Object()).SetActive(true);
        };
        RunTo(2);
        EXPECT_EQ(destroyedLocals, 2);
        EXPECT_EQ(Routines().Count(), 0u);
        RunTo(12);
        EXPECT_EQ(journal.lines, (Lines{"first step@1", "end of frame@1"}));
    }
}

TEST_F(RoutineTest, DisablingTheComponentAloneKeepsItsRoutinesGoing) {
    Hooks& h = AddHooks("A");
    h.onStart = [&](Hooks& self) { self.StartRoutine(Guarded(&journal, &destroyedLocals, 0.1)); };
    Run();
    // In contrast to switching off the object, this leaves the routine waiting; it was begun in
    // frame 1 and is due in frame 7.
    h.SetEnabled(false);
    RunTo(8);
    EXPECT_EQ(journal.lines, (Lines{"first step@1", "resumed@7"}));
    EXPECT_EQ(destroyedLocals, 1);  // by finishing
    // A disabled component on an active object may also start one.
    RoutineHandle started = h.StartRoutine(NextFrameThenNote(&journal, "while disabled"));
    EXPECT_TRUE(Routines().IsRunning(started));
    Run();
    // Started after frame 8, so its next frame is 9.
    EXPECT_EQ(journal.lines.back(), "while disabled@9");
}

TEST_F(RoutineTest, DestroyingTheComponentOrItsObjectStopsItsRoutines) {
    enum class Target { Component, Object, Parent };
    const std::pair<const char*, Target> cases[] = {
        {"component", Target::Component}, {"object", Target::Object}, {"parent", Target::Parent}};
    for (auto [name, target] : cases) {
        SCOPED_TRACE(name);
        Restart(60);
        destroyedLocals = 0;
        platform::SceneObject& root = MakeObject("Root");
        Hooks& h = AddHooks("A", &root);
        h.onStart = [&](Hooks& self) {
            self.StartRoutine(Guarded(&journal, &destroyedLocals, 0.1));
        };
        h.onUpdate = [&](Hooks& self) {
            // Requested in frame 2, well before the wait of 6 frames ends in frame 7, so what ends
            // the routine is the destruction.
            if (Frame() != 2) return;
            switch (target) {
                case Target::Component:
                    GetScene().Destroy(self);
                    break;
                case Target::Object:
                    GetScene().Destroy(self.Object());
                    break;
                case Target::Parent:
                    GetScene().Destroy(root);
                    break;
            }
            // Destruction waits for the end of the frame.
            EXPECT_EQ(destroyedLocals, 0);
        };
        RunTo(2);
        EXPECT_EQ(destroyedLocals, 1);
        EXPECT_EQ(Routines().Count(), 0u);
        RunTo(10);
        EXPECT_EQ(journal.lines, Lines{"first step@1"});
    }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsOnceAndRunsNothing) {
    enum class Setup { Inactive, InactiveParent, BornUnderInactiveParent };
    const std::pair<const char*, Setup> cases[] = {
        {"inactive object", Setup::Inactive},
        {"inactive parent", Setup::InactiveParent},
        {"never active", Setup::BornUnderInactiveParent},
    };
    for (auto [name, setup] : cases) {
        SCOPED_TRACE(name);
        Restart(60);
        destroyedLocals = 0;
        platform::SceneObject& root = MakeObject("Root");
        // This one is switched off before the child exists, so the child is never active; the
        // other setups switch off after a full frame.
        if (setup == Setup::BornUnderInactiveParent) root.SetActive(false);
        Hooks& h = AddHooks("Sleeper", &root);
        Run();
        if (setup == Setup::Inactive) h.Object().SetActive(false);
        if (setup == Setup::InactiveParent) root.SetActive(false);
        // Drops whatever the setup logged, so the count of one below is this refusal alone.
        log.Clear();
        RoutineHandle handle = h.StartRoutine(Guarded(&journal, &destroyedLocals, 0));
        EXPECT_TRUE(handle.Empty());
        EXPECT_FALSE(Routines().IsRunning(handle));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(WarningLines(), 1);
        EXPECT_EQ(log.Lines()[0].context, "Sleeper");
        EXPECT_EQ(Routines().Count(), 0u);
        RunTo(5);
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_EQ(destroyedLocals, 0);  // its body never began
        // Later frames do not repeat the warning.
        EXPECT_EQ(log.Lines().size(), 1u);
    }
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    Hooks& h = AddHooks("A");
    // Filled when StartRoutine returns, which is after the first step. The body therefore reads it
    // only after its first wait; in the first step it would still be empty.
    RoutineHandle self;
    h.onStart = [&](Hooks& owner) {
        self = owner.StartRoutine(
            [](Journal* j, Hooks* o, RoutineHandle* me, int* destroyed) -> Routine {
                DestructionProbe probe(destroyed);
                co_await NextFrame();
                // A coroutine cannot be destroyed while its own body is executing, so the stop
                // takes effect at the next wait and the note below still appears.
                o->StopRoutine(*me);
                j->Note("after stop");
                co_await NextFrame();
                j->Note("never");
            }(&journal, &owner, &self, &destroyedLocals));
    };
    RunTo(2);
    EXPECT_EQ(journal.lines, Lines{"after stop@2"});
    EXPECT_EQ(destroyedLocals, 1);
    EXPECT_FALSE(Routines().IsRunning(self));
    EXPECT_EQ(Routines().Count(), 0u);
    RunTo(5);
    EXPECT_EQ(journal.lines, Lines{"after stop@2"});
}

TEST_F(RoutineTest, ARoutineThatSwitchesItsObjectOffInItsFirstStepEnds) {
    Hooks& h = AddHooks("A");
    h.onStart = [&](Hooks& owner) {
        owner.StartRoutine([](Journal* j, Hooks* o, int* destroyed) -> Routine {
            DestructionProbe probe(destroyed);
            o->Object().SetActive(false);
            co_await NextFrame();
            j->Note("resumed while inactive");
        }(&journal, &owner, &destroyedLocals));
        // Checked inside onStart right after the call: the wait was reached, the routine ended and
        // its locals died before StartRoutine came back.
        EXPECT_EQ(destroyedLocals, 1);
        EXPECT_EQ(Routines().Count(), 0u);
    };
    Run();
    h.Object().SetActive(true);
    RunTo(5);
    EXPECT_TRUE(journal.lines.empty());
}

// The handle is tracked before the first step runs, so that step's StopAllRoutines sees the
// routine that is running it.
TEST_F(RoutineTest, StopAllRoutinesInAFirstStepEndsThatRoutineToo) {
    Hooks& h = AddHooks("A");
    h.onStart = [&](Hooks& owner) {
        owner.StartRoutine([](Journal* j, Hooks* o) -> Routine {
            o->StopAllRoutines();
            // Ends here. If the stop had missed the routine, it would note a line in frame 2,
            // within the three frames run below.
            co_await NextFrame();
            j->Note("resumed after stopping all");
        }(&journal, &owner));
    };
    RunTo(3);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnErrorEndsOnlyTheRoutineThatRaisedIt) {
    Hooks& a = AddHooks("A");
    Hooks& gone = AddHooks("Gone");
    RoutineHandle failing, thrower;
    a.onUpdate = [&](Hooks& self) {
        journal.Note("update");
        if (Frame() != 1) return;
        // Takes effect at the end of frame 1, so the Ref made below still points at a live
        // component and is missing by the time it is used in frame 2.
        GetScene().Destroy(gone);
        failing = self.StartRoutine([](Journal* j, Ref<Hooks> target, int* destroyed) -> Routine {
            DestructionProbe probe(destroyed);
            co_await NextFrame();
            // Using the missing reference raises an error that unwinds the body, so the note below
            // is skipped and the probe counts.
            target->SetEnabled(false);  // the target was destroyed at the end of frame 1
            j->Note("used a missing reference");
        }(&journal, Ref<Hooks>(gone), &destroyedLocals));
        // Belongs to the same component and resumes in the same frame as the failing one, which
        // shows that the error does not spread.
        self.StartRoutine(NextFrameThenNote(&journal, "other routine"));
    };
    RunTo(3);
    EXPECT_EQ(journal.lines, (Lines{"update@1", "update@2", "other routine@2", "update@3"}));
    EXPECT_FALSE(Routines().IsRunning(failing));
    EXPECT_EQ(destroyedLocals, 1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ErrorLines(), 1);
    // The message tells the cause and the class of the reference, while the context names the
    // object that owns the routine.
    EXPECT_NE(log.Lines()[0].text.find("destroyed"), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("Hooks"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(log.Lines()[0].context, "A");

    // An error in the first step ends it inside StartRoutine; the caller carries on.
    log.Clear();
    thrower = a.StartRoutine([]() -> Routine {
        throw std::runtime_error("boom");
        // Never reached, but a function is a coroutine only if its body contains such a keyword.
        // Without it the lambda would throw during the call itself, before StartRoutine is
        // entered.
        co_return;
    }());
    EXPECT_FALSE(Routines().IsRunning(thrower));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("boom"), std::string::npos);
    EXPECT_EQ(Routines().Count(), 0u);
}

}  // namespace
