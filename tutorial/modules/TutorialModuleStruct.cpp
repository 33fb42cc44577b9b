/*
 * Ties the three described names of a catalogue entry to its members, so data and struct meet only
 * here.
 */
#include "tutorial/modules/TutorialModuleStruct.h"

#include "platform/data/FieldReader.h"

namespace dockyard {

void TutorialModuleStruct::Describe(platform::RecordBuilder<TutorialModuleStruct>& r) {
    r.Field("Name", &TutorialModuleStruct::Name)
        .Field("WorldType", &TutorialModuleStruct::WorldType)
        .Field("TutorialModule", &TutorialModuleStruct::TutorialModule);
}

}  // namespace dockyard
