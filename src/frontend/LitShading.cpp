#include "frontend/LitShading.h"

namespace kb {

// Lighting is worked out per vertex: the software renderer pays for every pixel's shader, and
// shapes this size look the same either way.
const char* const kLitVertexCommon = R"(
uniform int uLit;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform int uPointCount;
uniform vec4 uPointPos[4];
uniform vec3 uPointColor[4];
uniform vec3 uEye;
uniform vec4 uFog;
out vec3 vBase;     // colour lit by everything but the sun
out vec3 vSun;      // what the sun adds where it is not in shadow
out float vFog;
out float vAlpha;
out vec4 vShadow;
void shade(vec4 w, vec3 n, vec4 color) {
  gl_Position = uViewProj * w;
  vAlpha = color.a;
  if (uLit == 0) {
    vShadow = vec4(0.0);
    vBase = vec3(0.0);
    vSun = vec3(0.0);
    vFog = 0.0;
    return;
  }
  // Looked up a little off the surface, so a face never shadows itself in stripes.
  vShadow = uLightViewProj * (w + vec4(n * 0.04, 0.0));
  vec3 l = -uSunDir;
  float ndl = max(dot(n, l), 0.0);
  vec3 light = mix(uGround, uSky, n.y * 0.5 + 0.5);
  for (int i = 0; i < uPointCount; ++i) {
    vec3 d = uPointPos[i].xyz - w.xyz;
    float dist = max(length(d), 1e-3);
    float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
    light += uPointColor[i] * max(dot(n, d / dist), 0.0) * att * att;
  }
  vec3 v = normalize(uEye - w.xyz);
  float spec = ndl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), 24.0) * 0.18 : 0.0;
  vBase = color.rgb * light;
  vSun = color.rgb * uSunColor * ndl + uSunColor * spec;
  vFog = 1.0 - exp(-uFog.a * length(uEye - w.xyz));
}
)";

const char* const kLitFragment = R"(
in vec3 vBase;
in vec3 vSun;
in float vFog;
in float vAlpha;
in vec4 vShadow;
uniform sampler2DShadow uShadow;
uniform int uHasShadow;
uniform vec4 uFog;
out vec4 oColor;
void main() {
  float lit = 1.0;
  if (uHasShadow == 1) {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (all(greaterThan(s, vec3(0.0))) && all(lessThan(s, vec3(1.0))))
      lit = texture(uShadow, vec3(s.xy, s.z - 0.0015));
  }
  oColor = vec4(mix(vBase + vSun * lit, uFog.rgb, vFog), vAlpha);
}
)";

const char* const kDepthFragment = R"(
void main() {}
)";

}  // namespace kb
