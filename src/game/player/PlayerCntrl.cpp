/*
 * Runs the player's frame and physics loops: view, stamina, running, field of view, heartbeat and
 * walking. Update turns the view and settles isWalking and isRunning from the input that
 * FixedUpdate stored, and FixedUpdate in turn picks its speed from isRunning. Touch input arrives
 * through the joysticks' static values and RunState, desktop input through the key bindings and
 * mouse axes. Both loops stop at zero time scale, and controlsEnabled gates looking and walking.
 * Awake has to run first, since it caches the transform and controller used here.
 */
#include "game/player/PlayerCntrl.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/GameData.h"
#include "game/core/GameSettings.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/JoystickLeft.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerLinks.h"

namespace ns {

namespace {
// fmod keeps the sign, so a yaw of -90 comes back as 270 and the result stays within 0 to 360.
float YawOf(const Quaternion& q) {
  float yaw = std::fmod(Quat::ToEuler(q).y, 360.f);
  return yaw < 0 ? yaw + 360.f : yaw;
}
}  // namespace

void PlayerCntrl::Awake() {
  RegisterLastWins(this);

  int interact = LayerMask::NameToLayer("Interact");
  if (interact < 0) Log::Warning("PlayerCntrl: layer \"Interact\" is not defined");
  interactableLayer = LayerMask::Bit(interact);
  wallLayer = LayerMask::Bit(LayerMask::NameToLayer("Default"));
  combinedMask = interactableLayer | wallLayer;

  characterController = GetComponent<CharacterController>();
  trans = transform();
  walkAudio = GetComponent<AudioSource>();

  // Without the facade (a level started on its own) the platform kind decides.
  isMobile = HalvornSDK::Instance ? HalvornSDK::IsMobile : Application::isMobilePlatform();
  if (mobileControls) mobileControls->SetActive(isMobile);

  walkSpeed /= 100.f;

  canvas = GameObject::Find("GAME_UI");

  if (!spawns.empty()) {
    Transform* spawn = spawns[Random::Range(0, static_cast<int>(spawns.size()))];
    if (spawn) trans->SetPositionAndRotation(spawn->position(), spawn->rotation());
  }
  // The view starts from the spawn's yaw; otherwise the first LookControl would swing the body
  // back to angle 0.
  camX = YawOf(trans->rotation());
  if (isMobile) {
    // These values are static and LookControl copies them over camX and camY, so they must match
    // the new player before the first frame.
    JoystickRight::rotX = camX;
    JoystickRight::rotY = 0;
    JoystickLeft::positionX = 0;
    JoystickLeft::positionY = 0;
  }
}

void PlayerCntrl::OnDestroy() { Unregister(this); }

// On desktop, FixedUpdate overwrites this request on each step while controls are on; on mobile it
// stands until the next call.
void PlayerCntrl::RunState(bool state) { runRequest = state && !disableRunning; }

void PlayerCntrl::SetSensitivity(float sens) {
  sensitivity = sens;
  // The touch stick keeps its own sensitivity, so it is updated along with the field that the
  // mouse uses.
  JoystickRight* look = rightJoystick ? rightJoystick : JoystickRight::Instance;
  if (look) look->sensitivity = sens;
}

void PlayerCntrl::Update() {
  if (Time::timeScale == 0) return;
  const float dt = Time::deltaTime;

  if (controlsEnabled) {
    LookControl();
    // The ray cast is limited to about ten a second, so the target can lag the view by a tenth of
    // a second.
    if (controlsEnabled && Time::time - _lastInteractionCheck > INTERACTION_CHECK_INTERVAL) {
      InteractionCheck();
      _lastInteractionCheck = Time::time;
    }
  }

  // FixedUpdate leaves the last input in place when controls go off, so the flag is tested here as
  // well.
  isWalking = controlsEnabled && Vec3::SqrMagnitude(movementInput) >= 1e-10f;
  if (!disableRunning) UpdateStamina(dt);
  RefreshStaminaMeter();
  // Decided after stamina is updated, so the frame that empties it already drops to walking.
  isRunning = !disableRunning && runRequest && stamina > 0 && controlsEnabled;

  if (isWalking != lastWalkingState) {
    if (camAnim) camAnim->SetBool("IsWalking", isWalking);
    lastWalkingState = isWalking;
  }
  if (camAnim) camAnim->speed = isRunning ? runK : 1.f;

  UpdateFov(dt);

  if (!isMobile) {
    const GameSettings& s = GameSettings::current();
    // Not gated by controlsEnabled: a player hidden in a cabinet has no control but must still be
    // able to leave it.
    if (s.bindings.Down(PlayerAction::Interact)) Interact();
    if (s.bindings.Down(PlayerAction::DrinkAW)) UseAW();
    if (s.toggleRun) {
      if (s.bindings.Down(PlayerAction::Run)) runToggled_ = !runToggled_;
    }
  }

  Heartbeat();
}

void PlayerCntrl::LookControl() {
  if (isMobile) {
    camX = JoystickRight::rotX;
    camY = JoystickRight::rotY;
  } else {
    const float invert = GameSettings::current().invertLook ? -1.f : 1.f;
    camX += Input::GetAxis("Mouse X") * sensitivity * 0.5f;
    camY = Mathf::Clamp(camY + invert * Input::GetAxis("Mouse Y") * sensitivity * 0.5f, yBorders.x,
                        yBorders.y);
  }
  ApplyView();
}

// Yaw turns the whole body, so that movement follows the view, while pitch turns only the camera
// pivot, with its sign reversed.
void PlayerCntrl::ApplyView() {
  trans->SetRotation(Quat::Euler(0, camX, 0));
  if (camT) camT->SetLocalRotation(Quat::Euler(-camY, 0, 0));
}

void PlayerCntrl::UpdateStamina(float dt) {
  // Spending depends on the request, not on isRunning: holding run while moving at zero stamina
  // gives no recovery. At the default rates ten seconds of running cost 10, or 2 under almond
  // water.
  if (runRequest && isWalking)
    stamina -= (isAWUsed ? staminaSpendAWK : staminaSpendK) * dt;
  else
    stamina += (isWalking ? staminaRecoverWalk : staminaRecoverStill) * dt;
  stamina = Mathf::Clamp(stamina, 0.f, 100.f);
}

void PlayerCntrl::RefreshStaminaMeter(bool force) {
  // Small changes wait until they add up to more than the threshold; force redraws the bar after a
  // jump in value.
  if (force || std::fabs(stamina - lastStamina) > UIUpdateThreshold) {
    if (staminaMeterPP) staminaMeterPP->fillAmount = stamina / 100.f;
    lastStamina = stamina;
  }
  if (staminaMeterObj) {
    bool show = stamina < 100.f;
    if (staminaMeterObj->activeSelf() != show) staminaMeterObj->SetActive(show);
  }
}

void PlayerCntrl::UpdateFov(float dt) {
  if (!cams[0]) return;
  // The player's field of view replaces the standing one; walking and running widen it as much.
  const float base = GameSettings::current().fieldOfView;
  // Only the differences between fovs count: with fovs of 60, 65, 72 and a setting of 80, walking
  // aims at 85 and running at 92.
  float target = base + (!isWalking ? 0.f : (isRunning ? fovs.z : fovs.y) - fovs.x);
  cams[0]->fieldOfView = Mathf::Lerp(cams[0]->fieldOfView, target, fovLerpSpeed * dt);
  if (cams[1]) cams[1]->fieldOfView = cams[0]->fieldOfView;
}

void PlayerCntrl::Heartbeat() {
  if (!heartbeatAudio) return;
  Vector3 smiler;
  bool near = false;
  if (PlayerLinks::SmilerActive() && PlayerLinks::SmilerPosition(smiler)) {
    Vector3 p = trans->position();
    // Height is ignored. At the default limit of 30, offsets of 3 and 4 give 25 and count as near,
    // while 4 and 4 give 32 and do not.
    const float dx = smiler.x - p.x, dz = smiler.z - p.z;
    const float sqrFlatDistance = dx * dx + dz * dz;
    near = sqrFlatDistance <= heartbeatDistance;  // both squared
  }
  if (near) {
    if (!heartbeatAudio->isPlaying()) heartbeatAudio->Play();
    playingHeartbeat = true;
  } else {
    if (heartbeatAudio->isPlaying()) heartbeatAudio->Stop();
    playingHeartbeat = false;
  }
}

void PlayerCntrl::FixedUpdate() {
  if (Time::timeScale == 0) return;
  // The downward push comes before the control check, so a player without control still settles on
  // the floor.
  if (characterController && characterController->enabled())
    characterController->Move(Vector3(0, -0.2f, 0));
  if (!controlsEnabled) return;

  if (isMobile) {
    movementInput = Vector3(JoystickLeft::positionX, 0, JoystickLeft::positionY);
  } else {
    const GameSettings& s = GameSettings::current();
    const Vector2 move = s.bindings.Move();
    movementInput = Vector3(move.x, 0, move.y);
    // A toggled run lasts until pressed again or until the player, having run, stands still.
    if (Vec3::SqrMagnitude(movementInput) >= 1e-10f) {
      // Remembers that the toggled run has been used for moving, so pressing run while standing
      // does not cancel it before the first step.
      toggledRunMoved_ = runToggled_;
    } else if (toggledRunMoved_) {
      runToggled_ = toggledRunMoved_ = false;
    }
    const bool run = s.toggleRun ? runToggled_ : s.bindings.Held(PlayerAction::Run);
    runRequest = run && !disableRunning;
  }
  // Any deflection moves at full speed.
  float len = Vec3::Magnitude(movementInput);
  // A stick at (0.3, 0.4) has length 0.5 and becomes (0.6, 0.8); the length check avoids dividing
  // by zero.
  movementInput = len > 1e-5f ? movementInput / len : Vector3(0);

  moveSpeed = walkSpeed * (isRunning ? runK : 1.f);
  // No delta time here: the default speed of 4 became 0.04 in Awake and is the distance covered
  // per physics step.
  if (characterController && characterController->enabled())
    characterController->Move(trans->TransformDirection(movementInput) * moveSpeed);
}

void PlayerCntrl::StepSound() {
  if (walkAudio && !stepClips.empty()) {
    const AudioClipPtr& clip = stepClips[Random::Range(0, static_cast<int>(stepClips.size()))];
    if (clip) walkAudio->PlayOneShot(clip);
  }
  // The step is counted even when there is no clip to play.
  if (GameData::data) ++GameData::data->stepsCount;
}

}  // namespace ns
