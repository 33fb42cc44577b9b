#include "platform/RawImage.h"

// RawImage is data only; the renderer reads its texture, colour and rectangle.
