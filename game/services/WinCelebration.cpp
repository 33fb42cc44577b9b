/*
 * Holds the win panel back until no passenger is travelling, then shows it with a sound and a
 * confetti burst. ShowWinPanel hands over to the scene's active component if there is one;
 * ShowWhenLanded then shows at once or sets a flag that LateUpdate polls. Show switches the panel
 * on through UIManager and has Burst fill `pieces`, which LateUpdate moves, fades and at last
 * destroys. Waits and ages are read from the engine's clock.
 */
#include "game/services/WinCelebration.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/passengers/WaterDrop.h"
#include "game/services/AudioManager.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dockyard {
namespace {

double Now() {
    return platform::Engine::Current().GetClock().Time();
}

// Confetti colours: warm and bright against the panel's dark green.
constexpr platform::Color kPalette[] = {
    {1.00f, 0.80f, 0.20f, 1}, {1.00f, 0.45f, 0.35f, 1}, {0.45f, 0.85f, 1.00f, 1},
    {0.95f, 0.95f, 0.95f, 1}, {0.75f, 0.55f, 1.00f, 1}, {0.55f, 1.00f, 0.55f, 1},
};
constexpr float kGravity = 1400;  // canvas units per second squared

}  // namespace

void WinCelebration::Describe(platform::ClassBuilder<WinCelebration>& c) {
    c.Field("celebrateSound", &WinCelebration::celebrateSound)
        .Field("maxWait", &WinCelebration::maxWait)
        .Field("confettiCount", &WinCelebration::confettiCount)
        .Field("confettiTime", &WinCelebration::confettiTime);
    c.Operation("ShowWhenLanded", &WinCelebration::ShowWhenLanded);
}

void WinCelebration::ShowWinPanel() {
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    WinCelebration* own = engine ? engine->GetScene().FindFirstActive<WinCelebration>() : nullptr;
    if (own)
        own->ShowWhenLanded();
    else
        UIManager::Instance()->WinActivate(true);
}

void WinCelebration::ShowWhenLanded() {
    // A repeated call must not restart waitBegan, or it would push the maxWait limit further out.
    if (waiting) return;
    if (!AnyPassengerTravelling(Object())) {
        Show();
        return;
    }
    waiting = true;
    waitBegan = Now();
}

bool WinCelebration::AnyPassengerTravelling(const platform::SceneObject& anywhere) {
    const platform::Scene* scene = anywhere.GetScene();
    // An object outside a scene counts as nobody travelling, so the panel is not held back.
    if (!scene) return false;
    for (platform::SceneObject* root : scene->Roots())
        for (WaterDrop* passenger : root->GetComponentsInChildren<WaterDrop>())
            if (passenger->IsTravelling()) return true;
    return false;
}

void WinCelebration::LateUpdate() {
    // The small tolerance lets a frame that reaches maxWait but for rounding count as due.
    if (waiting && (!AnyPassengerTravelling(Object()) || Now() - waitBegan >= maxWait - 1e-6)) {
        waiting = false;
        Show();
    }
    // Pieces that Show has just made above take their first step in this same frame, at age 0.
    if (pieces.empty()) return;
    const float dt = platform::Engine::Current().GetClock().DeltaTime();
    const float age = static_cast<float>(Now() - burstBegan);
    // Leaving here also keeps the division below off zero: a confettiTime of 0 ends the burst at
    // age 0.
    if (age >= confettiTime) {
        for (Piece& p : pieces)
            if (p.object && p.object->GetScene()) p.object->GetScene()->Destroy(*p.object);
        pieces.clear();
        return;
    }
    // Opaque for the first half, then linear to nothing: with 1.6 s, age 0.8 gives 1 and age 1.2
    // gives 0.5.
    const float fade = std::clamp(2 * (1 - age / confettiTime), 0.0f, 1.0f);
    for (Piece& p : pieces) {
        platform::SceneObject* o = p.object.Get();
        if (!o) continue;
        p.velocity.y -= kGravity * dt;
        p.position = p.position + p.velocity * dt;
        if (auto* rt = o->GetComponent<platform::RectTransform>())
            rt->SetAnchoredPosition(p.position);
        if (auto* image = o->GetComponent<platform::Image>()) {
            // Starts again from the piece's own colour each frame, so that the fade does not
            // compound.
            image->color = p.color;
            image->color.a = p.color.a * fade;
        }
    }
}

void WinCelebration::Show() {
    UIManager* ui = UIManager::Instance().Get();
    if (!ui) return;
    ui->WinActivate(true);
    if (AudioManager* audio = AudioManager::Instance().Get())
        if (celebrateSound) audio->PlaySound(celebrateSound, 1, 1);
    if (platform::SceneObject* panel = ui->WinPanel.Get()) Burst(*panel);
}

// A linear congruential step that wraps at 32 bits. The upper 24 bits are used, which a float
// holds exactly, so the result stays below 1.
float WinCelebration::Next() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

void WinCelebration::Burst(platform::SceneObject& panel) {
    platform::Scene* scene = panel.GetScene();
    if (!scene) return;
    // One start time serves all the pieces: they fade and end together.
    burstBegan = Now();
    for (int i = 0; i < confettiCount; ++i) {
        platform::SceneObject& o = scene->CreateObject("Confetti " + std::to_string(i), &panel);
        o.layer = panel.layer;
        auto* rt = o.AddComponent<platform::RectTransform>();
        rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rt->SetSizeDelta({14 + 12 * Next(), 22 + 14 * Next()});
        auto* image = o.AddComponent<platform::Image>();
        image->raycastTarget = false;  // it flies over Next and must not catch its press
        Piece p;
        p.object = platform::Ref<platform::SceneObject>(o);
        // From around the title, up and outwards.
        p.position = {(Next() - 0.5f) * 240, 300 + (Next() - 0.5f) * 80};
        // From 0.15 to 0.85 of a half turn, 27 to 153 degrees, so each piece starts upwards.
        const float angle = 3.14159265f * (0.15f + 0.7f * Next());
        // At 1400 straight up, kGravity stops the climb after about one second and 700 units.
        const float speed = 700 + 700 * Next();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.color = kPalette[static_cast<std::size_t>(i) % std::size(kPalette)];
        rt->SetAnchoredPosition(p.position);
        image->color = p.color;
        pieces.push_back(p);
    }
}

}  // namespace dockyard
