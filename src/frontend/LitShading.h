#pragma once
// The lighting every lit program of the 3D view shares, as GLSL: a vertex program declares what it
// needs, works out its world position, normal and colour, and calls shade() (or shadePattern() for
// a surface with a pattern, such as the ring's canvas); the fragment program is the same for all
// (the sun with a soft shadow, sky and ground, point lights and spotlights, fog).
#include <string>

#include "platform/core/Math.h"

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
// The canvas's pattern in parts: the weave everywhere, the emblem round the centre, the border
// along the edges. The software renderer runs every instruction of a program at every pixel, so
// each cell of the canvas is drawn by a program built with only the parts that reach it.
constexpr int kCanvasEmblem = 1, kCanvasBorder = 2, kCanvasWhole = kCanvasEmblem | kCanvasBorder;
// How far from the ring's centre the emblem reaches, and where the border starts along each
// axis, in metres on the ground.
constexpr float kEmblemReach = 1.94f, kBorderFrom = 4.75f;
// The fragment program of patterned surfaces (shapePattern() > 0) with these parts of the
// pattern, with the softer shadow or (`shadowed` false) without the sun's shadow.
std::string patternFragment(bool shadowed, int parts);
// The parts of the canvas's pattern that reach the ground rectangle lo..hi (x, z in metres from
// the ring's centre).
int canvasParts(const Vec2& lo, const Vec2& hi);
extern const char* const kDepthFragment;

// The patterns a Shape may carry, as the shaders number them.
int shapePattern(const std::string& name);

}  // namespace kb
