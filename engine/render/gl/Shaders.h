/*
 * Holds the shader bodies for lit meshes, their shadow map, outlines, the sky and sprites. Vertex
 * and fragment bodies meet through their `out` and `in` names, and the C++ side through uniform
 * names and attribute locations, so a rename has to be made on both sides. The shadow bodies fill
 * the depth that the lit fragment body later compares against. Lit surfaces are shaded in linear
 * light and encoded with a 2.2 power in the shader itself, while the unlit, flat, sky and sprite
 * paths write their colours without that conversion.
 */
#pragma once
// GLSL sources of the 3D renderer, written once for both GLSL 330 core and GLSL ES 300: the
// version line (and ES precision) is put in front when a program is built.
namespace Engine::GLShaders {

// Attribute location 2 is left out because the outline body reads its hull direction there, which
// lets one mesh layout serve both. The normal offset is added in world space after normalising, so
// `uNormalBias` is a world distance whatever the model's scale. It moves only the shadow lookup,
// not the drawn position, and works together with the depth bias subtracted in the fragment body.
inline constexpr const char* LitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vUv = aUv;
    // Sampling the shadow map a little off the surface keeps lit faces free of acne.
    vLight = uLightViewProj * vec4(world.xyz + vNormal * uNormalBias, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Built as it stands, the lit fragment program branches on its uniforms for the texture, the
// unlit colour and the shadow. With VARIANT defined (and TEXTURED, UNLIT, SHADOWED and
// SHADOW_TAPS, each 0 or a count) those are fixed when it is built: a software rasteriser runs
// both sides of a branch for every pixel, so the untaken work of a uniform branch still costs.
inline constexpr const char* LitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uAlbedo;  // uColor's rgb made linear once per draw, for untextured surfaces
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform float uSmoothness;
#ifdef VARIANT
#define HAS_TEXTURE (TEXTURED != 0)
#define IS_UNLIT (UNLIT != 0)
#define RECEIVES (SHADOWED != 0)
#define TAPS SHADOW_TAPS
uniform vec3 uEmissionLinear;  // uEmission made linear once per draw
#define EMISSION uEmissionLinear
#else
uniform int uHasTexture;
uniform int uUnlit;
uniform int uReceiveShadows;
uniform int uShadows;
uniform int uShadowTaps;
#define HAS_TEXTURE (uHasTexture != 0)
#define IS_UNLIT (uUnlit != 0)
#define RECEIVES (uShadows != 0 && uReceiveShadows != 0)
#define TAPS uShadowTaps
#define EMISSION ToLinear(uEmission)
#endif
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform float uShadowSpacing;
uniform float uDepthBias;  // in the map's depth (0..1 across its box)
uniform vec3 uCameraPos;
out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 ToSrgb(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }

float Visibility() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // A square grid of filtered taps (1, 2x2 or 4x4, the quality setting's): soft edges a few
    // texels wide. Each tap is itself a 2x2 comparison, so few taps already give a ramp.
    float sum = 0.0;
    float middle = float(TAPS - 1) * 0.5;
    for (int x = 0; x < TAPS; ++x)
        for (int y = 0; y < TAPS; ++y) {
            vec2 o = (vec2(float(x), float(y)) - middle) * uShadowTexel * uShadowSpacing;
            sum += texture(uShadowMap, vec3(p.xy + o, p.z - uDepthBias));
        }
    return sum / float(TAPS * TAPS);
}

void main() {
    vec4 base = uColor;
    if (HAS_TEXTURE) base *= texture(uTexture, vUv);
    if (IS_UNLIT) {
        fragColor = base;
        return;
    }
    vec3 albedo = HAS_TEXTURE ? ToLinear(base.rgb) : uAlbedo;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -uLightDir;
    vec3 v = normalize(uCameraPos - vWorld);
    float ndl = dot(n, l);
    // Wrapped diffuse: light reaches a little past the terminator, which reads as soft.
    float diffuse = clamp((ndl + 0.3) / 1.3, 0.0, 1.0);
    float vis = 1.0;
    if (RECEIVES) vis = Visibility();
    float shade = 1.0 - uShadowStrength * (1.0 - vis);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 80.0, uSmoothness)) * uSmoothness * 0.45 * step(0.0, ndl);
    float edge = 1.0 - max(dot(n, v), 0.0);
    float rim = edge * edge * edge * 0.18;
    vec3 color = albedo * (ambient * (1.0 + rim) + uLightColor * diffuse * shade) + uLightColor * spec * shade;
    color += EMISSION;
    // A gentle shoulder keeps bright colours saturated instead of clipping to white.
    color = color / (1.0 + 0.12 * color);
    fragColor = vec4(ToSrgb(color), base.a);
}
)";

