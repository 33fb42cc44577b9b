/*
 * Binds the names used for a waypoint's described data to its members, each string spelled as its
 * member.
 */
#include "tutorial/modules/HandPointStruct.h"

#include "platform/data/FieldReader.h"

namespace dockyard {

void HandPointStruct::Describe(platform::RecordBuilder<HandPointStruct>& r) {
    r.Field("Point", &HandPointStruct::Point)
        .Field("Offset", &HandPointStruct::Offset)
        .Field("HandEventType", &HandPointStruct::HandEventType);
}

}  // namespace dockyard
