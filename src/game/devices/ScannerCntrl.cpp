/*
 * Runs the scanner: raises and lowers it, drains its battery and places marks for the exit, levers
 * and monsters on a radar centred on the player's camera. Update moves the marks and takes charge
 * only while the device is raised and batteryActive is set. The slower UpdateBatteryCharge shows
 * the charge and declares the battery empty, which spawns replacements; Recharge undoes that.
 * LateUpdate keeps the device at the camera.
 */
#include "game/devices/ScannerCntrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "game/core/GameSettings.h"
#include "game/core/SubtitleCntrl.h"
#include "game/devices/BatterySpawner.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/monsters/SmilingCntrl.h"
#include "game/monsters/StatueCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

// A monster joins the radar by giving its class's flag here, at its index.
std::array<const bool*, ScannerCntrl::kMonsterSlots> ScannerCntrl::monsterActive = {
    &SmilerCntrl::Active,   // 0 Smiler
    &StatueCntrl::Active,   // 1 Statue
    &SmilingCntrl::Active,  // 2 Smiling
};

namespace {
void Say(const char* ru, const char* en, float duration, bool important) {
  if (SubtitleCntrl::Instance)
    SubtitleCntrl::Instance->ShowSubtitle(Subtitle(ru, en, duration), important);
}
}  // namespace

void ScannerCntrl::Awake() {
  RegisterLastWins(this);
  if ((anim = GetComponent<Animator>())) {
    anim->RegisterEvent("ShowModel", [this] { ShowModel(); });
    anim->RegisterEvent("HideModel", [this] { HideModel(); });
    anim->RegisterEvent("AnimEnd", [this] { AnimEnd(); });
  }
}

void ScannerCntrl::OnDestroy() { Unregister(this); }

void ScannerCntrl::Start() {
  trans = transform();
  if (!anim) anim = GetComponent<Animator>();
  sfx = GetComponent<AudioSource>();
  if (Camera* cam = Camera::main()) playerCam = cam->transform();
  InvokeRepeating("UpdateBatteryCharge", batteryUpdatePeriod, batteryUpdatePeriod,
                  [this] { UpdateBatteryCharge(); });
  InvokeRepeating("UpdateTime", 0, timeUpdatePeriod, [this] { UpdateTime(); });
  // The model starts hidden and appears when a clip's ShowModel event fires.
  HideModel();
}

// Reads playerCam unchecked: callers make sure of the camera first, as Update does.
float ScannerCntrl::SqrFlatDistanceToCam(const Vector3& p) const {
  return Vec3::SqrFlatDistance(p, playerCam->position());
}

void ScannerCntrl::Update() {
  // Read before the battery test, so a scanner with an empty battery can still be raised and
  // lowered.
  if (GameSettings::current().bindings.Down(PlayerAction::Scanner)) SetState(!isActive);
  if (!isActive || !batteryActive) return;
  if (!playerCam) {
    if (Camera* cam = Camera::main()) playerCam = cam->transform();
    if (!playerCam) return;
  }
  const float dt = Time::deltaTime;

  if (radarGradient) radarGradient->transform()->Rotate({0, 0, radarGradientRotSpeed * dt});

  // The share of the remaining way covered this frame. With markColorLerp 2 and a frame of 0.1 s
  // it is 0.2, and alpha goes 1, 0.8, 0.64. The clamp keeps a long frame from overshooting.
  const float f = std::clamp(dt * markColorLerp, 0.f, 1.f);
  for (Image* img : enemyMarkImgs) {
    if (!img) continue;
    Color& c = img->color;  // toward transparent red
    c = Color(c.r + (1 - c.r) * f, c.g - c.g * f, c.b - c.b * f, c.a - c.a * f);
  }

  if (Transform* e = exit.get(); exitMarkEnabled && e && exitMark)
    UpdateMarkPos(e, exitMark, SqrFlatDistanceToCam(e->position()), -1);
  for (const LeverMark& m : leverMarks)
    if (Transform* lever = m.objT.get(); lever && m.markT)
      UpdateMarkPos(lever, m.markT, SqrFlatDistanceToCam(lever->position()), -1);

  for (int i = 0; i < kMonsterSlots; ++i) {
    Transform* t = monsters[size_t(i)].get();
    const bool* flag = monsterActive[size_t(i)];
    if (!t || !flag || !*flag) continue;
    const float d2 = SqrFlatDistanceToCam(t->position());
    // d2 is a squared distance, so maxEnemyDistance is compared in squared units: a limit of 400
    // reaches 20 units. Out of range, the mark stays put and goes on fading.
    if (d2 > maxEnemyDistance) continue;
    // A monster's mark moves only on a beep, so between beeps it shows where the monster was. The
    // delay tested here was set by the distance at the previous beep.
    if (Time::time < prevBeepTime[size_t(i)] + beepDelay[size_t(i)]) continue;
    if (enemyMarks[size_t(i)]) UpdateMarkPos(t, enemyMarks[size_t(i)], d2, i);
    if (enemyMarkImgs[size_t(i)]) enemyMarkImgs[size_t(i)]->color = Color(1, 0, 0, 1);
    if (sfx && beepClip) sfx->PlayOneShot(beepClip);
    prevBeepTime[size_t(i)] = Time::time;
  }

  // Stopping at exactly 0 is what lets UpdateBatteryCharge recognise an empty battery.
  batteryCharge = std::clamp(batteryCharge - batteryWasteK * dt, 0.f, 100.f);
}

