#include "platform/core/Engine.h"

#include <cassert>

namespace platform {
namespace {
Engine* current = nullptr;
}

Engine::Engine() : previous_(current), scene_(std::make_unique<Scene>()) {
    scene_->SetEngine(this);
    physics_.AttachScene(scene_.get());
    current = this;
}

Engine::~Engine() {
    // The scene's destruction steps may still use routines, delayed calls and tweens.
    scene_->Clear();
    routines_.StopEverything();
    tweens_.KillAll();
    delayed_.Clear();
    if (current == this) current = previous_;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}

Engine* Engine::CurrentOrNull() {
    return current;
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
