#pragma once

// GLSL ES 3.00 sources shared by the desktop and the web builds. GlProgram adds the version
// line and the variant's defines in front of each.
namespace ns::shaders {

// Lamps that light one pixel, the strongest of its floor cell first. Past five the lamps of
// the level add next to nothing while every one costs a loop turn on every pixel.
inline constexpr int kMaxLightsHigh = 5;
// The cheap quality level.
inline constexpr int kMaxLightsLow = 3;

// Scene geometry. Variants: LIT (Standard) or not (Unlit, Emissive), PARTICLE; MAX_LIGHTS
// bounds the lamps per surface.
extern const char* const kSceneVS;
extern const char* const kSceneFS;
// Solid coverage of outlined objects, for the outline ring.
extern const char* const kMaskVS;
extern const char* const kMaskFS;
// Full-screen triangle used by every image pass.
extern const char* const kFullscreenVS;
extern const char* const kOutlineFS;
// Brightness, wave distortion and the VHS look in one pass; BRIGHTNESS, WAVE and VHS pick
// which of them run.
extern const char* const kPostFS;
extern const char* const kFxaaFS;
extern const char* const kUiVS;
extern const char* const kUiFS;

}  // namespace ns::shaders