// Places a mark by polar coordinates: the target's world angle turned by the camera's yaw, at a
// radius grown from markDist. An enemyId of -1 means a mark without a beep.
void ScannerCntrl::UpdateMarkPos(Transform* target, RectTransform* markT, float markDist,
                                 int enemyId) {
  if (!target || !markT || !playerCam) return;
  const Vector3 c = playerCam->position(), p = target->position();
  const float theta0 = std::atan2(p.z - c.z, p.x - c.x);
  const float yaw = Quat::ToEuler(playerCam->rotation()).y;
  // markDist is squared, so the radius grows faster than the distance. At 10 units it is 100 /
  // 1.5, about 67, if the range allows, and the beep delay about 0.89 s; at 5 units about 17,
  // where the delay meets its floor of 0.25 s.
  const float r = std::clamp(markDist / 1.5f, markRadiusRange.x, markRadiusRange.y);
  if (enemyId >= 0 && enemyId < kMonsterSlots)
    beepDelay[size_t(enemyId)] = std::clamp(r / 75.f, 0.25f, 1.f);
  // The sum is taken in degrees and turned back to radians. A target along +z at yaw 0 has 90 + 0,
  // one along +x at yaw 90 has 0 + 90: both land at (0, r), the top of the radar.
  const float theta = (theta0 * 57.29578f + yaw) * 0.017453292f;
  markT->anchoredPosition = {r * std::cos(theta), r * std::sin(theta)};
}

std::string ScannerCntrl::FormatClock(int hours, int minutes) {
  char buf[8];
  // The clamps keep the text at five characters, within the buffer: 25 and -3 give "23:00".
  std::snprintf(buf, sizeof buf, "%02d:%02d", std::clamp(hours, 0, 23), std::clamp(minutes, 0, 59));
  return buf;
}

void ScannerCntrl::UpdateTime() {
  if (!timeTxt) return;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  timeTxt->SetText(FormatClock(local.tm_hour, local.tm_min));
}

void ScannerCntrl::UpdateBatteryCharge() {
  // The cast drops the fraction, so a charge of 0.4 reads 0% while the scanner still works.
  if (batteryTxt) batteryTxt->SetText(std::to_string(int(batteryCharge)) + "%");
  if (batteryPP) batteryPP->fillAmount = batteryCharge / 100.f;
  if (batteryCharge > 0 || !batteryActive) return;
  // Lowered first of all, so the steps below run once per empty battery and not on each tick.
  batteryActive = false;
  if (scannerUI) scannerUI->SetActive(false);
  if (lowBatteryMessage) lowBatteryMessage->SetActive(true);
  if (sfx) {
    sfx->clip = deactivateClip;
    sfx->Play();
  }
  if (BatterySpawner::Instance) BatterySpawner::Instance->SpawnBatteries();
  Say("О нет! Мне нужно найти сменную батарейку.", "Oh no! I need to find a replacement battery.",
      3, true);
  EmitState("empty");
}

