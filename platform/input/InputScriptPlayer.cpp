/*
 * Feeds a parsed script to an engine's Input as game time passes. The constructor sorts event
 * indices by time; QueueDue takes those now due from the front of that order, and QueueOne turns
 * each into raw events, looking up the camera or the element at that moment. next_ only moves
 * forward, so an event is handled once, even when it is skipped with an error.
 */
#include "platform/input/InputScriptPlayer.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

// The first active object of that name with a rectangle, in hierarchy order.
const RectTransform* FindElement(const SceneObject& o, std::string_view name) {
    // An inactive object hides its whole subtree from the search.
    if (!o.ActiveInHierarchy()) return nullptr;
    // A match without a rectangle does not end the search; its children are still tried.
    if (o.name == name)
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt;
    for (const SceneObject* child : o.Children())
        if (const RectTransform* rt = FindElement(*child, name)) return rt;
    return nullptr;
}

}  // namespace

// byTime_ is sized from script_ after the move, which relies on script_ being declared first. The
// stable sort keeps events of equal time in file order.
InputScriptPlayer::InputScriptPlayer(InputScript script, std::string fileName)
    : script_(std::move(script)), fileName_(std::move(fileName)), byTime_(script_.Events().size()) {
    const auto& events = script_.Events();
    std::iota(byTime_.begin(), byTime_.end(), std::size_t{0});
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](std::size_t a, std::size_t b) { return events[a].time < events[b].time; });
}

void InputScriptPlayer::QueueDue(Engine& engine) {
    const auto& events = script_.Events();
    double now = engine.GetClock().Time();
    due_.clear();
    // Times 2, 1 and 1.5 give byTime_ 1, 2, 0; if the first frame is at time 2 it takes all three,
    // and the sort below turns them back into 0, 1, 2.
    while (next_ < byTime_.size() && events[byTime_[next_]].time <= now + Clock::kTolerance)
        due_.push_back(byTime_[next_++]);
    // Times need not rise through the file: the events due in one frame go in file order.
    std::sort(due_.begin(), due_.end());
    for (std::size_t i : due_) QueueOne(engine, events[i]);
}

void InputScriptPlayer::QueueOne(Engine& engine, const ScriptedInput& event) {
    Input& input = engine.GetInput();
    const ScreenSize& screen = engine.Screen();
    auto where = [&] { return fileName_ + ":" + std::to_string(event.line) + ": "; };
    auto pointer = [&](Vec2 p) {
        if (event.action == InputEvent::Kind::PointerDown)
            input.Queue(InputEvent::PointerDown(p));
        else if (event.action == InputEvent::Kind::PointerUp)
            input.Queue(InputEvent::PointerUp(p));
        else
            input.Queue(InputEvent::PointerMove(p));
    };
    switch (event.kind) {
        case ScriptedInput::Kind::Pointer:
            // On a screen 540 pixels wide, x 540 of the reference becomes 270.
            pointer({event.screen.x * screen.width / InputScript::kReferenceWidth,
                     event.screen.y * screen.height / InputScript::kReferenceHeight});
            break;
        case ScriptedInput::Kind::PointerAtWorld: {
            Camera* camera = Camera::MainIn(engine.GetScene());
            if (!camera) {
                Log::Error(where() + "no main camera to place the world point on the screen");
                return;
            }
            Vec3 p = camera->WorldToScreenPoint(event.world);
            pointer({p.x, p.y});
            break;
        }
        case ScriptedInput::Kind::Click: {
            const RectTransform* element = nullptr;
            for (const SceneObject* root : engine.GetScene().Roots())
                if ((element = FindElement(*root, event.objectName))) break;
            if (!element) {
                Log::Error(where() + "no active UI element named \"" + event.objectName +
                           "\" to click");
                return;
            }
            // The centre is queued as it is, without the scaling from the reference screen.
            Vec2 centre = element->Rect().Center();
            input.Queue(InputEvent::PointerDown(centre));
            input.Queue(InputEvent::PointerUp(centre));
            break;
        }
        case ScriptedInput::Kind::Key:
            input.Queue(event.action == InputEvent::Kind::KeyDown ? InputEvent::KeyDown(event.key)
                                                                  : InputEvent::KeyUp(event.key));
            break;
    }
}

}  // namespace platform
