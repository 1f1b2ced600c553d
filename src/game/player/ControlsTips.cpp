/*
 * Hides the tips panel after showTime seconds, or at once when the game data is absent or has tips
 * turned off.
 */
#include "game/player/ControlsTips.h"

#include "engine/input/Input.h"
#include "game/core/GameData.h"
#include "game/core/GameSettings.h"

namespace ns {

void ControlsTips::Start() {
  if (GameData::data && GameData::data->showControlTips)
    Invoke("Hide", showTime, [this] { Hide(); });
  else
    Hide();
}

void ControlsTips::Update() {
  if (!GameSettings::current().bindings.Down(PlayerAction::HideTips)) return;
  Hide();
  // Only the key press turns tips off for later starts; the timed hide leaves the flag alone.
  if (GameData::data) GameData::data->showControlTips = false;
}

void ControlsTips::Hide() { gameObject()->SetActive(false); }

}  // namespace ns
