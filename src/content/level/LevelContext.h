#pragma once
#include <set>
#include <string>
#include <vector>

#include "content/level/BuildKit.h"
#include "content/level/LevelBuilder.h"
#include "content/level/LevelMap.h"
#include "content/level/LevelUI.h"

namespace ns::content {

struct LevelAssets;

// What the parts of the level builder share while one scene is put together. Each part builds
// the entities of its own kinds from the map and claims those kinds; every kind nobody claims
// stays a plain place marker.
struct LevelContext {
  const LevelMap& map;
  const LevelAssets& assets;
  LevelUI& ui;
  LevelBuilder::Result& out;
  std::set<std::string> claimed;

  void Claim(const std::string& kind) { claimed.insert(kind); }
};

// The parts, in the order the builder runs them (after the player, the manager, the levers,
// the exit, the cabinets and the Smiler exist).
void BuildDoors(LevelContext& ctx);              // doors, locked doors, gates, red buttons
void BuildStatue(LevelContext& ctx);             // the Statue and the blink meter
void BuildSmiling(LevelContext& ctx);            // the Smiling and the light flicker
void BuildScreenEffects(LevelContext& ctx);      // overlays, image passes, ambient motion
void BuildScannerAndPickups(LevelContext& ctx);  // scanner, bottles, batteries, machines
void BuildHazards(LevelContext& ctx);            // shadow, pipes, gas, null zones, teleporters
void BuildCctvAndElevators(LevelContext& ctx);   // cameras and elevator cabins
void BuildSoundscape(LevelContext& ctx);         // lamp hum, air, far sounds, stingers, rooms

}  // namespace ns::content
