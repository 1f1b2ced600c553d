/*
 * Counts finished rounds and, after a short look at the result screen, has the manager retry or
 * return to the main menu.
 */
#include "game/bot/AutoplayRounds.h"

#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/frontend/ResultSceneManager.h"

namespace ns {

namespace {
// Kept outside the component, so the count carries over from one instance to the next.
int gRounds = 0;
}  // namespace

int AutoplayRounds::rounds() { return gRounds; }

void AutoplayRounds::Start() {
  // The static local registers the handler once, however many result screens start.
  static const bool resetRegistered = (Engine::AddResetHandler([] { gRounds = 0; }), true);
  (void)resetRegistered;
  const int round = ++gRounds;
  const bool viaMenu = round % kMenuEvery == 0;
  Invoke("NextRound", lookSeconds, [this, round, viaMenu] {
    Events::Emit("bot",
                 {{"state", "NextRound"}, {"round", round}, {"via", viaMenu ? "menu" : "retry"}});
    if (!manager) return;
    if (viaMenu) {
      // The menu starts the mode of the last round as its play button would.
      LaunchOptions::Get().mode = GameData::data ? GameData::data->gameMode : 1;
      manager->ToMainMenuRequest();
    } else {
      manager->RetryRequest();
    }
  });
}

}  // namespace ns
