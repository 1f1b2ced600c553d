#include <string>

#include "content/Scenes.h"
#include "content/gen/LevelContentPrep.h"
#include "content/level/BrokenLevelScreen.h"
#include "content/level/LevelAssets.h"
#include "content/level/LevelBuilder.h"
#include "content/level/LevelMap.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "game/bot/CctvSkill.h"
#include "game/bot/DoorSkill.h"
#include "game/bot/ElevatorSkill.h"
#include "game/bot/GasSkill.h"
#include "game/bot/PickupSkill.h"
#include "game/bot/PlayerBot.h"
#include "game/bot/ScannerSkill.h"
#include "game/bot/SmilingSkill.h"
#include "game/bot/StatueSkill.h"
#include "game/player/PlayerCntrl.h"

namespace ns::content {

bool HasLevel() { return true; }
bool HasAutoplay() { return true; }

void BuildLevelScene() {
  const std::string path = LevelLoader::AssetsDir() + "/levels/level1.txt";
  const LevelLoadResult loaded = LevelLoader::LoadFile(path);
  if (!loaded.map) {
    // A broken map must not take the game down, nor leave it running on an empty scene.
    Log::Error("Level not loaded: " + Log::Outside(loaded.error, 400));
    BuildBrokenLevelScreen(loaded.error);
    return;
  }
  // Made while the menu showed; a level loaded some other way makes what is missing now.
  LevelContentPrep::Finish();
  const LevelBuilder::Result level = LevelBuilder::BuildScene(*loaded.map, LevelAssets::Get());
  if (LaunchOptions::Get().autoplay) {
    GameObject* bot = GameObject::Create("PlayerBot");
    auto* pb = bot->AddComponent<PlayerBot>();
    pb->player = level.player;
    // Gas kills within seconds of the cough: getting out comes before anything else.
    pb->AddSkill(std::make_unique<GasSkill>());
    pb->AddSkill(std::make_unique<DoorSkill>());
    pb->AddSkill(std::make_unique<SmilingSkill>());
    pb->AddSkill(std::make_unique<PickupSkill>());
    pb->AddSkill(std::make_unique<ScannerSkill>());
    pb->AddSkill(std::make_unique<CctvSkill>());
    pb->AddSkill(std::make_unique<ElevatorSkill>());
    pb->AddSkill(std::make_unique<StatueSkill>());
    // Places to look around: one walkable cell in every 5 x 5 block of the layout.
    const LevelMap& m = *loaded.map;
    for (int r0 = 0; r0 < m.depth; r0 += 5)
      for (int c0 = 0; c0 < m.width; c0 += 5) {
        bool found = false;
        for (int dr = 2; dr < 7 && !found; ++dr)
          for (int dc = 2; dc < 7 && !found; ++dc) {
            const int c = c0 + (dc % 5), r = r0 + (dr % 5);
            if (m.IsWalkable(c, r)) {
              pb->explorePoints.push_back(m.CellCenter(c, r));
              found = true;
            }
          }
      }
  }
}

}  // namespace ns::content
