/*
 * Checks generated textures, meshes, sounds and animation clips by their properties instead of
 * against stored reference data. Textures and sounds run as parameterised suites, in which a table
 * row supplies the generator and, for sounds, the permitted length. Meshes and clips pass through
 * shared checkers called from loops. Each test builds the content it looks at, so none relies on
 * another having run first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "content/gen/AnimationClips.h"
#include "content/gen/ProceduralMeshes.h"
#include "content/gen/ProceduralSounds.h"
#include "content/gen/ProceduralTextures.h"

namespace ns::content {
namespace {

// The name becomes the suffix of the generated test's name, so within a suite it must be unique
// and made of letters, digits or underscores.
struct TexCase {
  const char* name;
  std::function<TexturePtr(int)> make;
};

class TextureTest : public ::testing::TestWithParam<TexCase> {};

// Two separate calls with the same size must give identical bytes, so a generator may use noise
// only if that noise repeats from call to call.
TEST_P(TextureTest, SizedDeterministicAndNotFlat) {
  const TexturePtr a = GetParam().make(64), b = GetParam().make(64);
  ASSERT_EQ(a->width, 64);
  ASSERT_EQ(a->height, 64);
  ASSERT_EQ(a->rgba.size(), size_t(64 * 64 * 4));
  EXPECT_EQ(a->rgba, b->rgba);
  // Packs the four channels into one number with red in the top byte, so the set counts distinct
  // colours, alpha included: 1, 2, 3, 4 becomes 0x01020304. At least five different values are
  // needed to pass.
  std::set<uint32_t> colours;
  for (size_t i = 0; i < a->rgba.size(); i += 4)
    colours.insert(uint32_t(a->rgba[i]) << 24 | uint32_t(a->rgba[i + 1]) << 16 |
                   uint32_t(a->rgba[i + 2]) << 8 | a->rgba[i + 3]);
  EXPECT_GT(colours.size(), 4u) << "texture is flat";
}

INSTANTIATE_TEST_SUITE_P(
    All, TextureTest,
    ::testing::Values(TexCase{"Wallpaper", ProceduralTextures::Wallpaper},
                      TexCase{"Carpet", ProceduralTextures::Carpet},
                      TexCase{"CeilingTile", ProceduralTextures::CeilingTile},
                      TexCase{"FluorescentPanel", ProceduralTextures::FluorescentPanel},
                      TexCase{"LeverMetal", ProceduralTextures::LeverMetal},
                      TexCase{"ExitDoor", ProceduralTextures::ExitDoor},
                      TexCase{"CabinetMetal", ProceduralTextures::CabinetMetal},
                      TexCase{"SmilerFace", ProceduralTextures::SmilerFace},
                      TexCase{"Concrete", ProceduralTextures::Concrete},
                      TexCase{"BlobShadow", ProceduralTextures::BlobShadow}),
    [](const auto& info) { return std::string(info.param.name); });

// 100 goes up to the next power of two, 128. A size of zero still yields a usable 16 texels and
// not an empty texture.
TEST(Textures, OddSizesRoundUpToPowersOfTwo) {
  EXPECT_EQ(ProceduralTextures::Carpet(100)->width, 128);
  EXPECT_EQ(ProceduralTextures::Carpet(0)->width, 16);
}

TEST(Textures, WallpaperTilesWithoutSeam) {
  // The noise repeats with the texture, so the left and right columns nearly match.
  const TexturePtr t = ProceduralTextures::Wallpaper(128);
  // Adds up 128 rows times 3 colour channels, 384 differences, and leaves alpha out. The mean has
  // to stay under 12 of 255 steps, so a total of 4608 would already fail.
  double diff = 0;
  for (int y = 0; y < 128; ++y)
    for (int c = 0; c < 3; ++c)
      diff += std::abs(int(t->rgba[(y * 128 + 0) * 4 + c]) - int(t->rgba[(y * 128 + 127) * 4 + c]));
  EXPECT_LT(diff / (128 * 3), 12.0);
}

TEST(Textures, ExitSignIsGreenAndFaceHasClearBackground) {
  const TexturePtr door = ProceduralTextures::ExitDoor(256);
  // Row 10, column 20 starts at byte (10 * 256 + 20) * 4 = 10320. The pointer looks into the
  // door's own buffer, so the texture must stay alive while it is used.
  const uint8_t* sign = &door->rgba[(10 * 256 + 20) * 4];  // top band, left of the letters
  // The bytes are promoted to int before the addition, so 250 + 60 is 310 and does not wrap.
  EXPECT_GT(sign[1], sign[0] + 60);
  EXPECT_GT(sign[1], sign[2] + 60);

  const TexturePtr face = ProceduralTextures::SmilerFace(128);
  EXPECT_EQ(face->rgba[3], 0) << "corner should be transparent";
  // Starting at byte 3 and stepping by 4 visits just the alpha values. The limit is an integer
  // division, 16384 / 50 = 327, so at least 328 texels must be fully opaque.
  int opaque = 0;
  for (size_t i = 3; i < face->rgba.size(); i += 4) opaque += face->rgba[i] == 255;
  EXPECT_GT(opaque, 128 * 128 / 50) << "eyes and grin";
}

// Shared by all the mesh cases. A failed ASSERT returns from this function only, so the caller's
// loop still goes on to the next mesh; the mesh name in each message tells which one broke.
void ExpectWellFormed(const Mesh& m) {
  ASSERT_FALSE(m.vertices.empty()) << m.name;
  ASSERT_EQ(m.indices.size() % 3, 0u) << m.name;
  // This has to come before the triangle loop below, which uses the indices to reach into the
  // vertices without checking them again.
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << m.name;
  for (const Vertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f) << m.name;
    // Per axis, the distance from the centre less the half size: zero or negative means inside.
    // With an extent of 1, a vertex 1.2 from the centre gives 0.2 and fails; the tolerance only
    // absorbs rounding.
    const Vector3 d = glm::abs(v.position - m.bounds.center) - m.bounds.extents;
    EXPECT_LE(std::max({d.x, d.y, d.z}), 1e-4f) << m.name << ": vertex outside bounds";
  }
  // Every triangle winds clockwise seen from its front (in our left-handed world the plain
  // cross product of its edges then points along the normal), the way the renderer culls.
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                 &c = m.vertices[m.indices[t + 2]];
    // For corners (0,0,0), (1,0,0), (0,1,0) the cross product is (0,0,1), so the normal needs a
    // positive z. Swapping two corners flips the sign. A triangle without area gives a zero vector
    // and fails as well, because the comparison is strict.
    const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::dot(n, a.normal), 0.f) << m.name << " triangle " << t / 3;
  }
}

TEST(Meshes, AllWellFormed) {
  for (const MeshPtr& m : {ProceduralMeshes::Box({2, 3, 4}), ProceduralMeshes::LeverPlate(),
                           ProceduralMeshes::LeverHandle(), ProceduralMeshes::ExitDoor(),
                           ProceduralMeshes::DoorFrame(1.2f, 2.3f), ProceduralMeshes::CabinetBody(),
                           ProceduralMeshes::CabinetDoor(), ProceduralMeshes::SmilerBody(),
                           ProceduralMeshes::SmilerLimb(1, 0.1f), ProceduralMeshes::SmilerFace(),
                           ProceduralMeshes::LightPanel(), ProceduralMeshes::Marker()})
    ExpectWellFormed(*m);
}

TEST(Meshes, BoxUvsAreInMetres) {
  // The last argument is a mask of faces. One bit leaves a single quad, hence the four vertices
  // and the bounds without depth. The other numbers are the centre, the size in metres and the
  // texture repeats per metre.
  const MeshPtr wall = MeshBuilder("wall").Box({5, 1.5f, 0}, {10, 3, 1}, 0.5f, 1u << 4).Finish();
  ASSERT_EQ(wall->vertices.size(), 4u);
  float lo = 1e9f, hi = -1e9f, vlo = 1e9f, vhi = -1e9f;
  for (const Vertex& v : wall->vertices) {
    lo = std::min(lo, v.uv.x), hi = std::max(hi, v.uv.x);
    vlo = std::min(vlo, v.uv.y), vhi = std::max(vhi, v.uv.y);
  }
  EXPECT_FLOAT_EQ(hi - lo, 5.f);  // 10 m at half a repeat per metre
  // 3 m of height at half a repeat per metre.
  EXPECT_FLOAT_EQ(vhi - vlo, 1.5f);
  EXPECT_EQ(wall->bounds.size(), Vector3(10, 3, 0));
}

TEST(Meshes, SignsAndFacesAreUprightAndUnmirrored) {
  // Seen from the front, the texture's left edge is on the viewer's left and its top row on top.
  for (const MeshPtr& m : {ProceduralMeshes::ExitDoor(), ProceduralMeshes::SmilerFace()}) {
    // The two opposite corners of the texture on the front face, found by their uv. As long as uvs
    // stay within 0 to 1, a sum near 2 means both are 1 and a sum near 0 means both are 0. They
    // stay null if the mesh has no such corner, which the assertion below catches before they are
    // read.
    const Vertex* hi = nullptr;
    const Vertex* lo = nullptr;
    for (const Vertex& v : m->vertices)
      if (v.normal == Vector3(0, 0, 1) && v.uv.x + v.uv.y >= 1.99f)
        hi = &v;  // u = 1, v = 1
      else if (v.normal == Vector3(0, 0, 1) && v.uv.x + v.uv.y <= 0.01f)
        lo = &v;
    ASSERT_TRUE(hi && lo) << m->name;
    EXPECT_GT(hi->position.y, lo->position.y) << m->name;
    // Facing -Z towards the front, the viewer's right is -X.
    EXPECT_LT(hi->position.x, lo->position.x) << m->name;
  }
}

// One row of the sound table; the limits are in seconds and both ends are inclusive.
struct SoundCase {
  const char* name;
  std::function<AudioClipPtr()> make;
  float minLen, maxLen;
};

class SoundTest : public ::testing::TestWithParam<SoundCase> {};

// The peak is taken over absolute sample values, so a clip that swings mostly negative counts as
// well. A silent or very faint clip fails at 0.3 of full scale.
TEST_P(SoundTest, AudibleBoundedAndShort) {
  const AudioClipPtr c = GetParam().make();
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->name.empty());
  EXPECT_EQ(c->channels, 1);
  EXPECT_GE(c->length(), GetParam().minLen);
  EXPECT_LE(c->length(), GetParam().maxLen);
  float peak = 0;
  for (size_t i = 0; i < c->sampleCount(); ++i) peak = std::max(peak, std::fabs(c->Sample(i)));
  EXPECT_GT(peak, 0.3f);
}

// Generators that take a variant or a kind are wrapped in a lambda that fixes the argument, since
// the table calls them with none.
INSTANTIATE_TEST_SUITE_P(
    All, SoundTest,
    ::testing::Values(
        SoundCase{"Footstep", [] { return ProceduralSounds::Footstep(0); }, 0.1f, 0.5f},
        SoundCase{"SmilerStep", [] { return ProceduralSounds::SmilerStep(1); }, 0.1f, 0.6f},
        SoundCase{"Heartbeat", ProceduralSounds::Heartbeat, 0.5f, 1.2f},
        SoundCase{"Lever", ProceduralSounds::Lever, 0.5f, 2.f},
        SoundCase{"ExitDoor", ProceduralSounds::ExitDoor, 0.5f, 3.f},
        SoundCase{"AmbienceHum", ProceduralSounds::AmbienceHum, 1.f, 5.f},
        SoundCase{"SmilerChase", ProceduralSounds::SmilerChase, 2.f, 8.f},
        SoundCase{"SmilerIdle", ProceduralSounds::SmilerIdle, 1.f, 4.f},
        SoundCase{"Jumpscare", ProceduralSounds::Jumpscare, 0.8f, 3.f},
        SoundCase{"CameraGlitch", ProceduralSounds::CameraGlitch, 0.2f, 1.5f},
        SoundCase{"Pickup", ProceduralSounds::Pickup, 0.1f, 1.f},
        SoundCase{"Drinking", ProceduralSounds::Drinking, 0.5f, 2.f},
        SoundCase{"TeleportGlitch", ProceduralSounds::TeleportGlitch, 0.5f, 3.f},
        SoundCase{"Fall", ProceduralSounds::Fall, 0.3f, 2.f},
        SoundCase{"Cabinet", ProceduralSounds::Cabinet, 0.5f, 2.f},
        SoundCase{"Click", ProceduralSounds::Click, 0.01f, 0.2f},
        SoundCase{"LampHum", ProceduralSounds::LampHum, 0.5f, 3.f},
        SoundCase{"LampCrackle", [] { return ProceduralSounds::LampCrackle(1); }, 0.2f, 1.f},
        SoundCase{"AirHandling", ProceduralSounds::AirHandling, 4.f, 12.f},
        SoundCase{"DistantThud", [] { return ProceduralSounds::DistantThud(1); }, 0.5f, 3.f},
        SoundCase{"FarDoor", [] { return ProceduralSounds::FarDoor(0); }, 1.f, 3.f},
        SoundCase{"Drip", [] { return ProceduralSounds::Drip(1); }, 0.1f, 1.f},
        SoundCase{"DistantSteps", [] { return ProceduralSounds::DistantSteps(0); }, 2.f, 5.f},
        SoundCase{"DangerDrone", ProceduralSounds::DangerDrone, 4.f, 12.f},
        SoundCase{"StingerChase", [] { return ProceduralSounds::Stinger(StingerKind::ChaseStart); },
                  1.f, 4.f},
        SoundCase{"StingerLastLever",
                  [] { return ProceduralSounds::Stinger(StingerKind::LastLever); }, 1.f, 4.f},
        SoundCase{"StingerDeath", [] { return ProceduralSounds::Stinger(StingerKind::Death); }, 1.f,
                  4.f},
        SoundCase{"StingerGlitch", [] { return ProceduralSounds::Stinger(StingerKind::Glitch); },
                  0.3f, 2.f}),
    [](const auto& info) { return std::string(info.param.name); });

// When a loop restarts, the ear hears the step from the last sample to the first. That step may be
// no larger than the largest step between neighbours inside the same clip, so a rough sound is
// allowed a bigger jump than a smooth one.
TEST(Sounds, LoopsJoinWithoutAClick) {
  for (const AudioClipPtr& c : {ProceduralSounds::AmbienceHum(), ProceduralSounds::SmilerChase(),
                                ProceduralSounds::LampHum(), ProceduralSounds::AirHandling(),
                                ProceduralSounds::DangerDrone()}) {
    const size_t n = c->sampleCount();
    const float step = std::fabs(c->Sample(0) - c->Sample(n - 1));
    float typical = 0;
    for (size_t i = 1; i < n; ++i)
      typical = std::max(typical, std::fabs(c->Sample(i) - c->Sample(i - 1)));
    EXPECT_LE(step, typical) << c->name;
  }
}

// A scare has to carry: the stingers keep their loudness through the first second instead of
// being one peak and a tail.
TEST(Sounds, StingersAreLoudForTheirWholeFirstSecond) {
  for (StingerKind k : {StingerKind::ChaseStart, StingerKind::LastLever, StingerKind::Death}) {
    const AudioClipPtr c = ProceduralSounds::Stinger(k);
    double sum = 0;
    // One second's worth of samples, or the whole clip if it is shorter, so the loop never reads
    // past the end.
    const size_t n = std::min(c->sampleCount(), size_t(c->sampleRate));
    for (size_t i = 0; i < n; ++i) sum += double(c->Sample(i)) * c->Sample(i);
    // The root of the mean square, in decibels of full scale: -9 dB is an amplitude of about 0.35.
    // A short peak followed by a quiet tail averages out well below that.
    EXPECT_GT(20 * std::log10(std::sqrt(sum / double(n))), -9.0) << c->name;
  }
}

// The names must differ as well as the samples, so that the variants can be told apart.
TEST(Sounds, FootstepVariantsDiffer) {
  const auto steps = ProceduralSounds::Footsteps(4);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_NE(steps[0]->pcm(), steps[1]->pcm());
  EXPECT_NE(steps[0]->name, steps[1]->name);
}

// Checks that rotation keys run forward in time, end within the clip and hold unit quaternions.
// Two keys may share a time, as the comparison allows equality. Starting from -1 lets a first key
// at time 0 pass.
void ExpectClipSane(const AnimationClip& c) {
  for (const TransformCurve& cv : c.curves) {
    float last = -1;
    for (const auto& k : cv.rotation) {
      EXPECT_GE(k.time, last) << c.name;
      EXPECT_LE(k.time, c.length + 1e-4f) << c.name;
      EXPECT_NEAR(glm::length(k.value), 1.f, 1e-4f) << c.name;
      last = k.time;
    }
  }
  // Events get no tolerance at the end: one exactly at the clip's length passes, one just after it
  // fails.
  for (const AnimationEvent& e : c.events) {
    EXPECT_GE(e.time, 0.f) << c.name;
    EXPECT_LE(e.time, c.length) << c.name;
  }
}

// Keeps order and repeats, so a walk with two steps compares unequal to one with a single step.
std::vector<std::string> EventNames(const AnimationClip& c) {
  std::vector<std::string> v;
  for (const auto& e : c.events) v.push_back(e.function);
  return v;
}

// Gives the first state of that name, or null if there is none. The pointer leads into the
// controller, which must outlive it.
const AnimatorState* FindState(const AnimatorController& ctl, const std::string& name) {
  for (const auto& s : ctl.states)
    if (s.name == name) return &s;
  return nullptr;
}

TEST(Animations, ControllersHoldTheStatesAndEventsTheGameExpects) {
  using Events = std::vector<std::string>;
  struct Expect {
    AnimationClips::ControllerPtr ctl;
    const char* state;
    Events events;
  };
  const auto cam = AnimationClips::CameraController();
  const auto lever = AnimationClips::LeverController();
  const auto cabinet = AnimationClips::CabinetController();
  const auto smiler = AnimationClips::SmilerController();
  // An empty list is a demand too: such a state must fire no events at all. Since whole lists are
  // compared, adding, removing or reordering an event in a clip means changing its row here.
  const Expect table[] = {
      {cam, "startCamAnim", {"AnimEnd"}},
      {cam, "fallCamAnim", {"FallSound", "AnimEnd"}},
      {cam, "deathCamAnim_0", {}},
      {cam, "deathCamAnim_1", {}},
      {cam, "deathCamAnim_2", {}},
      {cam, "Walk", {"StepSound", "StepSound"}},
      {lever, "Activate", {}},
      {cabinet, "lockerAnim", {"AnimEnd"}},
      {cabinet, "lockerBurstOpen", {"AnimEnd"}},
      {smiler, "Walk", {"StepSound", "StepSound"}},
      {smiler, "Attack", {}},
  };
  for (const Expect& e : table) {
    const AnimatorState* s = FindState(*e.ctl, e.state);
    // Fatal, because the next lines dereference the state and its clip; the remaining rows are
    // then not checked.
    ASSERT_NE(s, nullptr) << e.state;
    ASSERT_TRUE(s->clip);
    ExpectClipSane(*s->clip);
    EXPECT_EQ(EventNames(*s->clip), e.events) << e.state;
    ASSERT_NE(FindState(*e.ctl, e.ctl->defaultState), nullptr);
  }
  // The intro is about four seconds and ends exactly with its event.
  const auto start = AnimationClips::CamStart();
  EXPECT_NEAR(start->length, 4.f, 0.5f);
  // The last event in the list has to sit on the very end of the clip.
  EXPECT_FLOAT_EQ(start->events.back().time, start->length);
  EXPECT_FALSE(start->loop);
  EXPECT_TRUE(AnimationClips::CamWalk()->loop);
}

// Each controller needs both directions: a transition into Walk when the flag is true and one out
// of Walk when it is false. Without the second the bob would never stop. No transition in these
// two controllers may depend on another parameter.
TEST(Animations, WalkingBobIsDrivenByIsWalking) {
  for (const auto& ctl : {AnimationClips::CameraController(), AnimationClips::SmilerController()}) {
    bool on = false, off = false;
    for (const auto& t : ctl->transitions) {
      EXPECT_EQ(t.parameter, "IsWalking");
      on |= t.to == "Walk" && t.value;
      off |= t.from == "Walk" && !t.value;
    }
    EXPECT_TRUE(on && off);
  }
}

TEST(Animations, ClipsEndInTheRestPoseWhereControlResumes) {
  // Control comes back at the end of the intro and of the fall: the eye must be back at rest.
  for (const auto& clip : {AnimationClips::CamStart(), AnimationClips::CamFall(),
                           AnimationClips::CabinetOpenClose()}) {
    // Only the first curve is looked at. It may lack position keys, in which case nothing is moved
    // and just the rotation is checked.
    const TransformCurve& c = clip->curves.front();
    if (!c.position.empty()) {
      EXPECT_LT(glm::length(c.position.back().value), 1e-4f) << clip->name;
    }
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. Against the identity it is the cosine of half the angle; 0.9999 allows about 1.6
    // degrees away from rest.
    EXPECT_GT(std::fabs(glm::dot(c.rotation.back().value, Quaternion(1, 0, 0, 0))), 0.9999f)
        << clip->name;
  }
}

}  // namespace
}  // namespace ns::content
