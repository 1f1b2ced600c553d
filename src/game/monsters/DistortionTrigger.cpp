#include "game/monsters/DistortionTrigger.h"

#include <algorithm>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "game/effects/FullscreenDistortionEffect.h"
#include "game/effects/SoundDirector.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

void DistortionTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  timer = 0;
  coughPlayed = false;
  playerInside = true;
  FullscreenDistortionEffect::TargetAmplitude = amplitude;
  Events::Emit("hazard", {{"kind", "gas"}, {"action", "enter"}, {"object", gameObject()->name}});
}

void DistortionTrigger::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  Leave();
}

void DistortionTrigger::Leave() {
  playerInside = false;
  timer = 0;
  FullscreenDistortionEffect::TargetAmplitude = 0;
  Events::Emit("hazard", {{"kind", "gas"}, {"action", "leave"}, {"object", gameObject()->name}});
}

// A zone switched off around the player (its pipe's smoke moved elsewhere) sends no exit, yet
// the player is no longer in any gas: the picture must settle and nothing may go on counting.
void DistortionTrigger::OnDisable() {
  if (playerInside) Leave();
}

void DistortionTrigger::Update() {
  if (!playerInside || hasKilled) return;
  timer += Time::deltaTime;
  // The drone rises as the breath runs out, short of what a chase brings.
  SoundDirector::ReportDanger(std::min(0.8f, 0.8f * timer / std::max(killTime, 0.01f)));
  if (timer >= killTime * 0.5f && !coughPlayed) {
    if (GameManager::Instance) GameManager::Instance->PlaySFX(coughClip);
    coughPlayed = true;
    Events::Emit("hazard", {{"kind", "gas"}, {"action", "cough"}, {"object", gameObject()->name}});
  }
  if (timer >= killTime) {
    hasKilled = true;
    Events::Emit("hazard", {{"kind", "gas"}, {"action", "kill"}, {"object", gameObject()->name}});
    if (PlayerCntrl::Instance) PlayerCntrl::Instance->GameOver(nullptr, false, 2);
  }
}

}  // namespace ns
