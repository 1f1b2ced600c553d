/*
 * Builds the tip texts from the current bindings and puts them into the labels. Write runs at
 * start and after every frame's updates, asks Lines for the whole set and compares it with
 * shownKey_, so labels are touched only when something differs. Lines and the lines member are
 * matched by index and must keep the same order.
 */
#include "game/player/BoundKeyTips.h"

#include "game/core/GameSettings.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

namespace {

// A pad has one slot. The keyboard slots before it are joined, so captions E and F give "E / F",
// and empty slots are skipped. An action with no binding gives a dash.
std::string Keys(PlayerAction a, bool gamepad, bool rus) {
  const ControlBindings& b = GameSettings::current().bindings;
  if (gamepad) {
    const InputBinding& pad = b.Get(a, ControlBindings::kPadSlot);
    return pad.empty() ? "—" : ControlBindings::Caption(pad, rus);
  }
  std::string out;
  for (int s = 0; s < ControlBindings::kPadSlot; ++s) {
    const InputBinding& k = b.Get(a, s);
    if (k.empty()) continue;
    if (!out.empty()) out += " / ";
    out += ControlBindings::Caption(k, rus);
  }
  return out.empty() ? "—" : out;
}

}  // namespace

std::vector<std::string> BoundKeyTips::Lines(bool gamepad, bool rus) {
  const ControlBindings& b = GameSettings::current().bindings;
  std::string walk;
  if (gamepad) {
    walk = rus ? "Левый стик" : "Left stick";
  } else {
    // Only the first slot of each direction is used, with no separator: captions W, A, S and D
    // read "WASD".
    for (PlayerAction a : {PlayerAction::MoveForward, PlayerAction::MoveLeft,
                           PlayerAction::MoveBack, PlayerAction::MoveRight}) {
      const InputBinding& k = b.Get(a, 0);
      walk += k.empty() ? "—" : ControlBindings::Caption(k, rus);
    }
  }
  // Escape always pauses besides the pause control.
  std::string pause = Keys(PlayerAction::Pause, gamepad, rus);
  // Added even when no key is bound to pause, which then reads "Esc / —".
  if (!gamepad) pause = "Esc / " + pause;
  auto line = [&](const std::string& keys, const char* r, const char* e) {
    return keys + " - " + (rus ? r : e);
  };
  return {line(walk, "идти", "walk"),
          line(Keys(PlayerAction::Run, gamepad, rus), "бежать", "run"),
          line(Keys(PlayerAction::Interact, gamepad, rus), "использовать", "use"),
          line(Keys(PlayerAction::DrinkAW, gamepad, rus), "выпить миндальную воду",
               "drink almond water"),
          line(Keys(PlayerAction::Scanner, gamepad, rus), "сканер", "scanner"),
          line(pause, "пауза", "pause"),
          line(Keys(PlayerAction::HideTips, gamepad, rus), "скрыть подсказки", "hide these tips")};
}

void BoundKeyTips::Start() { Write(); }

void BoundKeyTips::LateUpdate() { Write(); }

void BoundKeyTips::Write() {
  const bool gamepad = Input::lastDevice() == InputDevice::Gamepad, rus = HalvornSDK::IsRus;
  const std::vector<std::string> text = Lines(gamepad, rus);
  std::string key = gamepad ? "p" : "k";
  key += rus ? "r" : "e";
  for (const auto& t : text) key += t;
  // A label put into lines after the first write stays as it is until the key changes.
  if (key == shownKey_) return;
  shownKey_ = key;
  // A null label is skipped but still holds its place in the order.
  for (size_t i = 0; i < lines.size() && i < text.size(); ++i)
    if (lines[i]) lines[i]->SetText(text[i]);
}

}  // namespace ns
