/*
 * Checks that an asset family comes out the same when two threads build it at once as when it is
 * built alone. Of copies a family's data into flat lists in a fixed order, and Contents compares
 * those lists exactly. ExpectSameOnTwoThreadsAtOnce makes the lone build first, as the measure for
 * the two that overlap.
 */
#include "content/gen/LevelContentPrep.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "content/gen/CctvElevatorAssets.h"
#include "content/gen/DoorAssets.h"
#include "content/gen/SmilingAssets.h"
#include "content/level/LevelAssets.h"

namespace ns::content {
namespace {

// Every texel, sample and vertex of what a family holds, in one comparable list.
struct Contents {
  std::vector<std::string> names;
  std::vector<uint8_t> texels;
  std::vector<int16_t> samples;
  std::vector<float> vertices;

  // A missing material adds nothing, so if only one build lacks it, its list of names is shorter
  // and the comparison fails.
  void Add(const MaterialPtr& m) {
    if (!m) return;
    names.push_back(m->name);
    if (m->mainTexture) {
      names.push_back(m->mainTexture->name);
      texels.insert(texels.end(), m->mainTexture->rgba.begin(), m->mainTexture->rgba.end());
    }
  }
  // Five floats a vertex, so a mesh of 24 vertices adds 120.
  void Add(const MeshPtr& m) {
    if (!m) return;
    for (const Vertex& v : m->vertices)
      vertices.insert(vertices.end(), {v.position.x, v.position.y, v.position.z, v.uv.x, v.uv.y});
  }
  void Add(const AudioClipPtr& c) {
    if (c) samples.insert(samples.end(), c->pcm().begin(), c->pcm().end());
  }
  // No tolerance, even for the floats: the same build must do the same arithmetic wherever it
  // runs.
  bool operator==(const Contents& o) const {
    return names == o.names && texels == o.texels && samples == o.samples && vertices == o.vertices;
  }
};

Contents Of(const LevelAssets& a) {
  Contents c;
  for (const MaterialPtr& m : {a.wall, a.pillar, a.carpet, a.ceiling, a.lampOn, a.lever, a.exitDoor,
                               a.cabinet, a.smilerFace, a.blobShadow, a.cabinetVents})
    c.Add(m);
  for (const MeshPtr& m : {a.lightPanel, a.exitDoorMesh, a.cabinetBody, a.smilerBodyMesh}) c.Add(m);
  for (const AudioClipPtr& s : a.footsteps) c.Add(s);
  for (const AudioClipPtr& s : {a.heartbeat, a.leverClip, a.hum, a.smilerChase, a.jumpscare,
                                a.camGlitch, a.teleport, a.cabinetClip})
    c.Add(s);
  return c;
}
// This family adds no mesh, so its vertices stay empty and textures, names and sounds decide.
Contents Of(const DoorAssets& d) {
  Contents c;
  for (const MaterialPtr& m : {d.leaf, d.metal, d.gateSteel, d.buttonPlate}) c.Add(m);
  c.Add(d.doorOpen);
  for (const AudioClipPtr& s : d.gateOpen) c.Add(s);
  return c;
}
Contents Of(const SmilingAssets& s) {
  Contents c;
  for (const MaterialPtr& m : {s.skin, s.face, s.grin}) c.Add(m);
  c.Add(s.chase);
  c.Add(s.nearby);
  return c;
}
Contents Of(const CctvElevatorAssets& e) {
  Contents c;
  for (const MaterialPtr& m : {e.camBody, e.cabinWall, e.cabinFloor, e.callPanel}) c.Add(m);
  c.Add(e.camMotor);
  c.Add(e.ride);
  return c;
}

// The worker makes a family while the main thread may be making another, or the same one:
// what each makes must not depend on where or beside what it was made (a shared random stream
// or a shared scratch buffer would show here).
template <class T>
void ExpectSameOnTwoThreadsAtOnce(int quality) {
  // Finished and copied before the worker starts, so nothing the overlapping builds do can change
  // it.
  const Contents alone = Of(*T::Build(quality));
  std::shared_ptr<const T> there;
  std::thread worker([&] { there = T::Build(quality); });
  const std::shared_ptr<const T> here = T::Build(quality);
  // The worker writes `there`, so it may be read only after the join. The ASSERT also has to come
  // later: returning with the thread still joinable would end the program.
  worker.join();
  ASSERT_TRUE(there && here);
  // Two empty results would compare equal and prove nothing. Either texels or samples are enough
  // to pass.
  EXPECT_FALSE(alone.texels.empty() && alone.samples.empty());
  EXPECT_TRUE(Of(*there) == alone);
  EXPECT_TRUE(Of(*here) == alone);
}

// A further family needs a static Build(quality) and an Of overload to be checked here.
TEST(LevelContentPrep, FamiliesMadeOnTwoThreadsAtOnceMatchOnesMadeAlone) {
  ExpectSameOnTwoThreadsAtOnce<LevelAssets>(1);
  ExpectSameOnTwoThreadsAtOnce<DoorAssets>(1);
  ExpectSameOnTwoThreadsAtOnce<SmilingAssets>(0);
  ExpectSameOnTwoThreadsAtOnce<CctvElevatorAssets>(1);
}

}  // namespace
}  // namespace ns::content
