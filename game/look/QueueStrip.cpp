/*
 * Lays out the waiting passengers each frame, once all Update calls are done, in stages that stop
 * as early as they can. LateUpdate builds the scene objects once, then compares a snapshot of
 * everything the layout reads with the last one. Layout picks the number of figures and the
 * strip's place in pixels, moves the front marks, and goes on to hide passengers and place balls
 * only when its key has changed. Pixel positions become world positions by casting camera rays
 * onto a horizontal plane, so the balls are real scene objects that keep a fixed size on screen.
 */
#include "game/look/QueueStrip.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/base/ItemColor.h"
#include "game/board/Grid.h"
#include "game/lifecycle/GameLoop.h"
#include "game/lifecycle/LevelProperties.h"
#include "game/passengers/WaterDrop.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/ui/Text3D.h"

namespace dockyard {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Makes a new material on each call, so recolouring one mark leaves the other alone.
platform::MeshRenderer& Show(SceneObject& o, platform::MeshKind mesh, platform::Color color,
                             const char* name) {
    auto m = std::make_shared<platform::Material>();
    m->name = name;
    m->color = color;
    auto* r = o.AddComponent<platform::MeshRenderer>();
    r->mesh = mesh;
    r->material = std::move(m);
    return *r;
}

}  // namespace

const SceneObject* QueueStrip::Chip(std::size_t k) const {
    // Balls are indexed by queue place, not by strip place: with 3 figures shown, k = 0 is
    // chips_[3]. Balls 0 to 2 exist but stay inactive.
    const std::size_t at = static_cast<std::size_t>(shown_) + k;
    return at < chips_.size() && chips_[at] && chips_[at]->ActiveSelf() ? chips_[at].Get()
                                                                        : nullptr;
}

const SceneObject* QueueStrip::FrontMark() const {
    return frontMark_.Get();
}

const platform::Text3D* QueueStrip::Count() const {
    return count_.Get();
}

void QueueStrip::LateUpdate() {
    GameLoop* loop = GameLoop::Instance().Get();
    LevelProperties* level = loop ? loop->GetCurrentLevel().Get() : nullptr;
    const platform::Camera* camera = platform::Camera::MainIn(*Object().GetScene());
    // Layout and the snapshot dereference SpawnPoint without a check of their own, so this test
    // has to come first.
    if (!level || !camera || !level->SpawnPoint) return;
    if (!built_) Build(*level);
    if (!InputsChanged(*level, *camera)) return;
    Layout(*level, *camera);
}

// Fills every field of the snapshot afresh, since seen_ still holds values from an older frame. A
// setting that Layout starts to read must be added here too, or changing it will not move the
// strip.
bool QueueStrip::InputsChanged(const LevelProperties& level, const platform::Camera& camera) {
    Inputs& in = seen_;
    in.queue.clear();
    for (const platform::Ref<WaterDrop>& p : level.LevelWaterDrops)
        if (WaterDrop* drop = p.Get()) in.queue.push_back(drop);
    in.front.clear();
    // Only the leading passengers' positions matter to the layout, so those walking further back
    // do not trigger a new one. The front passenger is followed even when figures is 0 or less.
    for (std::size_t k = 0;
         k < in.queue.size() && k < static_cast<std::size_t>(std::max(figures, 1)); ++k)
        in.front.push_back(in.queue[k]->Object().Position());
    in.spawn = level.SpawnPoint->Position();
    in.hasGridSpawn = static_cast<bool>(level.GridSpawnPoint);
    in.gridSpawn = in.hasGridSpawn ? level.GridSpawnPoint->Position() : Vec3{};
    in.gridSize = level.GridSize;
    in.eye = camera.Object().Position();
    in.turn = camera.Object().Rotation();
    in.screen = camera.PixelSize();
    in.orthographic = camera.orthographic;
    in.orthographicSize = camera.orthographicSize;
    in.fieldOfView = camera.fieldOfView;
    in.nearClip = camera.nearClipPlane;
    in.farClip = camera.farClipPlane;
    in.figures = figures;
    in.chipPixels = chipPixels;
    in.gapPixels = gapPixels;
    in.hudTop = hudTop;
    in.hudBottom = hudBottom;
    in.sideMargin = sideMargin;
    in.chipHeight = chipHeight;
    if (laid_ && in == laidFor_) return false;
    laid_ = true;
    // Swapping instead of copying keeps both vectors' storage in use from frame to frame. The
    // stale contents left in seen_ are overwritten on the next call.
    std::swap(seen_, laidFor_);
    return true;
}

