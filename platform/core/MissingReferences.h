// What the step guards make of a missing reference (a Ref used while empty or after its target
// was destroyed). A broken authored reference fails the same step every frame; one unnamed
// line per frame buries the log and says nothing of where to look. Instead:
//   - the first failure of a component's step logs one error naming the class, the step and
//     the field that holds the handle: `UIManager.Update: field "TimeText": use of a reference
//     to a destroyed object (repeats are counted)`; "(field unknown)" when no registered field
//     of the component holds it (the handle came from elsewhere, or the class registers none);
//   - later failures of the same component and step are only counted;
//   - when the component is destroyed (for the components still alive at the end of a run:
//     when the run clears its scene) one line gives the count of repeats, when there were any:
//     `UIManager.Update: field "TimeText": missing reference repeated 59 more times`.
// The counts are a runtime part: a Runtime::Reset forgets them unreported.
#pragma once

#include <string>

#include "platform/core/Ref.h"

namespace platform {

class Component;

class MissingReferences {
public:
    static void Report(Component& component, const char* step, const MissingReference& error);
    // Logs the repeats counted for `component` and forgets it; the scene calls it as the
    // component is destroyed.
    static void Settle(const Component& component);

    // The name of the first registered field of `component` that holds `handle` (a field
    // that is a reference, a list of them, or an event or record with references inside), or
    // an empty string. An empty handle matches the first field holding an empty reference.
    static std::string FieldHolding(Component& component, SlotId handle);
};

}  // namespace platform
