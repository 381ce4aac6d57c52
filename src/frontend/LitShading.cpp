#include "frontend/LitShading.h"

#include <algorithm>
#include <string>

namespace kb {
namespace {

const char* const kLights = R"(
uniform int uPointCount;
uniform vec4 uPointPos[4];    // xyz, range
uniform vec3 uPointColor[4];
uniform vec4 uPointDir[4];    // a spotlight's direction, and the cosine of its cone's half angle (-2: all round)
vec3 pointLight(vec3 p, vec3 n) {
  vec3 light = vec3(0.0);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i].xyz - p;
    float dist = max(length(d), 1e-3);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    float cone = uPointDir[i].w < -1.5 ? 1.0 : smoothstep(uPointDir[i].w, uPointDir[i].w + 0.06, dot(-d / dist, uPointDir[i].xyz));
    light += uPointColor[i] * max(dot(n, d / dist), 0.0) * att * att * cone;
  }
  return light;
}
)";

// Lighting is worked out per vertex: the software renderer pays for every pixel's shader, and
// shapes this size look the same either way. Surfaces with a pattern (the ring's canvas) are
// large, so they are drawn from a mesh cut into cells small enough for the spotlights' pools;
// only their pattern and shadow are worked out per pixel.
// Each kind of surface reads only the outputs its fragment program names (the linker drops the
// rest and the code that makes them), and the fog and the alpha ride on the colours, so the
// rasteriser interpolates as little as it can a pixel: an unshadowed plain surface one colour, a
// shadowed one its light without the sun, the sun's share and the point in the shadow map.
const char* const kVertexPart = R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uEye;
uniform vec4 uFog;
out vec4 vColor;     // everything, fogged (rgb), and the alpha: a surface no shadow reaches
out vec4 vLit;       // everything but the sun, fogged, and the alpha
out vec3 vSun;       // what the sun adds where it is not in shadow, already dimmed by the fog
out vec3 vShadow;    // the point in the shadow map and its depth, less the bias (the sun is orthographic)
out vec4 vPatLit;    // a patterned surface: its light but the sun's (dimmed by the fog), and the fog
out vec4 vPatAll;    // the same with the sun's, for cells no shadow reaches
out vec2 vPattern;   // the ground position the pattern is drawn at
out vec3 vTint;      // a patterned surface's own colour
void shadePattern(vec4 w, vec3 n, vec4 color, float pattern) {
  gl_Position = uViewProj * w;
#ifdef DEPTH_ONLY
  return;  // the shadow map's pass places the vertex and nothing else
#endif
  // Looked up a little off the surface, so a face never shadows itself in stripes.
  vShadow = (uLightViewProj * (w + vec4(n * 0.04, 0.0))).xyz * 0.5 + 0.5 - vec3(0.0, 0.0, 0.0015);
  vec3 l = -uSunDir;
  float ndl = max(dot(n, l), 0.0);
  vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
  light += pointLight(w.xyz, n);
  vec3 v = normalize(uEye - w.xyz);
  float spec = ndl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.18 : 0.0;
  float fog = 1.0 - exp(-uFog.a * length(uEye - w.xyz));
  float clear = 1.0 - fog;
  vec3 base = color.rgb * light;
  vec3 sun = color.rgb * uSunColor * ndl + uSunColor * spec;
  vColor = vec4((base + sun) * clear + uFog.rgb * fog, color.a);
  vLit = vec4(base * clear + uFog.rgb * fog, color.a);
  vSun = sun * clear;
  // The pattern's colour is made per pixel, so the light goes out without the surface's colour
  // (the highlight as a share of it), and the cloth's broad scuffs ride on the colour.
  vec3 patternSun = (uSunColor * ndl + uSunColor * spec / max(color.rgb, vec3(0.02))) * clear;
  vPatLit = vec4(light * clear, fog);
  vPatAll = vec4(light * clear + patternSun, fog);
  if (pattern > 0.5) vSun = patternSun;
  vPattern = w.xz;
  vec2 q = w.xz;
  vTint = color.rgb * (0.94 + 0.035 * sin(q.x * 1.7 + 2.0 * sin(q.y * 0.9)) + 0.025 * sin(q.y * 2.3 - 1.5 * sin(q.x * 1.1)));
}
void shade(vec4 w, vec3 n, vec4 color) { shadePattern(w, n, color, 0.0); }
)";

