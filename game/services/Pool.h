// One pool of the pool service's authored list.
#pragma once

#include <string>

#include "platform/core/SceneObject.h"
#include "platform/data/Record.h"

namespace dockyard {

struct Pool {
    std::string Tag;
    platform::Ref<platform::SceneObject> ObjectTemplate;
    int ObjectCount = 0;

    static void Describe(platform::RecordBuilder<Pool>& r);
};

}  // namespace dockyard
