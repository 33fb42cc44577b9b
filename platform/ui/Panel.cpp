#include "platform/ui/Panel.h"

// Panel is a marker; showing and hiding is the object's active flag.