// The sun's shadow is one look into the map, filtered by the hardware; on a patterned surface (the
// canvas, where the fighters' shadows fall) it is the mean of four looks a texel apart, so its edge
// is soft. The pattern's code is in that program only.
const char* const kFragmentPart = R"(
uniform sampler2DShadow uShadow;
uniform int uHasShadow;
uniform float uShadowTexel;
uniform vec4 uFog;
out vec4 oColor;
#ifdef PATTERN
in vec2 vPattern;
in vec3 vTint;
// The canvas: a woven cloth (its scuffs come from the vertices) with the ring's emblem at the
// centre and a border, at a point on the ground in metres from the ring's centre.
// The weave's waves are parabolas, within 0.06 of a sine (a third of a level here) at a fraction of
// its cost on the software renderer.
vec2 wave(vec2 a) {
  vec2 u = fract(a * 0.15915494 + 0.5) * 2.0 - 1.0;
  return 4.0 * u * (1.0 - abs(u));
}
// A cell of the canvas that neither reaches (EMBLEM_REACH from the centre, BORDER_FROM out along
// either axis) is drawn by a program built without that part: there it adds nothing.
vec3 canvas(vec2 q, vec3 cloth) {
  vec2 w = wave(q * 38.0);
  vec3 c = cloth * (0.975 + 0.025 * w.x * w.y);
#ifdef EMBLEM
  float r = length(q);
  float ring = smoothstep(1.7, 1.74, r) * (1.0 - smoothstep(1.9, EMBLEM_REACH, r));
  c = mix(c, vec3(0.55, 0.12, 0.1), ring * 0.7);
  float disc = 1.0 - smoothstep(1.3, 1.34, r);
  c = mix(c, vec3(0.2, 0.26, 0.5), disc * 0.45);
#endif
#ifdef BORDER
  float edge = smoothstep(BORDER_FROM, 4.8, max(abs(q.x), abs(q.y)));
  c = mix(c, vec3(0.1, 0.16, 0.4), edge);
#endif
  return c;
}
#endif
#ifndef UNSHADOWED
in vec3 vSun;
in vec3 vShadow;
float sunLit() {
  float lit = 1.0;
  if (uHasShadow == 1) {
    // Inside the map (its depth already less the bias): elsewhere nothing shadows.
    vec3 s = vShadow;
    if (all(greaterThan(s, vec3(0.0, 0.0, -0.0015))) && all(lessThan(s, vec3(1.0, 1.0, 1.0 - 0.0015)))) {
#ifdef PATTERN
      float o = uShadowTexel;
      lit = (texture(uShadow, vec3(s.xy + vec2(o, o), s.z)) + texture(uShadow, vec3(s.xy + vec2(-o, o), s.z)) +
             texture(uShadow, vec3(s.xy + vec2(o, -o), s.z)) + texture(uShadow, vec3(s.xy + vec2(-o, -o), s.z))) * 0.25;
#else
      lit = texture(uShadow, s);
#endif
    }
  }
  return lit;
}
#endif
#if defined(PATTERN) && defined(UNSHADOWED)
in vec4 vPatAll;
void main() { oColor = vec4(vPatAll.rgb * canvas(vPattern, vTint) + uFog.rgb * vPatAll.a, 1.0); }
#elif defined(PATTERN)
in vec4 vPatLit;
void main() { oColor = vec4((vPatLit.rgb + vSun * sunLit()) * canvas(vPattern, vTint) + uFog.rgb * vPatLit.a, 1.0); }
#elif defined(UNSHADOWED)
in vec4 vColor;
void main() { oColor = vColor; }
#else
in vec4 vLit;
void main() { oColor = vec4(vLit.rgb + vSun * sunLit(), vLit.a); }
#endif
)";

}  // namespace

const std::string& litVertexCommon() {
  static const std::string s = std::string(kLights) + kVertexPart;
  return s;
}

std::string depthOnly(const std::string& vertexSource) { return "#define DEPTH_ONLY\n" + vertexSource; }

const std::string& litFragment() {
  static const std::string s = kFragmentPart;
  return s;
}

const std::string& unshadowedFragment() {
  static const std::string s = std::string("#define UNSHADOWED\n") + kFragmentPart;
  return s;
}

std::string patternFragment(bool shadowed, int parts) {
  std::string defines = "#define PATTERN\n";
  if (!shadowed) defines += "#define UNSHADOWED\n";
  if (parts & kCanvasEmblem) defines += "#define EMBLEM\n#define EMBLEM_REACH " + std::to_string(kEmblemReach) + "\n";
  if (parts & kCanvasBorder) defines += "#define BORDER\n#define BORDER_FROM " + std::to_string(kBorderFrom) + "\n";
  return defines + kFragmentPart;
}

int canvasParts(const Vec2& lo, const Vec2& hi) {
  // A centimetre to spare: the interpolated ground position may stray a hair past the cell.
  constexpr float kSpare = 0.01f;
  const Vec2 nearest = glm::clamp(Vec2(0.0f), lo, hi);
  const Vec2 farthest = glm::max(glm::abs(lo), glm::abs(hi));
  int parts = 0;
  if (glm::length(nearest) < kEmblemReach + kSpare) parts |= kCanvasEmblem;
  if (std::max(farthest.x, farthest.y) > kBorderFrom - kSpare) parts |= kCanvasBorder;
  return parts;
}

const char* const kDepthFragment = R"(
void main() {}
)";

int shapePattern(const std::string& name) { return name == "canvas" ? 1 : 0; }

}  // namespace kb
