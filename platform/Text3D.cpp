#include "platform/Text3D.h"

// Text3D is data only; the renderer draws it at the object's world transform.