// `uLightMVP` has to equal the lit body's `uLightViewProj` times the model matrix; otherwise the
// stored depths and the compared ones belong to different spaces and shadows shift.
inline constexpr const char* ShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMVP;
void main() { gl_Position = uLightMVP * vec4(aPos, 1.0); }
)";

// The colour is a constant because the shadow lookup reads depth, which the rasteriser writes from
// the vertex position.
inline constexpr const char* ShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Pushes each vertex out along its hull direction. The normal matrix may stretch that direction,
// so it is normalised and given back the length of `aHull`; a zero hull stays put instead of
// dividing by zero. The push grows with view depth to cancel perspective: with `uWidthPerDepth`
// 0.002 and a hull of length 1, it is 0.02 at depth 10 and 0.04 at depth 20. `uCameraForward` must
// be a unit vector for this, and the 0.1 floor keeps the push positive at or behind the camera.
inline constexpr const char* OutlineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec3 aHull;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform float uWidthPerDepth;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vec3 dir = uNormalMat * aHull;
    float len = length(dir);
    dir = len > 0.0 ? dir / len * length(aHull) : dir;
    // The rim keeps its width on screen whatever the distance.
    float depth = max(dot(world.xyz - uCameraPos, uCameraForward), 0.1);
    gl_Position = uViewProj * vec4(world.xyz + dir * uWidthPerDepth * depth, 1.0);
}
)";

// Takes no inputs, so it links with a vertex body that writes nothing but a position.
inline constexpr const char* FlatFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Needs no vertex buffer: drawing three vertices gives `p` of (0,0), (2,0) and (0,2), one triangle
// reaching from -1 to 3 in clip space that covers the whole viewport, with `vUv` running 0 to 1
// across the visible part. Depth lands exactly on the far plane, so against a buffer cleared to 1
// a depth test of "less" would reject it.
inline constexpr const char* SkyVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Blends two gradients that meet at `uHorizonHeight`, a fraction of the viewport's height from the
// bottom. With 0.5, a pixel at 0.25 is halfway up the lower part and gets equal shares of bottom
// and horizon. The noise depends only on the pixel's position, so it stays still between frames.
inline constexpr const char* SkyFragment = R"(
in vec2 vUv;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uHorizonHeight;
out vec4 fragColor;
void main() {
    float h = clamp(vUv.y, 0.0, 1.0);
    vec3 c = h < uHorizonHeight ? mix(uBottom, uHorizon, smoothstep(0.0, 1.0, h / uHorizonHeight))
                                : mix(uHorizon, uTop, smoothstep(0.0, 1.0, (h - uHorizonHeight) / (1.0 - uHorizonHeight)));
    // Half a step of noise hides the bands of a gentle gradient in 8 bits.
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColor = vec4(c + n / 255.0, 1.0);
}
)";

// Positions arrive in world space, with no model matrix, and colour is per vertex, so differently
// placed and tinted sprites can share a draw. Locations 1 and 2 mean other things here than in the
// mesh bodies, so the two need separate vertex layouts.
inline constexpr const char* SpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// In mode 0 the UVs must span 0 to 1 over the quad: alpha is full out to radius 0.55, half at
// 0.775 and zero from 1, which leaves the corners empty. Modes 0 and 1 scale alpha but not rgb, so
// blending has to multiply by source alpha. Any mode other than 0, 1 or 2 draws the tinted
// texture.
inline constexpr const char* SpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    if (uMode == 0) {
        // A soft round sprite.
        float r = length(vUv * 2.0 - 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.55, 1.0, r)));
    } else if (uMode == 1) {
        // A glyph: the atlas holds coverage.
        fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
    } else if (uMode == 2) {
        fragColor = vColor;
    } else {
        fragColor = vColor * texture(uTexture, vUv);
    }
}
)";

}  // namespace Engine::GLShaders
