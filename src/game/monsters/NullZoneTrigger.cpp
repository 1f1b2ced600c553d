/*
 * Starts the overlay's glitch when the player enters and stops it when they leave, reporting both
 * as "hazard" events.
 */
#include "game/monsters/NullZoneTrigger.h"

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/core/GameManager.h"
#include "game/effects/VHSOverlay.h"

namespace ns {

void NullZoneTrigger::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Player")) return;
  // Long enough to mean "until the player leaves".
  if (VHSOverlay::Instance) VHSOverlay::Instance->Glitch(10000, 0.05f, 0.05f);
  bool sound = false;
  // With effectDelay 30, a sound at time 100 keeps entries silent until 130. A silent entry does
  // not move that time, so stepping in and out cannot postpone the sound.
  if (Time::time >= nextAudioEffectTime) {
    if (GameManager::Instance) GameManager::Instance->PlaySFX(audioEffect);
    nextAudioEffectTime = Time::time + effectDelay;
    sound = true;
  }
  Events::Emit("hazard", {{"kind", "null"}, {"action", "enter"}, {"sound", sound}});
}

void NullZoneTrigger::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (VHSOverlay::Instance) VHSOverlay::Instance->StopGlitch();
  Events::Emit("hazard", {{"kind", "null"}, {"action", "leave"}});
}

}  // namespace ns
