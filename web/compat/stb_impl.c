// The browser build compiles the stb functions the game calls from Debian's stb headers;
// the desktop links Debian's compiled stb library instead.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
