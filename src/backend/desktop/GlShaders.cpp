#include "backend/desktop/GlShaders.h"

namespace ns::shaders {

namespace {
#define NS_GLSL_LIGHTING                                                                           \
  "#ifndef MAX_LIGHTS\n#define MAX_LIGHTS 8\n#endif\n"                                             \
  "uniform vec3 uAmbient;\n"                                                                       \
  "layout(std140) uniform LightBlock {\n"                                                          \
  "  vec4 uLightPos[128];\n"   /* xyz, 1 / range^2 (0: a sun) */                                   \
  "  vec4 uLightDir[128];\n"   /* xyz travel direction, cos of the cone (-2: all round) */         \
  "  vec4 uLightColor[128];\n" /* rgb times intensity, 1 / the cone's fade */                      \
  "};\n"                                                                                           \
  "uniform highp usampler2D uLightGrid;\n"                                                         \
  "uniform vec4 uGrid;\n" /* origin x, origin z, 1 / cell size */                                  \
  "uniform ivec2 uGridSize;\n"                                                                     \
  "#ifdef PARTICLE\n"                                                                              \
  "float Facing(vec3 n, vec3 L) { return 0.8; }\n"                                                 \
  "#else\n"                                                                                        \
  "float Facing(vec3 n, vec3 L) { return max(dot(n, L), 0.0); }\n"                                 \
  "#endif\n"                                                                                       \
  "vec3 Lamp(uint id, vec3 p, vec3 n) {\n"                                                         \
  "  int i = int(id);\n"                                                                           \
  "  vec4 P = uLightPos[i];\n"                                                                     \
  "  vec4 D = uLightDir[i];\n"                                                                     \
  "  vec4 C = uLightColor[i];\n"                                                                   \
  "  vec3 d = mix(P.xyz - p, -D.xyz, step(P.w, 0.0));\n"                                           \
  "  float d2 = dot(d, d);\n"                                                                      \
  "  float w = clamp(1.0 - d2 * P.w, 0.0, 1.0);\n"                                                 \
  "  vec3 L = d * inversesqrt(max(d2, 1e-6));\n"                                                   \
  "  float cone = clamp((dot(-L, D.xyz) - D.w) * C.w, 0.0, 1.0);\n"                                \
  "  return C.rgb * (w * w * cone * Facing(n, L));\n"                                              \
  "}\n" /* The cell's first MAX_LIGHTS places, each a lamp or the dark one: a fixed run with no    \
           test, no break and no local array, which a software rasteriser runs far faster. */      \
  "vec3 Lighting(vec3 p, vec3 n) {\n"                                                              \
  "  vec3 sum = uAmbient;\n"                                                                       \
  "  ivec2 c = ivec2(floor((p.xz - uGrid.xy) * uGrid.z));\n" /* Past the grid every lamp is out of \
                                                                reach, and the edge cell still     \
                                                                holds the suns. */                 \
  "  c = clamp(c, ivec2(0), uGridSize - 1);\n"                                                     \
  "  uvec4 a = texelFetch(uLightGrid, ivec2(c.x * 2, c.y), 0);\n"                                  \
  "  sum += Lamp(a.x, p, n);\n"                                                                    \
  "#if MAX_LIGHTS > 1\n  sum += Lamp(a.y, p, n);\n#endif\n"                                        \
  "#if MAX_LIGHTS > 2\n  sum += Lamp(a.z, p, n);\n#endif\n"                                        \
  "#if MAX_LIGHTS > 3\n  sum += Lamp(a.w, p, n);\n#endif\n"                                        \
  "#if MAX_LIGHTS > 4\n"                                                                           \
  "  uvec4 b = texelFetch(uLightGrid, ivec2(c.x * 2 + 1, c.y), 0);\n"                              \
  "  sum += Lamp(b.x, p, n);\n"                                                                    \
  "#if MAX_LIGHTS > 5\n  sum += Lamp(b.y, p, n);\n#endif\n"                                        \
  "#if MAX_LIGHTS > 6\n  sum += Lamp(b.z, p, n);\n#endif\n"                                        \
  "#if MAX_LIGHTS > 7\n  sum += Lamp(b.w, p, n);\n#endif\n"                                        \
  "#endif\n"                                                                                       \
  "  return sum;\n"                                                                                \
  "}\n"
}  // namespace

const char* const kSceneVS =
    "precision highp float;\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec2 aUV;\n"
    "layout(location = 3) in vec4 aColor;\n"
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uModel;\n"
    "uniform mat3 uNormalMat;\n"
    "uniform vec2 uTexScale;\n"
    "out vec3 vWorld;\n"
    "out vec3 vNormal;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    // A particle is small and scatters light whichever way it faces: its light is the same
    // all over it, so it is worked out once a corner instead of once a pixel.
    "#if defined(LIT) && defined(PARTICLE)\n" NS_GLSL_LIGHTING
    "out vec3 vLight;\n"
    "#endif\n"
    "void main() {\n"
    "  vec4 world = uModel * vec4(aPos, 1.0);\n"
    "#if defined(LIT) && defined(PARTICLE)\n"
    "  vLight = Lighting(world.xyz, vec3(0.0, 1.0, 0.0));\n"
    "#endif\n"
    "  vWorld = world.xyz;\n"
    "  vNormal = normalize(uNormalMat * aNormal);\n"
    "  vUV = aUV * uTexScale;\n"
    "  vColor = aColor;\n"
    "  gl_Position = uViewProj * world;\n"
    "}\n";

const char* const kSceneFS =
    "precision highp float;\n"
    "in vec3 vWorld;\n"
    "in vec3 vNormal;\n"
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec4 uColor;\n"
    "uniform vec3 uEmission;\n"
    "uniform vec3 uCamPos;\n"
    "uniform vec4 uFog;\n"  // rgb, density (0: no fog)
    "#if defined(LIT) && defined(PARTICLE)\n"
    "in vec3 vLight;\n"
    "#elif defined(LIT)\n" NS_GLSL_LIGHTING
    "#endif\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec4 base = uColor * vColor * texture(uTex, vUV);\n"
    "#ifdef PARTICLE\n"
    // Particles are soft round spots on their quads. Lit ones scatter the light that reaches
    // them whatever way they face (Facing() in the lighting).
    "  vec2 q = vUV * 2.0 - 1.0;\n"
    "  float soft = clamp(1.0 - dot(q, q), 0.0, 1.0);\n"
    "  base.a *= soft * soft;\n"
    "  if (base.a < 0.004) discard;\n"
    "#endif\n"
    "  vec3 col;\n"
    "#if defined(LIT) && defined(PARTICLE)\n"
    "  col = base.rgb * vLight + uEmission;\n"
    "#elif defined(LIT)\n"
    "  vec3 n = normalize(vNormal);\n"
    "  col = base.rgb * Lighting(vWorld, n) + uEmission;\n"
    "#else\n"
    "  col = base.rgb + uEmission;\n"
    "#endif\n"
    "  if (uFog.w > 0.0) {\n"
    "    float f = length(vWorld - uCamPos) * uFog.w;\n"
    "    col = mix(uFog.rgb, col, exp(-f * f));\n"
    "  }\n"
    "  fragColor = vec4(col, base.a);\n"
    "}\n";

const char* const kMaskVS =
    "precision highp float;\n"
    "layout(location = 0) in vec3 aPos;\n"
    "uniform mat4 uViewProj;\n"
    "uniform mat4 uModel;\n"
    "void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }\n";

const char* const kMaskFS =
    "precision mediump float;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(1.0); }\n";

const char* const kFullscreenVS =
    "precision highp float;\n"
    "out vec2 vUV;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "  vUV = p;\n"
    "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* const kOutlineFS =
    "precision highp float;\n"
    "uniform sampler2D uMask;\n"
    "uniform vec4 uColor;\n"
    "uniform vec2 uTexel;\n"
    "uniform float uWidth;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "  vec2 uv = gl_FragCoord.xy * uTexel;\n"
    "  if (texture(uMask, uv).r > 0.5) discard;\n"
    "  float m = 0.0;\n"
    "  for (int i = 0; i < 12; ++i) {\n"
    "    float a = float(i) * 0.5235988;\n"
    "    vec2 d = vec2(cos(a), sin(a)) * uTexel;\n"
    "    m = max(m, texture(uMask, uv + d * uWidth).r);\n"
    "    m = max(m, texture(uMask, uv + d * (uWidth * 0.5)).r);\n"
    "  }\n"
    "  if (m < 0.01) discard;\n"
    "  fragColor = vec4(uColor.rgb, uColor.a * m);\n"
    "}\n";

const char* const kPostFS =
    "precision highp float;\n"
    "in vec2 vUV;\n"
    "uniform sampler2D uScene;\n"
    "uniform vec2 uTexel;\n"
    "uniform float uTime;\n"
    "uniform float uBrightness;\n"
    "uniform vec3 uWave;\n"  // amplitude, frequency, speed
    "uniform float uSaturation;\n"
    "uniform float uContrast;\n"
    "uniform vec3 uTint;\n"
    "uniform vec2 uVignette;\n"  // intensity, radius
    "uniform float uNoise;\n"
    "uniform float uDistortion;\n"
    "uniform sampler2D uOverlayTex;\n"
    "uniform vec4 uOverlay;\n"  // colour of the full-screen picture under the interface
    "uniform highp sampler2D uRows;\n"
    "out vec4 fragColor;\n"
    "float Hash(vec2 p) {\n"
    "  vec3 q = fract(vec3(p.xyx) * 0.1031);\n"
    "  q += dot(q, q.yzx + 33.33);\n"
    "  return fract((q.x + q.y) * q.z);\n"
    "}\n"
    // The camera's image after the passes that come before the VHS look. Brightness is per
    // pixel and the wave only moves where we read, so both fold into the read itself.
    "vec2 Wave(vec2 uv) {\n"
    "#ifdef WAVE\n"
    "  float ph = uTime * uWave.z;\n"
    "  uv += vec2(sin(uv.y * uWave.y + ph), cos(uv.x * uWave.y + ph * 0.8)) * uWave.x;\n"
    "#endif\n"
    "  return uv;\n"
    "}\n"
    // `uv` has been through Wave() already: the wave is smooth enough that the few texels the
    // tape look reads around a pixel share its displacement.
    // A scene drawn at the window's size is read by plain fetches of whole pixels, the wave's
    // too (it moves the picture by whole pixels): no filtering to pay for on a software
    // rasteriser. A scene drawn smaller is scaled up here, filtered.
    "vec3 Bright(vec3 c) {\n"
    "#ifdef BRIGHTNESS\n"
    "  c = min(c * uBrightness, vec3(1.0));\n"
    "#endif\n"
    "  return c;\n"
    "}\n"
    "vec3 SrcNearest(vec2 uv) {\n"
    "  ivec2 size = textureSize(uScene, 0);\n"
    "  return Bright(\n"
    "      texelFetch(uScene, clamp(ivec2(floor(uv * vec2(size))), ivec2(0), size - 1), 0).rgb);\n"
    "}\n"
    "vec3 Src(vec2 uv) {\n"
    "#ifdef SCALED\n"
    "  return Bright(texture(uScene, uv).rgb);\n"
    "#else\n"
    "  return SrcNearest(uv);\n"
    "#endif\n"
    "}\n"
    // Blended as the interface would blend it, just before the interface is drawn.
    "vec3 Overlay(vec3 c) {\n"
    "#ifdef OVERLAY\n"
    "  vec4 o = uOverlay * texture(uOverlayTex, vUV);\n"
    "  c = mix(c, o.rgb, o.a);\n"
    "#endif\n"
    "  return c;\n"
    "}\n"
    "void main() {\n"
    "#ifdef VHS\n"
    "  vec2 uv = vUV;\n"
    "  float t = uTime;\n"
    // Tape wobble, a slow sway of the lines plus a tracking band that rolls up the picture,
    // worked out once a line (VhsRows): the line's shift, its brightness, its tear hash.
    "  int line = int(gl_FragCoord.y);\n"
    "  vec4 row = texelFetch(uRows, ivec2(line % 256, line / 256), 0);\n"
    // A strong jump of a glitch loses the tape's hold for a moment: the picture rolls up or
    // down a little and the black bar between two frames shows at the seam.
    // Its own variant: a software rasteriser would run the glitch's work under a mask on
    // every frame otherwise.
    "#ifdef GLITCH\n"
    "  float hold = smoothstep(0.15, 0.5, abs(uDistortion));\n"
    "  uv.y = fract(uv.y + sign(uDistortion) * hold * 0.06);\n"
    "#endif\n"
    // The tape shifts whole lines by whole pixels.
    "  uv.x += row.x;\n"
    // Colour bleeding: the chroma of a tape smears sideways against the luma.
    "  float bleed = uTexel.x * floor(1.5 + 6.0 * uDistortion);\n"
    "  uv = Wave(uv);\n"
    "  vec3 mid = Src(uv);\n"
    // The smeared colour is blurry anyway: its two reads need no filtering when scaling up.
    "  vec3 col =\n"
    "      vec3(SrcNearest(uv + vec2(bleed, 0.0)).r, mid.g, SrcNearest(uv - vec2(bleed, 0.0)).b);\n"
    "  float luma = dot(col, vec3(0.299, 0.587, 0.114));\n"
    "  col = mix(vec3(luma), col, uSaturation);\n"
    "  col = (col - 0.5) * uContrast + 0.5;\n"
    "  col *= uTint;\n"
    "  col *= row.y;\n"
    "  col += (Hash(gl_FragCoord.xy + fract(t * 7.13) * 419.0) - 0.5) * uNoise;\n"
    "#ifdef GLITCH\n"
    "  {\n"
    "    float edge = min(uv.y, 1.0 - uv.y);\n"
    "    col *= 1.0 - hold * (1.0 - smoothstep(0.0, 0.02, edge));\n"
    // Tracking noise: a few thin bright streaks tear across the lines while the tape slips.
    "    float h = row.z;\n"
    "    float piece = Hash(vec2(floor(vUV.y * 140.0) + 0.5, floor(vUV.x * 4.0 + h * 4.0)));\n"
    "    float tear = step(1.0 - 0.16 * abs(uDistortion), h) * step(0.45, piece);\n"
    "    col += tear * Hash(gl_FragCoord.xy * 0.37 + t) * 0.6;\n"
    "  }\n"
    "#endif\n"
    "  float r = length(vUV - 0.5) * 1.41421356;\n"
    "  col *= 1.0 - uVignette.x * smoothstep(uVignette.y - 0.45, uVignette.y + 0.25, r);\n"
    "  fragColor = vec4(Overlay(clamp(col, 0.0, 1.0)), 1.0);\n"
    "#else\n"
    "  fragColor = vec4(Overlay(Src(Wave(vUV))), 1.0);\n"
    "#endif\n"
    "}\n";

const char* const kFxaaFS =
    "precision highp float;\n"
    "in vec2 vUV;\n"
    "uniform sampler2D uTex;\n"
    "uniform vec2 uTexel;\n"
    "out vec4 fragColor;\n"
    "float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }\n"
    "void main() {\n"
    // The neighbours sit on texel centres: plain fetches, no filtering to pay for.
    "  ivec2 px = ivec2(gl_FragCoord.xy);\n"
    "  ivec2 hi = textureSize(uTex, 0) - 1;\n"
    "  vec3 m = texelFetch(uTex, px, 0).rgb;\n"
    "  float lM = Luma(m);\n"
    "  float lNW = Luma(texelFetch(uTex, clamp(px + ivec2(-1, 1), ivec2(0), hi), 0).rgb);\n"
    "  float lNE = Luma(texelFetch(uTex, clamp(px + ivec2(1, 1), ivec2(0), hi), 0).rgb);\n"
    "  float lSW = Luma(texelFetch(uTex, clamp(px + ivec2(-1, -1), ivec2(0), hi), 0).rgb);\n"
    "  float lSE = Luma(texelFetch(uTex, clamp(px + ivec2(1, -1), ivec2(0), hi), 0).rgb);\n"
    "  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));\n"
    "  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));\n"
    // Flat areas, most of the picture, keep their pixel.
    "  if (lMax - lMin < max(0.0625, lMax * 0.125)) { fragColor = vec4(m, 1.0); return; }\n"
    "  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));\n"
    "  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);\n"
    "  float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);\n"
    "  dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uTexel;\n"
    "  vec3 a = 0.5 * (texture(uTex, vUV - dir * (1.0 / 6.0)).rgb +\n"
    "                  texture(uTex, vUV + dir * (1.0 / 6.0)).rgb);\n"
    "  vec3 b = a * 0.5 + 0.25 * (texture(uTex, vUV - dir * 0.5).rgb +\n"
    "                             texture(uTex, vUV + dir * 0.5).rgb);\n"
    "  float lB = Luma(b);\n"
    "  fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);\n"
    "}\n";

const char* const kUiVS =
    "precision highp float;\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUV;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in float aMode;\n"
    "layout(location = 4) in vec3 aLocalFill;\n"
    "uniform vec2 uScreen;\n"
    "out vec2 vUV;\n"
    "out vec4 vColor;\n"
    "out vec2 vLocal;\n"
    "flat out int vMode;\n"
    "flat out float vFill;\n"
    "void main() {\n"
    "  vUV = aUV;\n"
    "  vLocal = aLocalFill.xy;\n"
    "  vFill = aLocalFill.z;\n"
    "  vColor = aColor;\n"
    "  vMode = int(aMode + 0.5);\n"
    "  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* const kUiFS =
    "precision highp float;\n"
    "in vec2 vUV;\n"
    "in vec4 vColor;\n"
    "in vec2 vLocal;\n"
    "flat in int vMode;\n"
    "flat in float vFill;\n"
    "uniform sampler2D uTex;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    // Radial fill: the part shown runs clockwise from the top.
    "  if (vFill < 1.0) {\n"
    "    vec2 d = vLocal - 0.5;\n"
    "    float a = atan(d.x, d.y) / 6.2831853;\n"
    "    if (fract(a + 1.0) > vFill) discard;\n"
    "  }\n"
    "  if (vMode == 0) {\n"
    "    fragColor = vColor;\n"
    "  } else if (vMode == 1) {\n"
    "    fragColor = vColor * texture(uTex, vUV);\n"
    "  } else {\n"
    // Glyphs are signed distance fields: sharp at any size.
    "    float d = texture(uTex, vUV).a;\n"
    "    float w = max(fwidth(d) * 0.7, 0.01);\n"
    "    fragColor = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));\n"
    "  }\n"
    "}\n";

#undef NS_GLSL_LIGHTING

}  // namespace ns::shaders