void ScannerCntrl::Recharge() {
  batteryCharge = 100;
  if (!batteryActive) {
    batteryActive = true;
    if (lowBatteryMessage) lowBatteryMessage->SetActive(false);
    if (scannerUI) scannerUI->SetActive(true);
    // Refreshes the display without waiting for the next tick. The charge must already be 100
    // here: with batteryActive set again, a charge of 0 would declare the battery empty once more.
    UpdateBatteryCharge();
    if (isActive && sfx) {
      sfx->clip = activateClip;
      sfx->Play();
    }
  }
  if (BatterySpawner::Instance) BatterySpawner::Instance->DespawnBatteries();
  Say("Батарея заменена", "Battery replaced", 3, false);
  EmitState("recharge");
}

// Setting 0 does not shut the scanner down at once; the next UpdateBatteryCharge does.
void ScannerCntrl::SetBatteryCharge(float v) { batteryCharge = std::clamp(v, 0.f, 100.f); }

void ScannerCntrl::SetState(bool state) {
  // A request made while lockState is set is dropped, not queued.
  if (state == isActive || lockState) return;
  isActive = state;
  if (anim) anim->Play(state ? "Show" : "Hide");
  if (batteryActive && sfx) {
    const AudioClipPtr& clip = state ? activateClip : deactivateClip;
    if (clip) sfx->PlayOneShot(clip);
  }
  lockState = true;
  EmitState(state ? "show" : "hide");
}

// Ignores lockState and leaves it as it is, plays no sound and uses the clips "Shown" and "Hidden"
// in place of the movements.
void ScannerCntrl::ForceState(bool state) {
  if (state == isActive) return;
  isActive = state;
  if (anim) anim->Play(state ? "Shown" : "Hidden");
  EmitState(state ? "shown" : "hidden");
}

void ScannerCntrl::ShowModel() {
  if (model) model->SetActive(true);
}

void ScannerCntrl::HideModel() {
  if (model) model->SetActive(false);
}

void ScannerCntrl::EnableExitMark(Transform* exitT) {
  if (exitMark) exitMark->gameObject()->SetActive(true);
  exit = exitT;
  exitMarkEnabled = true;
}

void ScannerCntrl::AddLeverToMarkList(Transform* lever) {
  LeverMark m;
  m.objT = lever;
  if (leverMarkTemplate) m.markObj = GameObject::Instantiate(leverMarkTemplate);
  if (m.markObj) {
    if (markParent) m.markObj->transform().SetParent(markParent, false);
    m.markObj->SetActive(true);
    m.markT = m.markObj->GetComponent<RectTransform>();
  }
  // Listed even when no mark could be made; Update skips entries without a markT.
  leverMarks.push_back(m);
}

void ScannerCntrl::RemoveLeverFromMarkList(Transform* lever) {
  auto it = std::find_if(leverMarks.begin(), leverMarks.end(),
                         [lever](const LeverMark& m) { return m.objT == lever; });
  if (it == leverMarks.end()) return;
  // The mark object goes first, since erase invalidates the iterator.
  if (it->markObj) Destroy(it->markObj);
  leverMarks.erase(it);
}

void ScannerCntrl::LateUpdate() {
  if (!playerCam || !trans) return;
  // Inside a cabinet the door is a hand's length away: the device comes in closer to the face
  // rather than poke through it.
  const bool cramped = PlayerCntrl::Instance && PlayerCntrl::Instance->IsInLocker();
  trans->SetPosition(playerCam->position() - (cramped ? playerCam->forward() * 0.1f : Vector3(0)));
  // Position follows the camera exactly while rotation trails it: with rotSpeed 10 and a frame of
  // 0.02 s, it covers a fifth of the remaining turn.
  trans->SetRotation(Quat::Lerp(trans->rotation(), playerCam->rotation(),
                                std::clamp(rotSpeed * Time::deltaTime, 0.f, 1.f)));
}

void ScannerCntrl::EmitState(const char* action) const {
  Events::Emit("scanner",
               {{"action", action}, {"raised", isActive}, {"charge", int(batteryCharge)}});
}

}  // namespace ns
