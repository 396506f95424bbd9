#pragma once
// WebGL2 needs no function loader: the browser build's GL is OpenGL ES 3.0 as emscripten
// declares it, which is what the renderer already restricts itself to.
#include <GLES3/gl3.h>
