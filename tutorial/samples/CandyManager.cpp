/*
 * Finds lines of equal candies, scores them and refills their places. CheckMatch casts rays along
 * one row and one column, and Matched adds the score and gathers the candies of each line without
 * duplicates. When the scan is done, one routine per candy shrinks it away and one per place
 * waits, checks that the place is free and grows a new candy. Colliders stay off while candies
 * shrink or grow, which keeps them out of other scans.
 */
#include "tutorial/samples/CandyManager.h"

#include <algorithm>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/samples/Candy.h"

namespace dockyard {
namespace {

float FrameDelta() {
    return platform::Engine::Current().GetClock().DeltaTime();
}

// The candies met along a ray, in order; hits that are not candies are left out, so gaps do not
// break a line.
std::vector<Candy*> CandiesAlong(const std::vector<platform::RaycastHit2D>& hits) {
    std::vector<Candy*> candies;
    for (const platform::RaycastHit2D& hit : hits) {
        platform::SceneObject& object = hit.collider->Object();
        if (!object.CompareTag("Candy")) continue;
        if (Candy* candy = object.GetComponent<Candy>()) candies.push_back(candy);
    }
    return candies;
}

}  // namespace

void CandyManager::Describe(platform::ClassBuilder<CandyManager>& c) {
    c.Field("scoreText", &CandyManager::scoreText).Field("Candies", &CandyManager::Candies);
}

void CandyManager::OnCreate() {
    // The first manager created stays the shared one while it lives; a later one does not replace
    // it.
    if (!Instance) Instance = platform::Ref<CandyManager>(this);
}

void CandyManager::CheckMatch(float x, float y) {
    // Both casts first: what the matches change must not change what this scan sees.
    const std::vector<platform::RaycastHit2D> row =
        platform::Physics2D::RaycastAll({kRowStartX, y}, {1, 0}, kLineLength);
    const std::vector<platform::RaycastHit2D> column =
        platform::Physics2D::RaycastAll({x, kColumnStartY}, {0, -1}, kLineLength);
    // Matched collects into this member, so each scan has to start with it empty.
    matchedInScan.clear();
    for (const std::vector<platform::RaycastHit2D>* hits : {&row, &column}) {
        const std::vector<Candy*> line = CandiesAlong(*hits);
        // Slides a window of three along the line; fewer than three candies give no window, and
        // four equal ones give two.
        for (std::size_t j = 2; j < line.size(); ++j) {
            Candy& c1 = *line[j - 2];
            Candy& c2 = *line[j - 1];
            Candy& c3 = *line[j];
            if (c1.MyCandyType == c2.MyCandyType && c2.MyCandyType == c3.MyCandyType)
                Matched(c1, c2, c3);
        }
    }
    // Overlapping windows (four in a row) and crossing lines share candies: each is destroyed
    // and replaced once, or two new candies would stack on one place (a growing candy's
    // collider is off, so the second spawn would not see the first).
    std::vector<Candy*> matched;
    // The loops below work on a local list, so nothing they start can change it under them.
    matched.swap(matchedInScan);
    // Places are copied before any destruction begins, because the spawning routines run on after
    // the old candies are gone.
    std::vector<platform::Vec2> places;
    for (Candy* candy : matched) {
        const platform::Vec3 p = candy->Object().Position();
        places.push_back({p.x, p.y});
    }
    for (Candy* candy : matched) StartRoutine(DestroyCandy(platform::Ref<Candy>(candy)));
    for (platform::Vec2 place : places) StartRoutine(SpawnNewRandomCandy(place));
}

void CandyManager::Matched(Candy& c1, Candy& c2, Candy& c3) {
    if (TutorialManager* tutorials = TutorialManager::Instance.Get())
        if (!tutorials->StageCompleted(1, 0)) tutorials->StageCompleted(1, 1);
    // Points count windows, not candies: three in a row score 10 and four score 20.
    score += 10;
    if (platform::Text* label = scoreText.Get())
        label->text = "Your score: " + std::to_string(score);
    for (Candy* candy : {&c1, &c2, &c3})
        if (std::find(matchedInScan.begin(), matchedInScan.end(), candy) == matchedInScan.end())
            matchedInScan.push_back(candy);
}

platform::Routine CandyManager::DestroyCandy(platform::Ref<Candy> candy) {
    // Comes first because it switches the collider off: a scan during the shrinking no longer
    // counts this candy.
    candy->DestroyMe();
    const platform::Vec3 target{0.0001f, 0.0001f, 0.0001f};
    float t = 0;
    for (;;) {
        // t reaches 1 in half a second, and the clamped last step lands on the target scale.
        t += 2 * FrameDelta();
        platform::SceneObject& object = candy->Object();
        const platform::Vec3 scale = object.LocalScale();
        object.SetLocalScale(scale + (target - scale) * std::clamp(t, 0.0f, 1.0f));
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    // Hides the tiny remainder until the delayed destruction removes the object.
    candy->Object().SetActive(false);
}

platform::Routine CandyManager::SpawnNewRandomCandy(platform::Vec2 position) {
    co_await platform::WaitSeconds(platform::Random::Range(0.4f, 0.6f));
    // Probed after the wait, so a candy that moved in meanwhile keeps the place. The matched candy
    // is not found, since its collider is already off.
    platform::Collider2D* taken =
        platform::Physics2D::OverlapBox(position, {kPlaceProbe, kPlaceProbe});
    if (taken && taken->Object().CompareTag("Candy")) co_return;
    if (Candies.empty()) {
        // Each free place would repeat the same error, so it is logged once per manager.
        if (!emptyTemplatesReported)
            platform::Log::Error("CandyManager: Candies lists no templates; nothing is spawned",
                                 &Object());
        emptyTemplatesReported = true;
        co_return;
    }
    // The last template is never chosen; with one template, the first is.
    const int i = platform::Random::Range(0, static_cast<int>(Candies.size()) - 1);
    Candy* prototype = Candies[static_cast<std::size_t>(i)].Get();
    // An empty slot in the list spawns nothing this time.
    if (!prototype) co_return;
    platform::SceneObject& copy = Object().GetScene()->Instantiate(prototype->Object());
    platform::BoxCollider2D* box = copy.GetComponent<platform::BoxCollider2D>();
    // Off until fully grown, so that rays and presses miss a candy that is still growing.
    if (box) box->SetEnabled(false);
    copy.SetPosition({position.x, position.y, 1});
    copy.SetLocalScale({0.0001f, 0.0001f, 0.0001f});
    const platform::Vec3 target{1, 1, 1};
    platform::Ref<platform::SceneObject> grown(&copy);
    float t = 0;
    for (;;) {
        t += 2 * FrameDelta();
        const platform::Vec3 scale = grown->LocalScale();
        grown->SetLocalScale(scale + (target - scale) * std::clamp(t, 0.0f, 1.0f));
        co_await platform::EndOfFrame();
        if (t >= 1) break;
    }
    // The collider is looked up again, because a plain pointer kept across the frames of the loop
    // could outlive its component. No scan follows: a line completed by the new candy counts only
    // when a later swap scans it.
    if (auto* collider = grown->GetComponent<platform::BoxCollider2D>()) collider->SetEnabled(true);
}

}  // namespace dockyard
