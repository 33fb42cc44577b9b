#include "app/session/RenderSettings.h"

#include "game/services/Settings.h"

namespace dockyard {

platform::DrawOptions CurrentDrawOptions() {
    platform::DrawOptions options;
    options.colorBlindSymbols = Settings::ColorBlind();
    // 24 pixels of the 1080 x 1920 reference, on a passenger as on a boat.
    options.symbolMinScreenShare = 24.0f / 1920;
    return options;
}

}  // namespace dockyard
