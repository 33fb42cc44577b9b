/*
 * Holds back the win panel until the board is done or the wait has run out, then shows it with
 * confetti, and celebrates each full boat with a hop and sparks. OnEnable hands ShowWhenLanded to
 * the interface service as the panel's entrance; when Ready says no, LateUpdate asks again each
 * frame until Show can run. LateUpdate also moves everything in the air, by hand and on the
 * engine's clock. Confetti lives on the panel and sparks in the scene, and both are destroyed here
 * when their time is over.
 */
#include "game/rewards/WinCelebration.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/board/ItemMover.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/WaterDrop.h"
#include "game/services/AudioManager.h"
#include "game/services/UIManager.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Trace.h"
#include "platform/media/Assets.h"
#include "platform/render/MeshRenderer.h"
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
constexpr float kGravity = 1400;    // canvas units per second squared
constexpr float kSparkGravity = 9;  // world units per second squared
// A boat's completion runs this long between its last seat and its top.
constexpr double kClosing = 0.4;

// Empty when there is no current level, so callers can loop without a test.
std::vector<platform::Ref<ItemMover>> Blocks() {
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    return level ? level->LevelBuckets : std::vector<platform::Ref<ItemMover>>{};
}

}  // namespace

void WinCelebration::Describe(platform::ClassBuilder<WinCelebration>& c) {
    c.Field("celebrateSound", &WinCelebration::celebrateSound)
        .Field("maxWait", &WinCelebration::maxWait)
        .Field("confettiCount", &WinCelebration::confettiCount)
        .Field("confettiTime", &WinCelebration::confettiTime)
        .Field("afterLastTop", &WinCelebration::afterLastTop)
        .Field("sparkCount", &WinCelebration::sparkCount)
        .Field("sparkTime", &WinCelebration::sparkTime);
    c.Operation("ShowWhenLanded", &WinCelebration::ShowWhenLanded);
}

void WinCelebration::OnEnable() {
    UIManager* ui = UIManager::Instance().Get();
    if (!ui) return;
    // The service calls this later, so the reference is tested before use; OnDisable takes the
    // entrance back.
    ui->SetWinEntrance(*this, [self = platform::Ref<WinCelebration>(this)] {
        if (self) self->ShowWhenLanded();
    });
}

void WinCelebration::OnDisable() {
    if (UIManager* ui = UIManager::Instance().Get()) ui->ClearWinEntrance(*this);
}

void WinCelebration::ShowWhenLanded() {
    // A second call while waiting changes nothing, so waitBegan and the limits counted from it
    // stay.
    if (waiting) return;
    waiting = true;
    waitBegan = Now();
    if (Ready()) {
        waiting = false;
        Show();
    }
}

bool WinCelebration::Ready() const {
    // With the defaults the outer limit is 3 + 0.4 + 0.8 = 4.2 seconds. The 1e-6 in these tests
    // keeps a rounding error in the clock from costing one more frame.
    const double waited = Now() - waitBegan;
    // Past every wait this can have, should a completion never end.
    if (waited >= maxWait + kClosing + afterLastTop - 1e-6) return true;
    // Passengers hold the panel back for maxWait at most; a closing boat can still hold it after
    // that, up to the limit above.
    if (AnyPassengerTravelling(Object()) && waited < maxWait - 1e-6) return false;
    double lastTop = -1;
    for (const platform::Ref<ItemMover>& block : Blocks()) {
        const ItemMover* b = block.Get();
        if (!b) continue;
        if (b->IsClosing()) return false;  // its top is on its way
        lastTop = std::max(lastTop, b->ClosedAt());
    }
    // lastTop stays -1 when no boat has closed, and there is no top to wait for. With a top at
    // 10.0 and afterLastTop 0.8, the answer turns true at 10.8.
    return lastTop < 0 || Now() - lastTop >= afterLastTop - 1e-6;
}

// A boat whose ClosedAt is below 0 has not shown its top yet. The pointers in celebrated are only
// compared, never followed, and give each boat one celebration.
void WinCelebration::CelebrateFullBoats() {
    for (const platform::Ref<ItemMover>& block : Blocks()) {
        ItemMover* b = block.Get();
        if (!b || b->ClosedAt() < 0) continue;
        if (std::find(celebrated.begin(), celebrated.end(), b) != celebrated.end()) continue;
        celebrated.push_back(b);
        CelebrateBoat(*b);
    }
}

