/*
 * Switches the player between playing, hidden, dead and teleporting. SetState is the common switch
 * for control, UI, capsule and tag, and the other methods build on it. Death and teleport run as
 * named routines spread over several waits; death stops a running teleport, and a dead player
 * cannot start one. Start leaves control off, so the player cannot move until a later SetState
 * turns it on.
 */
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/effects/SoundDirector.h"
#include "game/player/JoystickLeft.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {

void PlayerCntrl::SetState(bool controlsEnabled_, bool keepUI, bool isInvincible) {
  if (isMobile && mobileControls) mobileControls->SetActive(controlsEnabled_);
  if (canvas) canvas->SetActive(controlsEnabled_ || keepUI);
  // isInvincible matters only with control off: (true, false, true) still gives an enabled capsule
  // and the \"Player\" tag, while (false, true, true) gives neither.
  bool touchable = controlsEnabled_ || !isInvincible;
  if (characterController) characterController->SetEnabled(touchable);
  gameObject()->tag = touchable ? "Player" : "Untagged";
  controlsEnabled = controlsEnabled_;
  if (!controlsEnabled && camAnim) {
    camAnim->SetBool("IsWalking", false);
    // Kept equal to the animator's flag, so Update sends the change again when walking resumes.
    lastWalkingState = false;
  }
}

void PlayerCntrl::Start() {
  if (awCounter) awCounter->SetText(std::to_string(awCount));
  SetState(false, false, true);
  if (camAnim) camAnim->Play("startCamAnim");
  if (BlackPanel::Instance) BlackPanel::Instance->FadeOut(0.2f);
}

void PlayerCntrl::Escaped() { SetState(false, false, true); }

void PlayerCntrl::GameOver(Transform* jumpscarePos, bool jumpscare, int deathAnimId) {
  // Two kills can arrive close together (a contact kill, then a burst cabinet's delayed one):
  // only the first one dies, so a death is counted and saved once.
  if (isDead_) return;
  // Set before the routine starts, so a second kill is turned away even during the waits.
  isDead_ = true;
  StartRoutine("GameOver", DeathSequence(jumpscarePos, jumpscare, deathAnimId));
}

Routine PlayerCntrl::DeathSequence(Transform* jumpscarePos, bool jumpscare, int deathAnimId) {
  Events::Emit("death", {{"anim", deathAnimId}, {"jumpscare", jumpscare}});
  SoundDirector::Stinger(SoundDirector::Moment::Death);
  // A teleport in flight would hand control back at the end of its fall.
  StopRoutine("tEnumerator");
  if (jumpscare && jumpscarePos && camT) {
    rotCamJumpscare = true;
    // The killer's position is read only before the first wait, so it may disappear later without
    // harm.
    Vector3 dir = jumpscarePos->position() - camT->position();
    targetJumpscareRot =
        Vec3::SqrMagnitude(dir) > 1e-10f ? Quat::LookRotation(dir, Vec3::up) : camT->rotation();
  }
  SetState(false, false, true);
  // After SetState, since with control off no later check can pick the target up again.
  DropInteractObj();
  if (camAnim) {
    camAnim->speed = 1;
    camAnim->Play("deathCamAnim_" + std::to_string(deathAnimId));
  }
  if (GameManager::Instance) GameManager::Instance->PauseLockState(true);
  PlayerLinks::ScannerPutAway();
  PlayerLinks::BlinkMeterForceDeactivate();
  // The two waits add up to jumpscareTime: at 1.5 that is 1.125 s before the glitch and 0.375 s
  // after it.
  co_await WaitSeconds(jumpscareTime * 0.75f);

  PlayerLinks::Glitch(jumpscareTime, 0.1f, 0.5f);
  co_await WaitSeconds(jumpscareTime * 0.25f);

  if (rotCamJumpscare) {
    // Ends the easing in LateUpdate and puts the camera exactly on the target, however far it had
    // come.
    rotCamJumpscare = false;
    if (camT) camT->SetRotation(targetJumpscareRot);
  }
  auto lost = [] {
    if (GameManager::Instance) GameManager::Instance->GameOver();
  };
  // Without a panel to fade, the loss is reported at once, so the game still ends.
  if (BlackPanel::Instance)
    BlackPanel::Instance->FadeIn(5, lost);
  else
    lost();
}

