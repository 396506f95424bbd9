// The TrueType parser's implementation, built with the fuzz target's instrumentation.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
