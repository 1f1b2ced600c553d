#pragma once
#include <set>
#include <string>
#include <vector>

#include "content/level/LevelMap.h"

namespace ns {
class GameObject;
class GameManager;
class PlayerCntrl;
class Transform;
}  // namespace ns

namespace ns::content {

struct LevelAssets;
struct LevelUI;

// The entities every level has, each made from its map line with its meshes, sounds and
// components wired. The families of devices and monsters have their own <Family>Content.cpp.
GameManager* BuildManager(const LevelMap& m, const LevelAssets& a, const LevelUI& ui);
GameObject* BuildSpawn(GameObject* parent, const LevelEntity& e, int i);
PlayerCntrl* BuildPlayer(const LevelMap& m, const LevelAssets& a, const LevelUI& ui,
                         const std::vector<Transform*>& spawns);
GameObject* BuildLever(const LevelEntity& e, const LevelAssets& a, int i);
GameObject* BuildExit(const LevelEntity& e, const LevelAssets& a);
GameObject* BuildCabinet(const LevelEntity& e, const LevelAssets& a, int i);
GameObject* BuildSubtitleTrigger(const LevelMap& m, const LevelEntity& e, int i);
GameObject* BuildSmiler(const LevelMap& m, const LevelEntity& e, const LevelAssets& a,
                        const std::vector<Transform*>& points);
// Kinds no family has claimed stay visible as place markers.
void BuildPlaces(const LevelMap& m, const LevelAssets& a, GameObject* parent,
                 const std::set<std::string>& claimed);

}  // namespace ns::content
