/*
 * Lets a page's script read the running game through plain C functions. Counts go out as doubles,
 * which JavaScript receives as ordinary numbers, and larger answers are written into a buffer the
 * caller provides. Functions that need an engine, camera or store look up the current one on each
 * call and return a fallback when there is none, so they can be called before the run starts.
 */
#include "app/web/PageProbe.h"

#include <emscripten.h>

#include <optional>
#include <string>

#include "app/web/PageRunner.h"
#include "game/daily/DailyLevel.h"
#include "game/daily/DailyMaker.h"
#include "game/hint/HintManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

extern "C" {

// Held frames are not counted: with fps=60 and at=2 in the page's address, the number stops at
// 120.
EMSCRIPTEN_KEEPALIVE double dockyard_frames() {
    return static_cast<double>(dockyard::PageFramesAdvanced());
}

EMSCRIPTEN_KEEPALIVE double dockyard_time() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetClock().Time() : -1;
}

EMSCRIPTEN_KEEPALIVE int dockyard_world_to_screen(float x, float y, float z, float* out) {
    const Camera* camera = Engine::CurrentOrNull() ? Camera::Main() : nullptr;
    if (!camera) return 0;
    // Returning 1 means only that a main camera exists; a point outside the screen gets
    // coordinates too. The depth in p.z is not passed on.
    const Vec3 p = camera->WorldToScreenPoint({x, y, z});
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}

// Needs room for four floats, left untouched when the result is 0. The last two are sizes, not a
// corner: 100, 50, 200, 80 reaches to x = 300 and y = 130.
EMSCRIPTEN_KEEPALIVE int dockyard_ui_rect(const char* name, float* out) {
    Engine* engine = Engine::CurrentOrNull();
    const SceneObject* object = engine ? engine->GetScene().FindByName(name) : nullptr;
    if (!object || !object->ActiveInHierarchy()) return 0;
    const RectTransform* rect = object->GetComponent<RectTransform>();
    if (!rect) return 0;
    const RectF r = rect->Rect();
    out[0] = r.min.x;
    out[1] = r.min.y;
    out[2] = r.size.x;
    out[3] = r.size.y;
    return 1;
}

// A missing store and a missing key give the same answer, so pass an `otherwise` the game would
// not store to tell absence from a value.
EMSCRIPTEN_KEEPALIVE int dockyard_pref(const char* key, int otherwise) {
    const PreferenceStore* store = PreferenceStore::Current();
    return store && store->HasKey(key) ? store->GetInt(key, otherwise) : otherwise;
}

EMSCRIPTEN_KEEPALIVE const char* dockyard_daily_level(int day) {
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // copy it first.
    static std::string text;
    const std::optional<dockyard::DailyPuzzle> puzzle = dockyard::DailyMaker::Make(day);
    text = puzzle ? dockyard::DailyLevel::LevelText(day, *puzzle) : "";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void dockyard_daily_cost(double* out) {
    const dockyard::DailyLevel::SliceCost cost = dockyard::DailyLevel::Cost();
    out[0] = static_cast<double>(cost.slices);
    out[1] = cost.worstMs;
    out[2] = cost.totalMs;
    out[3] = cost.made ? 1 : 0;
}

// Needs room for eight doubles. Callers read them by position, so a new figure belongs at the end.
EMSCRIPTEN_KEEPALIVE void dockyard_hint_cost(double* out) {
    const dockyard::HintManager::FrameCost cost = dockyard::HintManager::Cost();
    out[0] = static_cast<double>(cost.frames);
    out[1] = static_cast<double>(cost.workFrames);
    out[2] = cost.worstMs;
    out[3] = cost.totalMs;
    out[4] = static_cast<double>(cost.prepared);
    out[5] = static_cast<double>(cost.shown);
    out[6] = cost.worstPurchaseMs;
    out[7] = cost.worstUnpaidMs;
}

}  // extern "C"
