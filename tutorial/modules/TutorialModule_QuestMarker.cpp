/*
 * Keeps a UI image over the projected position of a world target. Start fills the references left
 * empty, then each update of an active module projects the target, handles the case behind the
 * camera, clamps the result to the screen and rewrites the distance label. The image is required
 * for an update to run; a missing target or camera leaves the marker where it was.
 */
#include "tutorial/modules/TutorialModule_QuestMarker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/core/TutorialManager.h"

namespace dockyard {

void TutorialModule_QuestMarker::Describe(platform::ClassBuilder<TutorialModule_QuestMarker>& c) {
    c.Field("Target", &TutorialModule_QuestMarker::Target)
        .Field("Offset", &TutorialModule_QuestMarker::Offset)
        .Field("ShowDistanceText", &TutorialModule_QuestMarker::ShowDistanceText)
        .Field("questMarkerImage", &TutorialModule_QuestMarker::questMarkerImage)
        .Field("distanceText", &TutorialModule_QuestMarker::distanceText)
        .Field("Cam", &TutorialModule_QuestMarker::Cam)
        .Field("PlayerTransform", &TutorialModule_QuestMarker::PlayerTransform);
}

// For example 12.9 gives "12m" and 3e9 gives "2147483647m".
std::string TutorialModule_QuestMarker::DistanceLabel(float distance) {
    // Converting a value outside the integer's range is undefined, so clamp first.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // A double holds the largest 32-bit integer exactly; a float would round it up to 2147483648.
    const double d = distance;
    std::int64_t n = 0;
    if (d >= kMax)
        n = static_cast<std::int64_t>(kMax);
    else if (d > 0)
        n = static_cast<std::int64_t>(d);  // NaN fails both tests and stays 0
    return std::to_string(n) + "m";
}

void TutorialModule_QuestMarker::Start() {
    Init();
}

void TutorialModule_QuestMarker::Init() {
    // Authored references win; the searches here only fill empty ones.
    if (!questMarkerImage)
        if (platform::Image* image = Object().GetComponent<platform::Image>())
            questMarkerImage = *image;
    if (!distanceText)
        if (platform::Text* label = Object().GetComponentInChildren<platform::Text>())
            distanceText = *label;
    if (platform::Scene* scene = Object().GetScene(); scene && !scene->Roots().empty()) {
        platform::Camera* main = platform::Camera::MainIn(*scene);
        if (!Cam && main) Cam = *main;
        // Without an authored player the distance is measured from the main camera's object.
        if (!PlayerTransform && main) PlayerTransform = main->Object();
    }
    // Removes the authored text, so the label stays blank until a distance is measured, or for
    // good when ShowDistanceText is off.
    if (distanceText) distanceText->text.clear();
}

void TutorialModule_QuestMarker::Update() {
    if (IsActive && questMarkerImage) UpdateMarkerPosition();
}

// Uses questMarkerImage unchecked, because Update calls this only when it is set.
void TutorialModule_QuestMarker::UpdateMarkerPosition() {
    if (!Target) {
        TutorialManager::Log("Quest Marker (" + Object().name + ")  --> Target Null !", Object(),
                             DebugType::Error);
        return;
    }
    // Without a camera there is nothing to project through.
    if (!Cam) return;
    // Without a rectangle the size stays 0 and the clamp below lets the marker's position reach
    // the very edge.
    platform::Vec2 size{};
    if (platform::RectTransform* rect = questMarkerImage->GetRectTransform())
        size = rect->Rect().size;
    const float w = size.x, h = size.y;
    const platform::Vec2 screen = Cam->PixelSize();
    const float W = screen.x, H = screen.y;

    const platform::Vec3 target = Target->Position();
    platform::Vec3 s = Cam->WorldToScreenPoint(target + Offset);
    // A point behind the camera projects mirrored: send the marker to the opposite side.
    if (platform::Dot(target - Cam->Object().Position(), Cam->Object().Forward()) < 0)
        s.x = s.x < W * 0.5f ? W - w / 2 : w / 2;
    // The position is kept half the marker's size from each edge, so the whole image shows if it
    // is placed by its centre: 50 to 1030 in the same example.
    const float x = s.x < w / 2 ? w / 2 : (s.x > W - w / 2 ? W - w / 2 : s.x);
    const float y = s.y < h / 2 ? h / 2 : (s.y > H - h / 2 ? H - h / 2 : s.y);
    questMarkerImage->Object().SetPosition({x, y, 0});

    if (ShowDistanceText && distanceText) {
        const platform::SceneObject* from = PlayerTransform.Get();
        if (!from) return;
        // Measured to the target itself, without Offset, which only shifts where the marker is
        // drawn.
        distanceText->text = DistanceLabel(platform::Distance(from->Position(), target));
    }
}

}  // namespace dockyard
