// The framework's callback lists. Each is a multicast list of target-and-method entries (or
// callables): adding appends, removing drops the last equal entry, invoking calls every entry
// over a snapshot taken at the start, so an entry may add or remove entries (a distance check
// takes itself off) without touching the invocation in progress.
#pragma once

#include <string>

#include "platform/core/Action.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace dockyard {

using StandardAction = platform::Action<>;
using StringAction = platform::Action<const std::string&>;
// Declared beside the others for authored scripts; nothing in the framework invokes them.
using FloatAction = platform::Action<float>;
using IntAction = platform::Action<int>;
using ObjectAction = platform::Action<platform::Ref<platform::SceneObject>>;

}  // namespace dockyard