void PlayerCntrl::TeleportTo(Transform* pos) {
  if (!pos) {
    Log::Warning("PlayerCntrl: teleport without a target");
    return;
  }
  if (isDead_) return;
  StartRoutine("tEnumerator", TeleportSequence(pos));
}

// The target is held by Ref because it may be destroyed during the waits; the player then stays
// where they are.
Routine PlayerCntrl::TeleportSequence(Ref<Transform> pos) {
  PlayerLinks::Glitch(0.1f, 0.1f, 0.5f);
  SoundDirector::Stinger(SoundDirector::Moment::Glitch);
  if (audioGlitchClip && GameManager::Instance && GameManager::Instance->sfx)
    GameManager::Instance->sfx->PlayOneShot(audioGlitchClip);
  co_await WaitSeconds(0.3f);

  // The capsule must be off before the position is set, or the controller could resist or undo the
  // move.
  if (characterController) characterController->SetEnabled(false);
  controlsEnabled = false;
  if (BlackPanel::Instance) BlackPanel::Instance->SetAlpha(1);
  PlayerLinks::NoSignalPanel(true);
  SetState(false, true, true);
  // What was under the crosshair stays behind: E in the blackout must not reach it.
  DropInteractObj();
  AudioListener::volume = 0;
  stamina = 100;
  // Forced, so the bar is redrawn even if the refill is smaller than the update threshold.
  RefreshStaminaMeter(true);
  PlayerLinks::MonstersPlayerTeleported();
  PlayerLinks::ScannerHide();
  co_await WaitSeconds(2);

  if (Transform* to = pos.get(); !to) {
    Log::Warning("PlayerCntrl: teleport target vanished; staying in place");
  } else {
    trans->SetPositionAndRotation(to->position(), to->rotation());
  }
  float yaw = std::fmod(Quat::ToEuler(trans->rotation()).y, 360.f);
  // The view angles follow the new rotation and must be set before the joysticks and ApplyView
  // read them.
  camX = yaw < 0 ? yaw + 360.f : yaw;
  camY = 0;
  if (isMobile) ResetJoysticksToView();
  // Called directly because LookControl does not run while control is off.
  ApplyView();
  // Only the capsule comes back here, letting the downward push act again; control remains off as
  // the fall animation starts.
  if (characterController) characterController->SetEnabled(true);
  if (BlackPanel::Instance) BlackPanel::Instance->SetAlpha(0);
  PlayerLinks::NoSignalPanel(false);
  // Returns to the player's sound setting rather than to full volume; with no data loaded, sound
  // is on.
  AudioListener::volume = (!GameData::data || GameData::data->soundEnabled) ? 1.f : 0.f;
  if (camAnim) {
    camAnim->speed = 1;
    camAnim->Play("fallCamAnim");
  }
  PlayerLinks::StopGlitch();
  Vector3 p = trans->position();
  Events::Emit("teleport", {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"yaw", camX}});
}

void PlayerCntrl::InstantTeleportTo(const Vector3& destination) {
  // The earlier state is restored, so a player whose capsule was off, as in a cabinet, does not
  // get it back by being moved.
  bool wasEnabled = characterController && characterController->enabled();
  if (characterController) characterController->SetEnabled(false);
  trans->SetPosition(destination);
  if (characterController) characterController->SetEnabled(wasEnabled);
}

Transform* PlayerCntrl::GetDustFXSpawn() const {
  // Index 0 is for standing, 1 for walking and 2 for running.
  if (!isWalking) return dustFXSpawns[0];
  return isRunning ? dustFXSpawns[2] : dustFXSpawns[1];
}

}  // namespace ns
