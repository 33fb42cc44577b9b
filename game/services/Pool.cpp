/*
 * Binds a pool entry's tag, template and count to the field names its record is described by.
 */
#include "game/services/Pool.h"

#include "platform/data/FieldReader.h"

namespace dockyard {

void Pool::Describe(platform::RecordBuilder<Pool>& r) {
    r.Field("Tag", &Pool::Tag)
        .Field("ObjectTemplate", &Pool::ObjectTemplate)
        .Field("ObjectCount", &Pool::ObjectCount);
}

}  // namespace dockyard