void WinCelebration::CelebrateBoat(ItemMover& block) {
    platform::Trace::Event("boat_celebrated", {{"block", block.Object().name}});
    platform::SceneObject* boat = block.boat.Get();
    platform::Scene* scene = Object().GetScene();
    if (!boat || !scene) return;
    // A swell and back, with the seated passengers aboard; set after the tweens (a seat's
    // own pulse may still run), and ended at exactly the boat's size.
    hops.push_back({platform::Ref<platform::SceneObject>(*boat), Now()});
    platform::Color own{1, 1, 1, 1};
    // When the boat has no mesh renderer, the sparks meant to take its colour are white.
    if (const auto* look = boat->GetComponentInChildren<platform::MeshRenderer>())
        own = look->DrawColor();
    const platform::Vec3 centre = block.boatPos ? block.boatPos->Position() : boat->Position();
    for (int i = 0; i < sparkCount; ++i) {
        platform::SceneObject& o = scene->CreateObject("Spark " + std::to_string(i));
        auto* r = o.AddComponent<platform::MeshRenderer>();
        r->mesh = platform::MeshKind::Box;
        // A material for each spark, since the colours differ from one to the next.
        auto m = std::make_shared<platform::Material>();
        m->name = "Spark";
        // Every third spark the boat's own colour, the rest bright against the water.
        m->color = i % 3 == 0 ? own : kPalette[static_cast<std::size_t>(i) % std::size(kPalette)];
        r->material = std::move(m);
        Spark s;
        s.object = platform::Ref<platform::SceneObject>(o);
        s.size = 0.2f + 0.12f * Next();
        s.born = Now();
        // Each spark gets its own slice of the full circle and a random place within it: spark 4
        // of 16 with Next() at 0.5 flies at 4.5/16 of a turn, about 101 degrees.
        const float angle = 6.2831853f * (static_cast<float>(i) + Next()) /
                            static_cast<float>(std::max(sparkCount, 1));
        const float out = 1.5f + 1.5f * Next();
        s.velocity = {std::cos(angle) * out, 4.0f + 2.0f * Next(), std::sin(angle) * out};
        o.SetPosition(centre + platform::Vec3{0, 0.9f, 0});
        o.SetLocalScale(platform::Vec3{s.size, s.size, s.size});
        sparks.push_back(s);
    }
}

void WinCelebration::MoveSparks(float dt) {
    const double now = Now();
    // The swell is half a sine wave: 1 at the start, 1.14 at 0.15 seconds. From 0.3 on, k is set
    // to exactly 1 before the hop is dropped, so nothing of the sine is left in the boat's scale.
    constexpr float kHop = 0.3f, kSwell = 0.14f;
    std::erase_if(hops, [&](const Hop& h) {
        platform::SceneObject* boat = h.boat.Get();
        if (!boat) return true;
        const float age = static_cast<float>(now - h.began);
        const float k = age >= kHop ? 1 : 1 + kSwell * std::sin(3.14159265f * age / kHop);
        boat->SetLocalScale(platform::Vec3{k, k, k});
        return age >= kHop;
    });
    std::erase_if(sparks, [&](Spark& s) {
        platform::SceneObject* o = s.object.Get();
        if (!o) return true;
        const float age = static_cast<float>(now - s.born);
        // Testing the age first also keeps the division below from meeting a sparkTime of 0, and
        // left from going negative.
        if (age >= sparkTime) {
            if (o->GetScene()) o->GetScene()->Destroy(*o);
            return true;
        }
        s.velocity.y -= kSparkGravity * dt;
        o->SetPosition(o->Position() + s.velocity * dt);
        // A spark of size 0.3 is down to 0.15 at 0.4 of 0.8 seconds.
        const float left = s.size * (1 - age / sparkTime);
        o->SetLocalScale(platform::Vec3{left, left, left});
        return false;
    });
}

bool WinCelebration::AnyPassengerTravelling(const platform::SceneObject& anywhere) {
    const platform::Scene* scene = anywhere.GetScene();
    if (!scene) return false;
    for (platform::SceneObject* root : scene->Roots())
        for (WaterDrop* passenger : root->GetComponentsInChildren<WaterDrop>())
            if (passenger->IsTravelling()) return true;
    return false;
}

void WinCelebration::LateUpdate() {
    const float dt = platform::Engine::Current().GetClock().DeltaTime();
    // The move comes before the celebration, so a new spark spends its first frame where it was
    // born.
    MoveSparks(dt);
    CelebrateFullBoats();
    if (waiting && Ready()) {
        waiting = false;
        Show();
    }
    if (pieces.empty()) return;
    const float age = static_cast<float>(Now() - burstBegan);
    if (age >= confettiTime) {
        for (Piece& p : pieces)
            if (p.object && p.object->GetScene()) p.object->GetScene()->Destroy(*p.object);
        pieces.clear();
        return;
    }
    // Full colour for the first half, then a straight fade: with 1.6 seconds, age 0.8 gives 1 and
    // age 1.2 gives 0.5.
    const float fade = std::clamp(2 * (1 - age / confettiTime), 0.0f, 1.0f);
    for (Piece& p : pieces) {
        platform::SceneObject* o = p.object.Get();
        if (!o) continue;
        p.velocity.y -= kGravity * dt;
        p.position = p.position + p.velocity * dt;
        if (auto* rt = o->GetComponent<platform::RectTransform>())
            rt->SetAnchoredPosition(p.position);
        if (auto* image = o->GetComponent<platform::Image>()) {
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

// The multiplication is meant to wrap at 32 bits. The top 24 bits, which a float holds exactly,
// are divided by 2^24, so the result can be 0 but never reaches 1.
float WinCelebration::Next() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
}

void WinCelebration::Burst(platform::SceneObject& panel) {
    platform::Scene* scene = panel.GetScene();
    if (!scene) return;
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
        // Between 0.15 and 0.85 of a half turn, 27 to 153 degrees, so every piece starts upwards.
        const float angle = 3.14159265f * (0.15f + 0.7f * Next());
        const float speed = 700 + 700 * Next();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.color = kPalette[static_cast<std::size_t>(i) % std::size(kPalette)];
        rt->SetAnchoredPosition(p.position);
        image->color = p.color;
        pieces.push_back(p);
    }
}

}  // namespace dockyard
