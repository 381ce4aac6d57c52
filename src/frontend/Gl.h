#pragma once
// The OpenGL the frontend draws with: OpenGL ES 3.0 calls only, so one renderer runs on a desktop
// (a 3.3 core or an ES 3.0 context through libepoxy) and in a browser (WebGL2).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace kb {

// Whether the current context is OpenGL ES (WebGL2 is): shaders then take the ES version header.
bool glIsEs();

// The first lines of every shader for the current context: "#version 330 core" on desktop OpenGL,
// "#version 300 es" with default precisions on ES.
const char* glslHeader();

}  // namespace kb
