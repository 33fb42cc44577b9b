/*
 * Builds fresh draw options on each call, taking the colour-blind flag from Settings.
 */
#include "app/RenderSettings.h"

#include "game/services/Settings.h"

namespace dockyard {

platform::DrawOptions CurrentDrawOptions() {
    platform::DrawOptions options;
    options.colorBlindSymbols = Settings::ColorBlind();
    return options;
}

}  // namespace dockyard
