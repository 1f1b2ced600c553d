#pragma once
#include <string>
#include <vector>

#include "content/level/LevelMap.h"

namespace ns {
class GameObject;
class PlayerCntrl;
class GameManager;
}  // namespace ns

namespace ns::content {

struct LevelAssets;
struct LevelUI;

// Turns a level map into scene objects: static geometry with colliders, ceiling lamps, the
// walkable area for the monsters, and every entity wired to its components.
class LevelBuilder {
 public:
  struct Result {
    GameObject* geometry = nullptr;
    PlayerCntrl* player = nullptr;
    GameManager* manager = nullptr;
    int wallBoxes = 0;  // colliders the walls were merged into
    int lamps = 0;
    std::vector<GameObject*> levers, cabinets;
    GameObject* exit = nullptr;
    GameObject* smiler = nullptr;
    GameObject* smiling = nullptr;
    GameObject* statue = nullptr;
  };

  // Layers the level's objects use; registered once.
  static void EnsureLayers();
  // Static geometry, lamps and the navigation grid.
  static GameObject* BuildGeometry(const LevelMap& map, const LevelAssets& assets, Result& out);
  // The whole scene: geometry, interface, player, manager and entities.
  static Result BuildScene(const LevelMap& map, const LevelAssets& assets);

  static constexpr float kEyeHeight = 1.62f;
};

}  // namespace ns::content
