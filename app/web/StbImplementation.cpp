// Debian's stb package compiles these into its library for native programs; the browser
// build, which cannot link that library, compiles them here.
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
