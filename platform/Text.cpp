#include "platform/Text.h"

// Text is data only; the renderer lays out the glyphs in the element's rectangle.
