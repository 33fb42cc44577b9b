#include "game/lifecycle/SocialSdkInitializer.h"

#include "platform/core/Log.h"
#include "platform/services/Services.h"

namespace dockyard {

void SocialSdkInitializer::OnCreate() {
    platform::SocialSdk& sdk = platform::Services::Social();
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The callback may come later; fetch the SDK afresh then, as an installed one may differ.
    sdk.Initialize([] {
        platform::SocialSdk& now = platform::Services::Social();
        if (now.IsInitialized())
            now.ActivateApp();
        else
            platform::Log::Info("Failed to Initialize the " + now.Name() + " SDK");
    });
}

}  // namespace dockyard
