#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ns {

class PlayerCntrl;

// The player's calls into monsters, devices and screen effects that live in other folders.
// Kept in one place so that each call is wired here once its component exists; until then a
// call is skipped, as for a missing instance.
class PlayerLinks {
 public:
  // Smiler.
  static bool SmilerActive();
  static bool SmilerPosition(Vector3& out);
  static void SmilerCheckLockerVisibility(Transform* playerT);
  static void SmilerPlayerInLocker(bool value);
  // Smiling and Statue.
  static void SmilingPlayerInLocker();
  static void MonstersPlayerTeleported();
  static void BlinkMeterForceDeactivate();
  // Scanner.
  static void ScannerRecharge();
  static void ScannerPutAway();  // lowered with its animation, then locked
  static void ScannerHide();     // hidden at once, then locked
  static void ScannerUnlock();
  // Screen effects.
  static void Glitch(float duration, float shakeDelay, float shakeAmplitude);
  static void StopGlitch();
  static void NoSignalPanel(bool shown);
  static void AWVignette(bool fadeIn);
  static void Highlight(GameObject* obj, bool on);
  // Usable devices without a controller in this folder.
  static void UseDoor(GameObject* obj, Transform* playerT);
  static void UseRedButton(GameObject* obj);
  static void UseAWMachine(GameObject* obj, PlayerCntrl* player);
};

}  // namespace ns
