// A scene service with no behaviour of its own yet: the place an advertising SDK plugs in.
#pragma once

#include "game/base/Manager.h"

namespace dockyard {

class AdsController : public Manager<AdsController> {};

}  // namespace dockyard
