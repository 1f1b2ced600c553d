/*
 * Finds the object under the crosshair, uses it, and handles what follows: pickups, almond water
 * and hiding in cabinets. InteractionCheck keeps interactObj, its highlight and the crosshair in
 * step, and Interact branches on that object's tag. Hiding spans several calls: EnterCabinet takes
 * control away, InCabinet makes the cabinet the target again, LeaveCabinet starts the way out and
 * ComeOutOfCabinet restores control. Meanwhile LateUpdate moves the camera, which it also does for
 * a jumpscare.
 */
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/JoystickLeft.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {

namespace {
void PlayOnSfx(const AudioClipPtr& clip) {
  if (clip && GameManager::Instance && GameManager::Instance->sfx)
    GameManager::Instance->sfx->PlayOneShot(clip);
}
}  // namespace

void PlayerCntrl::SetHighlight(GameObject* obj, bool on) { PlayerLinks::Highlight(obj, on); }

void PlayerCntrl::InteractionCheck() {
  if (!camT) return;
  // The mask holds walls as well as usable objects, so a wall in front stops the ray and nothing
  // behind it can be targeted.
  auto hit = Physics::Raycast(camT->position(), camT->forward(), interactMaxDist, combinedMask);
  GameObject* hitObj = hit && hit->transform ? hit->transform->gameObject() : nullptr;
  if (hitObj && (LayerMask::Bit(hitObj->layer) & interactableLayer)) {
    // Highlights change only when the target does: the old one is switched off before the new one
    // is stored.
    if (hitObj != interactObj) {
      SetHighlight(interactObj.get(), false);
      interactObj = hitObj;
      SetHighlight(interactObj.get(), true);
    }
  } else {
    SetHighlight(interactObj.get(), false);
    interactObj = nullptr;
  }
  RefreshInteractState();
}

// Used by death and teleport, which take control away and so stop the regular check from clearing
// the target.
void PlayerCntrl::DropInteractObj() {
  SetHighlight(interactObj.get(), false);
  interactObj = nullptr;
  RefreshInteractState();
}

void PlayerCntrl::RefreshInteractState() {
  // A used object may have been destroyed since the last ray cast.
  if (!interactObj) interactObj = nullptr;
  bool state = bool(interactObj);
  // The button and crosshairs are touched only when a target appears or goes, not when one target
  // replaces another.
  if (state == _lastInteractState) return;
  if (interactBtn) interactBtn->SetActive(state);
  if (crosshairs[0]) crosshairs[0]->SetActive(!state);
  if (crosshairs[1]) crosshairs[1]->SetActive(state);
  _lastInteractState = state;
}

void PlayerCntrl::Interact() {
  GameObject* obj = interactObj.get();
  if (!obj) interactObj = nullptr;
  // Covers a target destroyed since the last check, and a dead player, who can use nothing.
  if (!obj || isDead_) return;
  const std::string& tag = obj->tag;
  if (tag == "Lever") {
    if (auto* lever = obj->GetComponentInParent<LeverCntrl>()) lever->Interact();
  } else if (tag == "Door") {
    PlayerLinks::UseDoor(obj, trans);
  } else if (tag == "ExitDoor") {
    if (auto* door = obj->GetComponentInParent<ExitDoorCntrl>()) door->Interact();
  } else if (tag == "RedButton") {
    PlayerLinks::UseRedButton(obj);
  } else if (tag == "AW") {
    obj->SetActive(false);
    AddAW();
  } else if (tag == "Cabinet") {
    if (auto* cabinet = obj->GetComponentInParent<CabinetCntrl>()) {
      // The same tag serves both ways: the first use hides the player, and a use while inside
      // starts the exit.
      if (!isInLocker)
        EnterCabinet(cabinet);
      else
        LeaveCabinet(cabinet);
    }
  } else if (tag == "AWMachine") {
    PlayerLinks::UseAWMachine(obj, this);
  } else if (tag == "Battery") {
    obj->SetActive(false);
    PickUpBattery();
  }
  // The target is released after each use. With controls on, the next check can pick it up again;
  // the reference is tested afresh because the use may have destroyed the object.
  if (interactObj) SetHighlight(interactObj.get(), false);
  interactObj = nullptr;
  RefreshInteractState();
}

void PlayerCntrl::AddAW() {
  // The hint is shown for the first bottle this player picks up, not for later ones.
  if (firstAw) {
    if (SubtitleCntrl::Instance)
      SubtitleCntrl::Instance->ShowSubtitle(Subtitle("Миндальная вода поможет мне бежать дольше",
                                                     "Almond water will help me to run longer", 3),
                                            false);
    firstAw = false;
  }
  PlayOnSfx(pickupClip);
  ++awCount;
  if (awCounter) awCounter->SetText(std::to_string(awCount));
  if (GameData::data) ++GameData::data->awLooted;
  Events::Emit("pickup", {{"item", "aw"}, {"count", awCount}});
}

void PlayerCntrl::UseAW() {
  // A second bottle cannot be drunk while one is working, so timeouts never overlap, and none can
  // be drunk inside a cabinet, where control is off.
  if (awCount <= 0 || isAWUsed || !controlsEnabled) return;
  PlayOnSfx(sodaClip);
  stamina = 100;
  isAWUsed = true;
  --awCount;
  if (awCounter) awCounter->SetText(std::to_string(awCount));
  if (staminaMeterPP) staminaMeterPP->color = smColors[1];
  PlayerLinks::AWVignette(true);
  // Until this fires, isAWUsed makes UpdateStamina spend at the lower rate; stamina itself was
  // refilled just above.
  Invoke("AWTimeout", awTime, [this] { AWTimeout(); });
  if (GameData::data) ++GameData::data->awUsed;
}

void PlayerCntrl::AWTimeout() {
  isAWUsed = false;
  if (staminaMeterPP) staminaMeterPP->color = smColors[0];
  PlayerLinks::AWVignette(false);
}

void PlayerCntrl::PickUpBattery() {
  PlayOnSfx(pickupClip);
  PlayerLinks::ScannerRecharge();
  if (GameData::data) ++GameData::data->batteryLooted;
  Events::Emit("pickup", {{"item", "battery"}});
}

void PlayerCntrl::EnterCabinet(CabinetCntrl* cabinet) {
  // The cabinet returns the point that LateUpdate eases the camera towards.
  lockerCamPos = cabinet->Interact(this, true);
  // Set directly rather than through SetIsInLocker, so the Smiler is not told at this point; only
  // the Smiling is, below.
  isInLocker = true;
  // Control and the capsule go off, but the UI stays so that the way out can be shown.
  SetState(false, true, true);
  if (GameData::data) ++GameData::data->hidesInLocker;
  PlayerLinks::SmilingPlayerInLocker();
  Events::Emit("hide", {{"inside", true}, {"cabinet", cabinet->gameObject()->name}});
}

void PlayerCntrl::LeaveCabinet(CabinetCntrl* cabinet) {
  // isInLocker stays true here, so LateUpdate goes on moving the camera until ComeOutOfCabinet
  // ends the hiding.
  lockerCamPos = cabinet->Interact(this, false);
}

void PlayerCntrl::InCabinet(CabinetCntrl* locker) {
  // Ignored once the player is no longer hiding, so a late call cannot leave a stale target.
  if (!locker || !isInLocker) return;
  interactObj = locker->gameObject();
  SetHighlight(interactObj.get(), true);
  RefreshInteractState();
}

void PlayerCntrl::SetIsInLocker(bool value) {
  isInLocker = value;
  PlayerLinks::SmilerPlayerInLocker(value);
}

void PlayerCntrl::ComeOutOfCabinet() {
  if (isMobile) ResetJoysticksToView();
  if (camT) {
    camT->SetLocalPosition(Vector3(0));
    // The pitch is not lost: camY still holds it, and LookControl applies it again once control is
    // back.
    camT->SetLocalRotation(Quat::Identity());
  }
  lockerCamPos = nullptr;
  // Read before the flag is cleared, so the event goes out only if the player was really hiding.
  bool wasInside = isInLocker;
  SetIsInLocker(false);
  // A burst cabinet can throw out a player whose death has already begun: control stays off.
  if (!isDead_) SetState(true, false, true);
  if (wasInside) Events::Emit("hide", {{"inside", false}});
}

void PlayerCntrl::ResetJoysticksToView() {
  if (JoystickLeft::Instance) JoystickLeft::Instance->ReturnToNormalPosition();
  if (JoystickRight::Instance) JoystickRight::Instance->ReturnToNormalPosition();
  // On mobile LookControl takes its angles from these, so without this the view would jump to the
  // stick's old ones.
  JoystickRight::rotX = camX;
  JoystickRight::rotY = camY;
}

void PlayerCntrl::LateUpdate() {
  if (!camT) return;
  // At the default camLerp a 0.02 s frame covers 0.14 of the remaining way; a 0.2 s frame would
  // give 1.4 and is held to 1.
  float t = Mathf::Clamp01(Time::deltaTime * camLerp);
  // A jumpscare takes priority over the cabinet camera.
  if (rotCamJumpscare) {
    camT->SetRotation(Quat::Lerp(camT->rotation(), targetJumpscareRot, t));
    return;
  }
  if (!isInLocker) return;
  if (lockerCamPos) {
    camT->SetPosition(Vec3::Lerp(camT->position(), lockerCamPos->position(), t));
    camT->SetRotation(Quat::Lerp(camT->rotation(), lockerCamPos->rotation(), t));
  } else {
    // With no cabinet point set, the camera eases back to its place on the body and to the
    // player's own pitch.
    camT->SetLocalPosition(Vec3::Lerp(camT->localPosition(), Vector3(0), t));
    camT->SetLocalRotation(Quat::Lerp(camT->localRotation(), Quat::Euler(-camY, 0, 0), t));
  }
}

}  // namespace ns
