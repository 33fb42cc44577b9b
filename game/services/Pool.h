// One pool of the pool service's authored list.
#pragma once

#include <string>

#include "platform/Record.h"
#include "platform/SceneObject.h"

namespace dockyard {

struct Pool {
    std::string Tag;
    platform::Ref<platform::SceneObject> ObjectTemplate;
    int ObjectCount = 0;

    static void Describe(platform::RecordBuilder<Pool>& r) {
        r.Field("Tag", &Pool::Tag)
            .Field("ObjectTemplate", &Pool::ObjectTemplate)
            .Field("ObjectCount", &Pool::ObjectCount);
    }
};

}  // namespace dockyard
