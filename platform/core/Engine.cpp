#include "platform/core/Engine.h"

#include <cassert>

#include "platform/core/Runtime.h"
#include "platform/core/Trace.h"

namespace platform {

Engine::Engine() : scene_(std::make_unique<Scene>()) {
    scene_->SetEngine(this);
    physics_.AttachScene(scene_.get());
    Runtime::Instance().AddEngine(this);
}

Engine::~Engine() {
    // The scene's destruction steps may still use routines, delayed calls and tweens.
    scene_->Clear();
    routines_.StopEverything();
    tweens_.KillAll();
    delayed_.Clear();
    // Out of the list wherever it stands: destroying engines out of order leaves the newest
    // live one current, never a destroyed one.
    Runtime::Instance().RemoveEngine(this);
    Trace::ForgetClock(&clock_);
}

Engine& Engine::Current() {
    Engine* current = Runtime::Instance().CurrentEngine();
    assert(current && "no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return Runtime::Instance().CurrentEngine();
}

void Engine::RequestSceneLoad(std::function<void(Scene&)> build) {
    pendingLoad_ = std::move(build);
}

void Engine::Step(double delta) {
    // The clock first: the scene load and the start steps belong to this frame.
    clock_.BeginFrame();
    clock_.Advance(delta);
    if (pendingLoad_) {
        auto build = std::move(pendingLoad_);
        pendingLoad_ = nullptr;
        build(*scene_);
    }
    scene_->RunStartPass();
    if (onInput) onInput();  // front ends queue this frame's events here
    input_.Step(*this);
    physics_.StepContacts();
    if (onContacts) onContacts();
    scene_->RunUpdatePass();
    delayed_.RunDue(clock_);
    routines_.ResumeWaiting();
    tweens_.Advance();
    scene_->RunLateUpdatePass();
    if (onDraw) onDraw();
    routines_.ResumeEndOfFrame();
    scene_->RunDestroyPass(clock_.Time());
}

}  // namespace platform
