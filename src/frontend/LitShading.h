#pragma once
// The lighting every lit program of the 3D view shares, as GLSL: a vertex program declares what it
// needs, works out its world position, normal and colour, and calls shade() (or shadePattern() for
// a surface with a pattern, such as the ring's canvas); the fragment program is the same for all
// (the sun with a soft shadow, sky and ground, point lights and spotlights, fog).
#include <string>

namespace kb {


// Uniforms, outputs and `void shade(vec4 world, vec3 normal, vec4 color)`, which also sets
// gl_Position.
const std::string& litVertexCommon();
// A vertex program built on litVertexCommon() for the shadow map's depth pass: shade() only places
// the vertex (the software renderer would run the whole lighting otherwise, a branch on a uniform
// included).
std::string depthOnly(const std::string& vertexSource);
const std::string& litFragment();
// The same without the sun's shadow, for surfaces out of the shadows' reach.
const std::string& unshadowedFragment();
// The fragment program of patterned surfaces (shapePattern() > 0): the pattern and a softer shadow.
const std::string& patternFragment();
const std::string& unshadowedPatternFragment();
extern const char* const kDepthFragment;

// The patterns a Shape may carry, as the shaders number them.
int shapePattern(const std::string& name);

}  // namespace kb