void QueueStrip::Build(LevelProperties& level) {
    built_ = true;
    platform::Scene& scene = *Object().GetScene();
    SceneObject& root = level.Object();
    // One ball per passenger slot, made once: the queue only ever shrinks.
    SceneObject& strip = scene.CreateObject("Queue Strip", &root);
    // chips_ and chipMeshes_ are filled in step, so one index serves both. The balls start
    // inactive, and Layout switches on those it needs.
    for (std::size_t i = 0; i < level.LevelWaterDrops.size(); ++i) {
        SceneObject& chip = scene.CreateObject("Queue Ball", &strip);
        auto* r = chip.AddComponent<platform::MeshRenderer>();
        r->mesh = platform::MeshKind::Ball;
        chip.SetActive(false);
        chips_.emplace_back(&chip);
        chipMeshes_.emplace_back(r);
    }
    SceneObject& mark = scene.CreateObject("Front Mark", &root);
    mark.SetLocalScale({0.9f, 0.01f, 0.9f});
    Show(mark, platform::MeshKind::Cylinder, frontColor, "Front Mark");
    frontMark_ = platform::Ref<SceneObject>(&mark);
    SceneObject& arrow = scene.CreateObject("Front Arrow", &root);
    arrow.SetLocalScale({0.45f, 1, 0.45f});
    Show(arrow, platform::MeshKind::Arrow, frontColor, "Front Arrow");
    frontArrow_ = platform::Ref<SceneObject>(&arrow);
    SceneObject& label = scene.CreateObject("Queue Count", &root);
    auto* text = label.AddComponent<platform::Text3D>();
    text->color = {1, 1, 1, 1};
    count_ = platform::Ref<platform::Text3D>(text);
}

bool QueueStrip::OnPlane(const platform::Camera& camera, Vec2 pixel, Vec3& out) const {
    const platform::Ray ray = camera.ScreenPointToRay(pixel);
    if (std::fabs(ray.direction.y) < 1e-5f) return false;
    const float t = (chipHeight - ray.origin.y) / ray.direction.y;
    out = ray.origin + ray.direction * t;
    return true;
}

void QueueStrip::Hide(WaterDrop& passenger) {
    // Layout calls this for every passenger behind the figures, so most calls may find a record
    // already there. A second record would be empty, because everything is switched off by then.
    for (const Hidden& h : hidden_)
        if (h.passenger.Get() == &passenger) return;
    Hidden h{platform::Ref<WaterDrop>(&passenger), {}, {}};
    // Only what draws: the passenger's routines, tweens and colliders go on as before.
    SceneObject& o = passenger.Object();
    // Only parts that were on are switched off and recorded, so Unhide cannot turn on something
    // that was already off for another reason.
    for (platform::MeshRenderer* r : o.GetComponentsInChildren<platform::MeshRenderer>())
        if (r->visible) r->visible = false, h.meshes.emplace_back(r);
    for (platform::BlobShadow* s : o.GetComponentsInChildren<platform::BlobShadow>())
        if (s->Enabled()) s->SetEnabled(false), h.parts.emplace_back(s);
    for (platform::Outline* s : o.GetComponentsInChildren<platform::Outline>())
        if (s->Enabled()) s->SetEnabled(false), h.parts.emplace_back(s);
    hidden_.push_back(std::move(h));
}

// Parts destroyed in the meantime are skipped through their empty refs. Erasing shifts the later
// records down, so a caller removing several must go from the back.
void QueueStrip::Unhide(std::size_t index) {
    for (const auto& r : hidden_[index].meshes)
        if (r) r->visible = true;
    for (const auto& c : hidden_[index].parts)
        if (c) c->SetEnabled(true);
    hidden_.erase(hidden_.begin() + static_cast<std::ptrdiff_t>(index));
}

void QueueStrip::FrontMarks(const LevelProperties& level, const std::vector<WaterDrop*>& queue,
                            int shown) {
    // The front passenger: a disc under it and an arrow towards the board.
    SceneObject* mark = frontMark_.Get();
    SceneObject* arrow = frontArrow_.Get();
    const bool front = !queue.empty() && shown > 0;
    // Visibility is settled before the position test below, so the marks come and go even when the
    // front passenger has not moved.
    if (mark && mark->ActiveSelf() != front) mark->SetActive(front);
    if (arrow && arrow->ActiveSelf() != front) arrow->SetActive(front);
    if (!front) return;
    const Vec3 at = queue[0]->Object().Position();
    // frontAt_ starts at an x of 1e30, so the first front passenger always gets its marks placed.
    if (at == frontAt_) return;
    frontAt_ = at;
    const float y = level.SpawnPoint->Position().y;
    if (mark) mark->SetPosition({at.x, y - 0.07f, at.z});
    // Towards the entry cell, where it steps onto the board.
    Vec3 way{0, 0, -1};
    // Only the horizontal part of the way counts. Without an entry cell, or with the passenger
    // almost on top of it, the way stays -Z, which also avoids normalising a vector of no length.
    if (const Grid* entry = level.EnterGrid.Get()) {
        const Vec3 to = entry->Object().Position() - at;
        if (Vec3{to.x, 0, to.z}.Length() > 1e-3f) way = Vec3{to.x, 0, to.z}.Normalized();
    }
    if (arrow) {
        arrow->SetPosition(Vec3{at.x, y + 0.1f, at.z} + way * 0.55f);
        arrow->SetRotation(platform::Quat::LookRotation(way, Vec3::Up()));
    }
}

