#pragma once
// The lighting every lit program of the 3D view shares, as GLSL: a vertex program declares what it
// needs, works out its world position, normal and colour, and calls shade(); the fragment program
// is the same for all (sun with its shadow map, sky and ground, point lights, fog).
namespace kb {

// Uniforms, outputs and `void shade(vec4 world, vec3 normal, vec4 color)`, which also sets
// gl_Position. With uLit = 0 (the shadow map's depth pass) it only places the vertex.
extern const char* const kLitVertexCommon;
extern const char* const kLitFragment;
extern const char* const kDepthFragment;

}  // namespace kb
