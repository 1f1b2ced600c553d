#include "content/level/LevelBuilder.h"

#include "content/level/BuildKit.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelContext.h"
#include "content/level/LevelEntities.h"
#include "content/level/LevelUI.h"
#include "engine/physics/Physics.h"

// The level's wiring: geometry first, then the interface, the manager, the player, the core
// entities and the families of devices and monsters, in this order (later builders look up
// what earlier ones made). Geometry is in LevelGeometry.cpp, the core entities in
// LevelEntities.cpp, each family in its <Family>Content.cpp.
namespace ns::content {

void LevelBuilder::EnsureLayers() {
  if (LayerMask::NameToLayer("Interact") < 0) LayerMask::AddLayer(8, "Interact");
}

LevelBuilder::Result LevelBuilder::BuildScene(const LevelMap& m, const LevelAssets& a) {
  EnsureLayers();
  Result out;
  BuildGeometry(m, a, out);
  LevelUI ui = LevelUI::Build();

  out.manager = BuildManager(m, a, ui);

  GameObject* spawnRoot = GameObject::Create("PlayerSpawns");
  std::vector<Transform*> spawns;
  int i = 0;
  for (const LevelEntity* e : m.Of("spawn"))
    spawns.push_back(&BuildSpawn(spawnRoot, *e, i++)->transform());

  out.player = BuildPlayer(m, a, ui, spawns);

  i = 0;
  for (const LevelEntity* e : m.Of("lever")) out.levers.push_back(BuildLever(*e, a, i++));
  if (const LevelEntity* e = m.First("exit")) out.exit = BuildExit(*e, a);
  i = 0;
  for (const LevelEntity* e : m.Of("cabinet")) out.cabinets.push_back(BuildCabinet(*e, a, i++));
  i = 0;
  for (const LevelEntity* e : m.Of("subtitle")) BuildSubtitleTrigger(m, *e, i++);
  std::vector<Transform*> smilerPoints;
  GameObject* pointsRoot = GameObject::Create("SmilerPoints");
  for (const LevelEntity* e : m.Of("smiler_point")) {
    GameObject* go = Child(pointsRoot, "smiler_point_" + std::to_string(smilerPoints.size()),
                           e->position, Yaw(e->yaw));
    smilerPoints.push_back(&go->transform());
  }
  if (const LevelEntity* e = m.First("smiler")) out.smiler = BuildSmiler(m, *e, a, smilerPoints);

  LevelContext ctx{m, a, ui, out, {}};
  BuildDoors(ctx);
  BuildStatue(ctx);
  BuildSmiling(ctx);
  BuildScreenEffects(ctx);
  BuildScannerAndPickups(ctx);
  BuildHazards(ctx);
  BuildCctvAndElevators(ctx);
  BuildSoundscape(ctx);
  BuildPlaces(m, a, GameObject::Create("DevicePlaces"), ctx.claimed);
  return out;
}

}  // namespace ns::content