void QueueStrip::Layout(LevelProperties& level, const platform::Camera& camera) {
    std::vector<WaterDrop*> queue;
    for (const platform::Ref<WaterDrop>& p : level.LevelWaterDrops)
        if (WaterDrop* drop = p.Get()) queue.push_back(drop);
    const int n = static_cast<int>(queue.size());
    const Vec3 spawn = level.SpawnPoint->Position();
    const Vec2 screen = camera.PixelSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // Sizes are given for a screen 1920 pixels high: at 960 high, s is 0.5 and the default pitch
    // is (44 + 10) * 0.5 = 27 pixels. Pixel y grows upwards here, so the HUD's lower edge is the
    // screen height less its band.
    const float s = screen.y / 1920, pitch = (chipPixels + gapPixels) * s;
    const float chip = chipPixels * s, gap = gapPixels * s, side = sideMargin * s;
    const float hudLine = screen.y - hudTop * s, bottomLine = hudBottom * s;
    auto project = [&](Vec3 p) {
        const Vec3 q = camera.WorldToScreenPoint(p);
        return Vec2{q.x, q.y};
    };
    // A passenger stands as a figure once it has reached its place among the first f: one
    // still walking up from behind stays in the strip until it gets there.
    auto standing = [&](int f) {
        int k = 0;
        while (k < f && k < n && queue[k]->Object().Position().z <= spawn.z + f - 1 + 0.5f) ++k;
        return k;
    };
    // Rounds up: 20 balls in 18 columns take 37 / 18 = 2 rows, and no balls take none. `columns`
    // must be at least 1.
    auto rowsFor = [](int count, int columns) { return (count + columns - 1) / columns; };

    // Where the strip goes, in this order: above the figures, with fewer figures while it
    // would reach the HUD (at least the front one); else beside the board, right of it, from
    // the HUD's edge down; else above the entry with no figures, pressed under the HUD.
    const int columnsAbove = std::max(1, static_cast<int>((screen.x - 2 * side + gap) / pitch));
    int shown = 0, columns = columnsAbove, rows = 0;
    float firstX = 0, firstY = 0, rowStep = pitch;
    bool placed = false;
    // Writes the whole layout for f figures and returns whether it clears the HUD; a refused try
    // is simply overwritten by the next one. The strip itself is pushed down to fit, but the
    // returned test uses the unpushed height. With the figures' top at pixel 1500 and the HUD line
    // at 1620, 2 rows end at 1618 and fit, while 3 end at 1672 and do not.
    auto above = [&](int f) {
        shown = standing(f);
        columns = columnsAbove;
        rows = rowsFor(n - shown, columns);
        const Vec3 top = f > 0 ? spawn + Vec3{0, 0.75f, static_cast<float>(f - 1) + 0.3f}
                               : spawn + Vec3{0, 0, -0.45f};
        const float base = std::min(project(top).y + gap, hudLine - rows * pitch);
        const int wide = std::min(columns, std::max(n - shown, 1));
        const float half = (wide - 1) * 0.5f * pitch + chip * 0.5f;
        // The inner max keeps the upper bound from falling below the lower one on a narrow screen,
        // which std::clamp does not allow.
        const float cx = std::clamp(project(spawn).x, side + half,
                                    std::max(side + half, screen.x - side - half));
        firstX = cx - (wide - 1) * 0.5f * pitch;
        firstY = base + 0.5f * pitch;
        rowStep = pitch;
        return project(top).y + gap + rows * pitch <= hudLine;
    };
    for (int f = std::min(figures, n); f >= 1 && !placed; --f) placed = above(f);
    if (!placed && level.GridSpawnPoint) {
        const Vec3 o = level.GridSpawnPoint->Position();
        const float edge = o.x + static_cast<float>(level.GridSize.x) - 0.5f + 0.45f;
        // The strip must clear both the figures at the spawn and the board. Both ends of the
        // board's right edge are projected, since in a perspective view either may lie further
        // right on screen.
        float right = project(spawn + Vec3{0.5f, 0, 0}).x;
        for (float z : {o.z - 0.85f, o.z + static_cast<float>(level.GridSize.y) - 0.15f})
            right = std::max(right, project({edge, 0, z}).x);
        const float left = right + 2 * gap;
        // With left at 820 on a 1080-wide screen this is (1080 - 36 - 820 + 10) / 54, so 4
        // columns. A result below 1 leaves `placed` false.
        const int fit = static_cast<int>((screen.x - side - left + gap) / pitch);
        shown = standing(std::min(figures, n));
        if (fit >= 1) {
            columns = fit;
            rows = rowsFor(n - shown, columns);
            placed = hudLine - gap - rows * pitch >= bottomLine;
            firstX = left + 0.5f * chip;
            firstY = hudLine - gap - 0.5f * pitch;
            // Rows run downwards from the HUD here, whereas above the figures they run upwards.
            rowStep = -pitch;
        }
    }
    // The result is ignored because this is the last resort. It also replaces whatever the refused
    // tries left behind.
    if (!placed) above(0);
    shown_ = shown;
    // Comes before the key test because the front passenger can move while the key stays the same.
    FrontMarks(level, queue, shown);

    // The rest holds still while the queue and the view do: most frames end here.
    const platform::SceneObject& eye = camera.Object();
    const Key key{n,
                  shown,
                  columns,
                  firstX,
                  firstY,
                  pitch,
                  eye.Position(),
                  eye.Rotation(),
                  camera.orthographicSize};
    // A default key has n = -1, which no real queue gives, so the first layout always goes
    // through.
    if (key == laidOut_) return;
    laidOut_ = key;

    // Who is drawn as a figure.
    for (int i = 0; i < n; ++i)
        if (i >= shown) Hide(*queue[i]);
    // Runs from the back because Unhide erases. A record goes when its passenger is destroyed, has
    // left the queue or has moved up among the figures.
    for (std::size_t h = hidden_.size(); h-- > 0;) {
        const WaterDrop* p = hidden_[h].passenger.Get();
        const auto it = std::find(queue.begin(), queue.end(), p);
        if (!p || it == queue.end() || it - queue.begin() < shown) Unhide(h);
    }

    // The balls, row by row, each row from the same left end, as the eye reads on.
    const int rest = n - shown;
    for (std::size_t c = 0; c < chips_.size(); ++c) {
        SceneObject* ball = chips_[c].Get();
        if (!ball) continue;
        const int k = static_cast<int>(c) - shown;
        const bool on = k >= 0 && k < rest;
        if (ball->ActiveSelf() != on) ball->SetActive(on);
        if (!on) continue;
        // With 3 figures and 4 columns, ball 8 has k = 5 and lands in row 1, column 1.
        const int row = k / columns, col = k % columns;
        const Vec2 at{firstX + col * pitch, firstY + row * rowStep};
        Vec3 p, q;
        // Two pixels one ball's width apart, both brought onto the plane, give the world diameter
        // that looks `chip` pixels wide at that spot. If either ray misses, the ball keeps its
        // previous place and size.
        if (!OnPlane(camera, at, p) || !OnPlane(camera, at + Vec2{chip, 0}, q)) continue;
        const float d = (q - p).Length();
        ball->SetPosition(p);
        ball->SetLocalScale({d, d, d});
        if (platform::MeshRenderer* r = chipMeshes_[c].Get()) {
            const WaterDrop& passenger = *queue[static_cast<std::size_t>(shown + k)];
            const platform::MeshRenderer* body = passenger.MeshRenderer.Get();
            // The ball shares the passenger's own material instead of copying its colour. It is
            // set again at each full layout, since a ball stands for a queue place and the
            // passenger in it changes as the queue moves up.
            if (body) r->material = body->material;
            r->symbol = SymbolOf(passenger.Color);
        }
    }

    if (platform::Text3D* text = count_.Get()) {
        text->text = n > 0 ? std::to_string(n) + " waiting" : "";
        Vec3 p, q;
        const Vec2 at = project(spawn) + Vec2{-190 * s, 0};
        if (n > 0 && OnPlane(camera, at, p) && OnPlane(camera, at + Vec2{1, 0}, q)) {
            text->Object().SetPosition(p);
            // Taking the camera's rotation keeps the label parallel to the screen.
            text->Object().SetRotation(camera.Object().Rotation());
            // q - p is the world length of one pixel at the label, so the text keeps the same
            // share of the screen's height wherever the camera stands.
            text->fontSize = 40 * s * (q - p).Length() / 0.01f;
        }
    }
}

}  // namespace dockyard
