/*
 * Answers a script's questions about the running game, looking up the current engine and
 * preference store anew on each call. A missing engine, camera, object or store gives a fallback
 * value, so a script can ask before the run has started. Results of several numbers go into the
 * caller's array, which is left untouched when the function returns 0.
 */
#include "app/web/PageProbe.h"

#include <emscripten.h>

#include "app/web/PageRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/data/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

extern "C" {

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
    // The z value is dropped and not checked, so a result of 1 does not say that the point is in
    // view.
    const Vec3 p = camera->WorldToScreenPoint({x, y, z});
    out[0] = p.x;
    out[1] = p.y;
    return 1;
}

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

EMSCRIPTEN_KEEPALIVE int dockyard_pref(const char* key, int otherwise) {
    const PreferenceStore* store = PreferenceStore::Current();
    return store && store->HasKey(key) ? store->GetInt(key, otherwise) : otherwise;
}

}  // extern "C"
